/*
 * Turns a paste, an Escape or a stored keystroke into an array of INPUT records and hands the
 * whole array to one SendInput call, so that no other input lands between its events. Modifiers go
 * down before the key and come up after it in reverse order.
 */
#include "win32keyinjector.h"

#include <windows.h>

void Win32KeyInjector::tapPaste(Paste keys)
{
    WORD modifiers[2] = {};
    int modifierCount = 0;
    WORD key = 'V';
    switch (keys) {
    case Paste::ControlV:
        modifiers[modifierCount++] = VK_CONTROL;
        break;
    case Paste::ControlShiftV:
        modifiers[modifierCount++] = VK_CONTROL;
        modifiers[modifierCount++] = VK_SHIFT;
        break;
    case Paste::ShiftInsert:
        modifiers[modifierCount++] = VK_SHIFT;
        key = VK_INSERT;
        break;
    }
    // ControlShiftV fills all six: two modifier presses, V down and up, two releases. ControlV
    // takes four.
    INPUT input[6] = {};
    int count = 0;
    auto add = [&](WORD virtualKey, bool release) {
        input[count].type = INPUT_KEYBOARD;
        input[count].ki.wVk = virtualKey;
        input[count].ki.dwFlags = release ? KEYEVENTF_KEYUP : 0;
        // Without this flag the system takes the key for the Insert of the numeric pad.
        if (virtualKey == VK_INSERT)
            input[count].ki.dwFlags |= KEYEVENTF_EXTENDEDKEY;
        ++count;
    };
    for (int i = 0; i < modifierCount; ++i)
        add(modifiers[i], false);
    add(key, false);
    add(key, true);
    for (int i = modifierCount - 1; i >= 0; --i)
        add(modifiers[i], true);
    SendInput(UINT(count), input, sizeof(INPUT));
}

void Win32KeyInjector::tapEscape()
{
    INPUT keys[2] = {};
    keys[0].type = INPUT_KEYBOARD;
    keys[0].ki.wVk = VK_ESCAPE;
    keys[1].type = INPUT_KEYBOARD;
    keys[1].ki.wVk = VK_ESCAPE;
    keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, keys, sizeof(INPUT));
}

void Win32KeyInjector::retype(const Keystroke& key)
{
    // The longest case needs eight: three modifier presses, the key down and up, three releases.
    INPUT input[8] = {};
    int count = 0;
    auto add = [&](WORD virtualKey, WORD scanCode, DWORD flags) {
        input[count].type = INPUT_KEYBOARD;
        input[count].ki.wVk = virtualKey;
        input[count].ki.wScan = scanCode;
        input[count].ki.dwFlags = flags;
        ++count;
    };
    WORD pressed[3] = {};
    int pressedCount = 0;
    auto pressIfLetGo = [&](bool wanted, WORD virtualKey) {
        // A modifier that is already down is neither pressed nor noted in `pressed`, so the loop
        // below does not release a key the user still holds.
        if (!wanted || (GetAsyncKeyState(virtualKey) & 0x8000))
            return;
        add(virtualKey, 0, 0);
        pressed[pressedCount++] = virtualKey;
    };
    pressIfLetGo(key.shift, VK_SHIFT);
    pressIfLetGo(key.control, VK_CONTROL);
    pressIfLetGo(key.alt, VK_MENU);
    // The low byte is the scan code and bit 0x100 the extended mark: 0x11D becomes 0x1D with
    // KEYEVENTF_EXTENDEDKEY.
    const WORD scanCode = WORD(key.scanCode & 0xFF);
    const DWORD extended = (key.scanCode & 0x100) ? KEYEVENTF_EXTENDEDKEY : 0;
    add(WORD(key.virtualKey), scanCode, extended);
    add(WORD(key.virtualKey), scanCode, extended | KEYEVENTF_KEYUP);
    for (int i = pressedCount - 1; i >= 0; --i)
        add(pressed[i], 0, KEYEVENTF_KEYUP);
    SendInput(UINT(count), input, sizeof(INPUT));
}

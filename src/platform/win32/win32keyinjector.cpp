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
    INPUT input[6] = {};
    int count = 0;
    auto add = [&](WORD virtualKey, bool release) {
        input[count].type = INPUT_KEYBOARD;
        input[count].ki.wVk = virtualKey;
        input[count].ki.dwFlags = release ? KEYEVENTF_KEYUP : 0;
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

/*
 * Answers queries about Ctrl, Shift and the keys pressed after Ctrl from raw keyboard events. The
 * window procedure finds its object through the window's user data and passes each WM_INPUT to
 * takeRawInput, which updates the flags; a query first drains the waiting events and then reads
 * them. Windows delivers a window's messages to the thread that made it, so creation, queries and
 * destruction belong on one thread.
 */
#include "win32keystate.h"

namespace {

const wchar_t windowClassName[] = L"SnipperholdKeyState";

int indexOf(KeyState::Key key)
{
    return key == KeyState::Key::Control ? 0 : 1;
}

// The key a virtual-key code of a raw keyboard event stands for, if any.
// Raw Input reports the generic codes; the left and right ones are accepted
// too, as some drivers and injectors send them.
bool keyOfVirtualKey(USHORT virtualKey, KeyState::Key* key)
{
    switch (virtualKey) {
    case VK_CONTROL:
    case VK_LCONTROL:
    case VK_RCONTROL:
        *key = KeyState::Key::Control;
        return true;
    case VK_SHIFT:
    case VK_LSHIFT:
    case VK_RSHIFT:
        *key = KeyState::Key::Shift;
        return true;
    default:
        return false;
    }
}

bool isDownNow(int virtualKey)
{
    return (GetAsyncKeyState(virtualKey) & 0x8000) != 0;
}

} // namespace

std::unique_ptr<Win32KeyState> Win32KeyState::create()
{
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = &Win32KeyState::windowProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = windowClassName;
    // A second key state in one process finds the class registered already.
    if (!RegisterClassExW(&windowClass) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        return nullptr;
    const HWND window = CreateWindowExW(0, windowClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, nullptr);
    if (!window)
        return nullptr;

    RAWINPUTDEVICE keyboard = {};
    keyboard.usUsagePage = 0x01; // generic desktop controls
    keyboard.usUsage = 0x06;     // keyboard
    keyboard.dwFlags = RIDEV_INPUTSINK;
    keyboard.hwndTarget = window;
    if (!RegisterRawInputDevices(&keyboard, 1, sizeof keyboard)) {
        DestroyWindow(window);
        return nullptr;
    }
    std::unique_ptr<Win32KeyState> state(new Win32KeyState(window));
    // Messages sent while the window was being created found no pointer here and went straight to
    // the default handling.
    SetWindowLongPtrW(window, GWLP_USERDATA, LONG_PTR(state.get()));
    return state;
}

Win32KeyState::~Win32KeyState()
{
    RAWINPUTDEVICE keyboard = {};
    keyboard.usUsagePage = 0x01;
    keyboard.usUsage = 0x06;
    keyboard.dwFlags = RIDEV_REMOVE;
    // RIDEV_REMOVE is accepted only with a null target window.
    keyboard.hwndTarget = nullptr;
    RegisterRawInputDevices(&keyboard, 1, sizeof keyboard);
    // Cleared before the window goes, so that no later message reaches an object being destroyed.
    SetWindowLongPtrW(m_window, GWLP_USERDATA, 0);
    DestroyWindow(m_window);
}

LRESULT CALLBACK Win32KeyState::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INPUT) {
        if (auto* state = reinterpret_cast<Win32KeyState*>(GetWindowLongPtrW(window, GWLP_USERDATA)))
            state->takeRawInput(reinterpret_cast<HRAWINPUT>(lParam));
    }
    // WM_INPUT too goes on to the default handling, which frees the input.
    return DefWindowProcW(window, message, wParam, lParam);
}

void Win32KeyState::takeRawInput(HRAWINPUT input)
{
    RAWINPUT raw = {};
    UINT size = sizeof raw;
    if (GetRawInputData(input, RID_INPUT, &raw, &size, sizeof(RAWINPUTHEADER)) == UINT(-1))
        return;
    if (raw.header.dwType != RIM_TYPEKEYBOARD)
        return;
    const USHORT virtualKey = raw.data.keyboard.VKey;
    const bool press = !(raw.data.keyboard.Flags & RI_KEY_BREAK);
    bool repeat = false;
    if (virtualKey < m_down.size()) {
        // The old state must be read before it is overwritten: down, down, up gives a press, a
        // repeat and a release.
        repeat = press && m_down[virtualKey];
        m_down[virtualKey] = press;
    }
    Key key;
    const bool modifier = keyOfVirtualKey(virtualKey, &key);
    // Ctrl then C sets the flag; Ctrl then Shift leaves it clear; the next fresh Ctrl press clears
    // it again. Repeats are left out, or a held Ctrl could wipe out the C pressed after it.
    if (press && !repeat && virtualKey != 0xFF) { // 0xFF: a key with no virtual key of its own
        if (!modifier)
            m_otherSinceControl = true;
        else if (key == Key::Control)
            m_otherSinceControl = false;
    }
    if (modifier && press)
        m_pressedSinceQuery[indexOf(key)] = true;
}

bool Win32KeyState::otherKeySinceControl()
{
    takePendingInput();
    return m_otherSinceControl;
}

void Win32KeyState::takePendingInput()
{
    MSG message;
    // Only this window's WM_INPUT is taken, so other messages keep their place in the queue.
    // Dispatching runs takeRawInput before the loop goes on.
    while (PeekMessageW(&message, m_window, WM_INPUT, WM_INPUT, PM_REMOVE))
        DispatchMessageW(&message);
}

bool Win32KeyState::reported(Key key)
{
    takePendingInput();
    const bool downNow = key == Key::Control ? isDownNow(VK_LCONTROL) || isDownNow(VK_RCONTROL)
                                             : isDownNow(VK_LSHIFT) || isDownNow(VK_RSHIFT);
    // Reading uses up the press of this key alone: a Shift tapped and let go between two queries
    // gives true once and then false, while a held one stays true through `downNow`.
    bool& pressed = m_pressedSinceQuery[indexOf(key)];
    const bool result = downNow || pressed;
    pressed = false;
    return result;
}

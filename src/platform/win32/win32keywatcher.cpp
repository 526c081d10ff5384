#include "win32keywatcher.h"

namespace {

const wchar_t windowClassName[] = L"SnipperholdKeyWatcher";

// Raw Input reports the generic codes; the left and right ones are accepted
// too, as some drivers and injectors send them.
KeyEvent::Key keyOfVirtualKey(USHORT virtualKey)
{
    switch (virtualKey) {
    case VK_CONTROL:
    case VK_LCONTROL:
    case VK_RCONTROL:
        return KeyEvent::Key::Control;
    case VK_SHIFT:
    case VK_LSHIFT:
    case VK_RSHIFT:
        return KeyEvent::Key::Shift;
    case VK_MENU:
    case VK_LMENU:
    case VK_RMENU:
    case VK_LWIN:
    case VK_RWIN:
        return KeyEvent::Key::Modifier;
    default:
        return KeyEvent::Key::Other;
    }
}

// Raw Input's generic desktop devices that are watched.
constexpr USHORT genericDesktop = 0x01;
constexpr USHORT mouseUsage = 0x02;
constexpr USHORT keyboardUsage = 0x06;

// Every button's press and the wheel's steps; moves and releases say nothing
// about shortcuts.
constexpr USHORT buttonPressFlags = RI_MOUSE_LEFT_BUTTON_DOWN | RI_MOUSE_RIGHT_BUTTON_DOWN | RI_MOUSE_MIDDLE_BUTTON_DOWN
                                    | RI_MOUSE_BUTTON_4_DOWN | RI_MOUSE_BUTTON_5_DOWN | RI_MOUSE_WHEEL | RI_MOUSE_HWHEEL;

// The keyboard and the mouse (a click or a wheel step makes a Ctrl held
// meanwhile part of a shortcut): registered for `window` with
// RIDEV_INPUTSINK, removed with RIDEV_REMOVE and no window.
bool registerKeyboardAndMouse(DWORD flags, HWND window)
{
    RAWINPUTDEVICE devices[2] = {};
    devices[0].usUsagePage = genericDesktop;
    devices[0].usUsage = keyboardUsage;
    devices[0].dwFlags = flags;
    devices[0].hwndTarget = window;
    devices[1] = devices[0];
    devices[1].usUsage = mouseUsage;
    return RegisterRawInputDevices(devices, 2, sizeof devices[0]);
}

} // namespace

std::unique_ptr<Win32KeyWatcher> Win32KeyWatcher::create()
{
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = &Win32KeyWatcher::windowProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = windowClassName;
    // A second watcher in one process finds the class registered already.
    if (!RegisterClassExW(&windowClass) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        return nullptr;
    const HWND window = CreateWindowExW(0, windowClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, nullptr);
    if (!window)
        return nullptr;

    if (!registerKeyboardAndMouse(RIDEV_INPUTSINK, window)) {
        DestroyWindow(window);
        return nullptr;
    }
    std::unique_ptr<Win32KeyWatcher> watcher(new Win32KeyWatcher(window));
    SetWindowLongPtrW(window, GWLP_USERDATA, LONG_PTR(watcher.get()));
    return watcher;
}

Win32KeyWatcher::~Win32KeyWatcher()
{
    registerKeyboardAndMouse(RIDEV_REMOVE, nullptr);
    SetWindowLongPtrW(m_window, GWLP_USERDATA, 0);
    DestroyWindow(m_window);
}

bool Win32KeyWatcher::anyKeyDown()
{
    for (int virtualKey = 0x08; virtualKey <= 0xFE; ++virtualKey) {
        if (virtualKey == VK_XBUTTON1 || virtualKey == VK_XBUTTON2)
            continue;
        if (GetAsyncKeyState(virtualKey) & 0x8000)
            return true;
    }
    return false;
}

LRESULT CALLBACK Win32KeyWatcher::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INPUT) {
        if (auto* watcher = reinterpret_cast<Win32KeyWatcher*>(GetWindowLongPtrW(window, GWLP_USERDATA)))
            watcher->takeRawInput(reinterpret_cast<HRAWINPUT>(lParam), std::uint32_t(GetMessageTime()));
    }
    // WM_INPUT too goes on to the default handling, which frees the input.
    return DefWindowProcW(window, message, wParam, lParam);
}

void Win32KeyWatcher::takeRawInput(HRAWINPUT input, std::uint32_t timeMs)
{
    RAWINPUT raw = {};
    UINT size = sizeof raw;
    if (GetRawInputData(input, RID_INPUT, &raw, &size, sizeof(RAWINPUTHEADER)) == UINT(-1))
        return;
    if (raw.header.dwType == RIM_TYPEMOUSE) {
        const USHORT flags = raw.data.mouse.usButtonFlags;
        if (!(flags & buttonPressFlags))
            return;
        KeyEvent button;
        button.key = KeyEvent::Key::MouseButton;
        button.code = flags & buttonPressFlags;
        button.timeMs = timeMs;
        deliver(button);
        return;
    }
    if (raw.header.dwType != RIM_TYPEKEYBOARD)
        return;
    const USHORT virtualKey = raw.data.keyboard.VKey;
    if (virtualKey == 0xFF) // a key with no virtual key of its own (part of an escaped sequence)
        return;
    KeyEvent key;
    key.key = keyOfVirtualKey(virtualKey);
    // The physical key is its scan code with the E0 prefix (left and right
    // Ctrl and Shift share a generic virtual key); keys injected without a
    // scan code are told apart by their virtual key.
    const USHORT scanCode = raw.data.keyboard.MakeCode;
    if (scanCode != 0)
        key.code = (raw.data.keyboard.Flags & RI_KEY_E0) ? 0x100 | scanCode : scanCode;
    else
        key.code = 0x200 | virtualKey;
    key.press = !(raw.data.keyboard.Flags & RI_KEY_BREAK);
    key.timeMs = timeMs;
    deliver(key);
}

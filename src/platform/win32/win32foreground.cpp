#include "win32foreground.h"

#include <cwchar>

#include <QApplication>
#include <QTimer>

#include <windows.h>

WindowHandle Win32Foreground::current()
{
    const HWND window = GetForegroundWindow();
    // A click on a tray icon makes the taskbar (or the overflow of hidden
    // icons) the foreground window; it is not the window the user works in,
    // and handing it the focus after a choice from the icon's menu would
    // leave the user nowhere. The focus is then left where it is.
    wchar_t className[64] = {};
    if (window && GetClassNameW(window, className, 64)
        && (wcscmp(className, L"Shell_TrayWnd") == 0 || wcscmp(className, L"Shell_SecondaryTrayWnd") == 0
            || wcscmp(className, L"NotifyIconOverflowWindow") == 0))
        return 0;
    return WindowHandle(window);
}

QString Win32Foreground::windowClass(WindowHandle handle)
{
    const HWND window = reinterpret_cast<HWND>(handle);
    wchar_t className[256] = {};
    if (!window || !IsWindow(window) || !GetClassNameW(window, className, 256))
        return {};
    return QString::fromWCharArray(className);
}

bool Win32Foreground::focusInside(WindowHandle handle)
{
    const HWND window = reinterpret_cast<HWND>(handle);
    const DWORD thread = window ? GetWindowThreadProcessId(window, nullptr) : 0;
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    // Unable to tell: the keys are not held back for it.
    if (!thread || !GetGUIThreadInfo(thread, &info))
        return true;
    return info.hwndFocus && (info.hwndFocus == window || IsChild(window, info.hwndFocus));
}

void Win32Foreground::activate(WindowHandle handle)
{
    const HWND window = reinterpret_cast<HWND>(handle);
    // The window noted earlier may have been closed since.
    if (!window || !IsWindow(window))
        return;
    if (IsIconic(window))
        ShowWindow(window, SW_RESTORE);

    // fWinIni 0 in all three calls: the change lives only in this session's
    // memory and is undone right away, the stored setting stays as it is.
    DWORD savedTimeout = 0;
    if (SystemParametersInfoW(SPI_GETFOREGROUNDLOCKTIMEOUT, 0, &savedTimeout, 0)) {
        SystemParametersInfoW(SPI_SETFOREGROUNDLOCKTIMEOUT, 0, nullptr, 0);
        SetForegroundWindow(window);
        SystemParametersInfoW(SPI_SETFOREGROUNDLOCKTIMEOUT, 0, reinterpret_cast<PVOID>(UINT_PTR(savedTimeout)), 0);
    } else {
        BringWindowToTop(window);
    }
    // A window of this thread that kept the keyboard focus in the thread's
    // own state while another program was in front: activated again, it has
    // it still, and nothing tells the system where typed keys now go (under
    // Wine the X focus stays on the other program's window, and the keys
    // reach no window). The focus is set anew, once the program is back in
    // its event loop, unless a popup menu holds the keyboard then (it closes
    // when its program loses the focus, even for a moment).
    if (GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId()) {
        QTimer::singleShot(0, [window] {
            if (QApplication::activePopupWidget() || !IsWindow(window) || GetForegroundWindow() != window
                || GetFocus() != window)
                return;
            SetFocus(nullptr);
            SetFocus(window);
        });
    }
}

#include "win32foreground.h"

#include <windows.h>

WindowHandle Win32Foreground::current()
{
    return WindowHandle(GetForegroundWindow());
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
}

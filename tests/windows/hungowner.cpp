// A Windows program that puts text on the clipboard for rendering later and
// then stops handling messages, as a hung program does: whoever asks for the
// text waits on a window that never answers. It says "owner" on standard
// output once the clipboard is its, and sleeps until it is killed.
#include <cstdio>

#include <windows.h>

int main()
{
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"SnipperholdHungOwner";
    RegisterClassW(&windowClass);
    const HWND window = CreateWindowExW(0, windowClass.lpszClassName, L"hung owner", 0, 0, 0, 10, 10, nullptr,
                                        nullptr, windowClass.hInstance, nullptr);
    if (!window || !OpenClipboard(window))
        return 1;
    EmptyClipboard();
    SetClipboardData(CF_UNICODETEXT, nullptr); // rendered on request: never
    CloseClipboard();
    std::printf("owner\n");
    std::fflush(stdout);
    Sleep(INFINITE);
    return 0;
}

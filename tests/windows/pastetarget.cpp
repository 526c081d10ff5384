// A plain Win32 window with an edit field, the application a user pastes
// into. It reports on standard output, one line each: "active" when it
// becomes the active window, "inactive" when it stops being it,
// "text <UTF-8>" whenever the field's text changes, "key down|up 0xVK" with
// " ctrl" and " shift" when they are down, for each key it is sent.
// Started under Wine by the end-to-end tests.
#include <cstdio>
#include <string>

#include <windows.h>

namespace {

HWND edit = nullptr;

void report(const std::string& line)
{
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

std::string utf8(const std::wstring& text)
{
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(size, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), int(text.size()), out.data(), size, nullptr, nullptr);
    return out;
}

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        edit = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_MULTILINE | ES_AUTOVSCROLL,
                               10, 10, 360, 160, window, nullptr, GetModuleHandleW(nullptr), nullptr);
        return 0;
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE) {
            report("active");
            SetFocus(edit);
        } else {
            report("inactive");
        }
        return 0;
    case WM_COMMAND:
        if (HWND(lParam) == edit && HIWORD(wParam) == EN_CHANGE) {
            std::wstring text(GetWindowTextLengthW(edit) + 1, L'\0');
            text.resize(GetWindowTextW(edit, text.data(), int(text.size())));
            report("text " + utf8(text));
        }
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

} // namespace

int main()
{
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)); // IDC_ARROW
    windowClass.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
    windowClass.lpszClassName = L"SnipperholdPasteTarget";
    RegisterClassW(&windowClass);
    HWND window = CreateWindowExW(0, windowClass.lpszClassName, L"Paste target", WS_OVERLAPPEDWINDOW,
                                  40, 40, 400, 220, nullptr, nullptr, windowClass.hInstance, nullptr);
    ShowWindow(window, SW_SHOW);
    SetForegroundWindow(window);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (message.message == WM_KEYDOWN || message.message == WM_KEYUP) {
            char line[64];
            std::snprintf(line, sizeof line, "key %s 0x%02x%s%s", message.message == WM_KEYDOWN ? "down" : "up",
                          unsigned(message.wParam), (GetKeyState(VK_CONTROL) & 0x8000) ? " ctrl" : "",
                          (GetKeyState(VK_SHIFT) & 0x8000) ? " shift" : "");
            report(line);
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}

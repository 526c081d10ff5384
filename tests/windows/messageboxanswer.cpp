// Answers a message box as a user reading it: waits for a message box whose
// title begins with TITLE-START, prints its text ("text <UTF-8>", line breaks
// as \n), then presses the button ANSWER (yes, no, cancel or ok).
// Usage: messageboxanswer TITLE-START ANSWER. Exits with 1 when no such box
// appears within 60 s.
#include <cstdio>
#include <cwchar>
#include <string>

#include <windows.h>

namespace {

struct Search {
    const wchar_t* titleStart;
    HWND found = nullptr;
};

// A message box: a dialog with the static text control message boxes carry.
BOOL CALLBACK visitTopLevel(HWND window, LPARAM data)
{
    auto* search = reinterpret_cast<Search*>(data);
    wchar_t className[64] = {};
    wchar_t title[256] = {};
    GetClassNameW(window, className, 64);
    GetWindowTextW(window, title, 256);
    if (IsWindowVisible(window) && std::wcscmp(className, L"#32770") == 0
        && std::wcsncmp(title, search->titleStart, std::wcslen(search->titleStart)) == 0
        && GetDlgItem(window, 0xFFFF)) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

std::string utf8(const std::wstring& text)
{
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(size, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), int(text.size()), out.data(), size, nullptr, nullptr);
    return out;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 3) {
        std::fputs("usage: messageboxanswer TITLE-START yes|no|cancel|ok\n", stderr);
        return 2;
    }
    const std::wstring answer = argv[2];
    const int button = answer == L"yes" ? IDYES : answer == L"no" ? IDNO : answer == L"cancel" ? IDCANCEL : IDOK;
    Search search{argv[1]};
    for (int waited = 0; !search.found && waited < 60000; waited += 100) {
        EnumWindows(visitTopLevel, reinterpret_cast<LPARAM>(&search));
        if (!search.found)
            Sleep(100);
    }
    if (!search.found) {
        std::puts("no message box");
        return 1;
    }
    const HWND label = GetDlgItem(search.found, 0xFFFF);
    std::wstring text(GetWindowTextLengthW(label) + 1, L'\0');
    text.resize(GetWindowTextW(label, text.data(), int(text.size())));
    std::wstring shown;
    for (wchar_t c : text) {
        if (c == L'\r')
            continue;
        if (c == L'\n')
            shown += L"\\n";
        else
            shown += c;
    }
    std::printf("text %s\n", utf8(shown).c_str());
    std::fflush(stdout);
    if (!GetDlgItem(search.found, button)) {
        std::puts("no such button");
        return 1;
    }
    PostMessageW(search.found, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), LPARAM(GetDlgItem(search.found, button)));
    return 0;
}

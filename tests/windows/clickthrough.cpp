// Goes through an installer's or uninstaller's pages as a user who accepts
// every default would: presses the dialog's default button (Next, I Agree,
// Install, Uninstall, Finish: control 1 of an NSIS window) each time it is
// enabled on a page that has settled, until the window is gone. With a
// CHECKBOX caption, ticks that box when a page shows it. Prints "pid N" (the
// process of the window) first, "ticked" when it ticked the box, "done" at
// the end.
// Usage: clickthrough TITLE-START [CHECKBOX]. Exits with 1 when no window
// titled TITLE-START... appears within 60 s or it stays for 120 s.
#include <cstdio>
#include <cwchar>

#include <windows.h>

namespace {

struct Search {
    const wchar_t* text;
    bool prefix;
    HWND found = nullptr;
};

bool matches(HWND window, const Search& search)
{
    wchar_t text[256] = {};
    GetWindowTextW(window, text, 256);
    return search.prefix ? std::wcsncmp(text, search.text, std::wcslen(search.text)) == 0
                         : std::wcscmp(text, search.text) == 0;
}

BOOL CALLBACK visitTopLevel(HWND window, LPARAM data)
{
    auto* search = reinterpret_cast<Search*>(data);
    wchar_t className[64] = {};
    GetClassNameW(window, className, 64);
    // NSIS's main window is a dialog; message boxes have no control 1.
    if (IsWindowVisible(window) && std::wcscmp(className, L"#32770") == 0 && matches(window, *search)
        && GetDlgItem(window, 1)) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK visitChild(HWND window, LPARAM data)
{
    auto* search = reinterpret_cast<Search*>(data);
    if (IsWindowVisible(window) && matches(window, *search)) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

HWND findInstaller(const wchar_t* titleStart)
{
    Search search{titleStart, true};
    EnumWindows(visitTopLevel, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

BOOL CALLBACK visitPage(HWND window, LPARAM data)
{
    wchar_t className[64] = {};
    GetClassNameW(window, className, 64);
    if (IsWindowVisible(window) && std::wcscmp(className, L"#32770") == 0) {
        *reinterpret_cast<HWND*>(data) = window;
        return FALSE;
    }
    return TRUE;
}

// The page shown: NSIS puts each page in a dialog of its own inside its
// window.
HWND currentPage(HWND installer)
{
    HWND page = nullptr;
    EnumChildWindows(installer, visitPage, reinterpret_cast<LPARAM>(&page));
    return page;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 2 || argc > 3) {
        std::fputs("usage: clickthrough TITLE-START [CHECKBOX]\n", stderr);
        return 2;
    }
    const wchar_t* checkbox = argc == 3 ? argv[2] : nullptr;
    HWND installer = nullptr;
    for (int waited = 0; !installer && waited < 60000; waited += 100) {
        installer = findInstaller(argv[1]);
        if (!installer)
            Sleep(100);
    }
    if (!installer) {
        std::puts("no window");
        return 1;
    }
    DWORD pid = 0;
    GetWindowThreadProcessId(installer, &pid);
    std::printf("pid %lu\n", pid);
    std::fflush(stdout);
    bool ticked = false;
    // A page is left only once it has been seen on two looks in a row: a
    // page still being built (on a busy machine) shows its box a moment
    // after its buttons.
    HWND lastPage = reinterpret_cast<HWND>(-1);
    // The window may vanish for a moment between pages (seen under Wine
    // before the finish page): it is gone when it stays away for 2 s.
    int goneFor = 0;
    for (int waited = 0; waited < 120000; waited += 300) {
        installer = findInstaller(argv[1]);
        if (!installer) {
            goneFor += 300;
            if (goneFor >= 2000) {
                std::puts("done");
                return 0;
            }
            Sleep(300);
            continue;
        }
        goneFor = 0;
        const HWND page = currentPage(installer);
        const bool settled = page == lastPage;
        lastPage = page;
        if (checkbox && !ticked) {
            Search box{checkbox, false};
            EnumChildWindows(installer, visitChild, reinterpret_cast<LPARAM>(&box));
            if (box.found) {
                SendMessageW(box.found, BM_CLICK, 0, 0);
                ticked = SendMessageW(box.found, BM_GETCHECK, 0, 0) == BST_CHECKED;
                if (ticked) {
                    std::puts("ticked");
                    std::fflush(stdout);
                }
            }
        }
        const HWND next = GetDlgItem(installer, 1);
        if (settled && next && IsWindowEnabled(next) && IsWindowVisible(next))
            PostMessageW(next, BM_CLICK, 0, 0);
        Sleep(300);
    }
    std::puts("still open");
    return 1;
}

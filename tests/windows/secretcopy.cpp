// Copies a text to the Windows clipboard as a password manager does, with a
// marker that asks clipboard monitors not to record it, then ends.
// Usage: secretcopy MARKER TEXT
//   MARKER: exclude   ExcludeClipboardContentFromMonitorProcessing (no data)
//           history0  CanIncludeInClipboardHistory, DWORD 0
//           history1  CanIncludeInClipboardHistory, DWORD 1 (recorded)
//           ignore    "Clipboard Viewer Ignore"
//           none      no marker (recorded)
#include <cstring>
#include <string>

#include <windows.h>

namespace {

HGLOBAL globalOf(const void* bytes, size_t size)
{
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, size ? size : 1);
    if (memory && size) {
        std::memcpy(GlobalLock(memory), bytes, size);
        GlobalUnlock(memory);
    }
    return memory;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 3)
        return 2;
    const std::wstring marker = argv[1];
    const std::wstring text = argv[2];
    for (int attempt = 0; !OpenClipboard(nullptr); ++attempt) {
        if (attempt == 50)
            return 1;
        Sleep(20);
    }
    EmptyClipboard();
    // The marker goes first: a monitor woken by the text sees it already.
    const DWORD zero = 0, one = 1;
    if (marker == L"exclude")
        SetClipboardData(RegisterClipboardFormatW(L"ExcludeClipboardContentFromMonitorProcessing"), globalOf(nullptr, 0));
    else if (marker == L"history0")
        SetClipboardData(RegisterClipboardFormatW(L"CanIncludeInClipboardHistory"), globalOf(&zero, sizeof zero));
    else if (marker == L"history1")
        SetClipboardData(RegisterClipboardFormatW(L"CanIncludeInClipboardHistory"), globalOf(&one, sizeof one));
    else if (marker == L"ignore")
        SetClipboardData(RegisterClipboardFormatW(L"Clipboard Viewer Ignore"), globalOf(nullptr, 0));
    SetClipboardData(CF_UNICODETEXT, globalOf(text.c_str(), (text.size() + 1) * sizeof(wchar_t)));
    CloseClipboard();
    return 0;
}

// Tells whether an .exe carries the icon Qt gives its windows: Qt's Windows
// platform loads the icon resource named IDI_ICON1 of the .exe for the
// title bar and the task switcher (an icon of another name it does not look
// for), while Explorer shows the .exe's first icon. Both are drawn at 32x32
// on white and compared pixel by pixel. (Under Wine the icon of another
// process's window cannot be read back, so the resource is what is checked.)
// Usage: iconresource EXE. Prints "same", "different" or "no IDI_ICON1" and
// exits with 0; 1 when the .exe cannot be read.
#include <cstdio>
#include <vector>

#include <windows.h>
#include <shellapi.h>

namespace {

std::vector<DWORD> drawn(HICON icon)
{
    constexpr int size = 32;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = size;
    info.bmiHeader.biHeight = -size;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    HDC screen = GetDC(nullptr);
    HDC canvas = CreateCompatibleDC(screen);
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(canvas, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ previous = SelectObject(canvas, bitmap);
    RECT all = {0, 0, size, size};
    FillRect(canvas, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    DrawIconEx(canvas, 0, 0, icon, size, size, 0, nullptr, DI_NORMAL);
    GdiFlush();
    std::vector<DWORD> pixels(static_cast<DWORD*>(bits), static_cast<DWORD*>(bits) + size * size);
    SelectObject(canvas, previous);
    DeleteObject(bitmap);
    DeleteDC(canvas);
    ReleaseDC(nullptr, screen);
    return pixels;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 2) {
        std::fputs("usage: iconresource EXE\n", stderr);
        return 2;
    }
    HMODULE exe = LoadLibraryExW(argv[1], nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    HICON first = nullptr;
    ExtractIconExW(argv[1], 0, &first, nullptr, 1);
    if (!exe || !first) {
        std::puts("cannot read the exe's icons");
        return 1;
    }
    // As Qt loads it.
    auto qtIcon = static_cast<HICON>(LoadImageW(exe, L"IDI_ICON1", IMAGE_ICON, 32, 32, 0));
    if (!qtIcon)
        std::puts("no IDI_ICON1");
    else
        std::puts(drawn(qtIcon) == drawn(first) ? "same" : "different");
    std::fflush(stdout);
    return 0;
}

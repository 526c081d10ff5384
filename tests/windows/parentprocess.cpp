// Prints the process id of the process that started a running program:
// "parent N" for the first process whose image is named EXE-NAME, or
// "not running". Usage: parentprocess EXE-NAME.
#include <cstdio>
#include <cwchar>

#include <windows.h>
#include <tlhelp32.h>

int wmain(int argc, wchar_t** argv)
{
    if (argc != 2) {
        std::fputs("usage: parentprocess EXE-NAME\n", stderr);
        return 2;
    }
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    PROCESSENTRY32W entry = {};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
        if (_wcsicmp(entry.szExeFile, argv[1]) == 0) {
            std::printf("parent %lu\n", entry.th32ParentProcessID);
            CloseHandle(snapshot);
            return 0;
        }
    }
    CloseHandle(snapshot);
    std::puts("not running");
    return 0;
}

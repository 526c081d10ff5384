#pragma once

#include <memory>

#include <windows.h>

#include "platform/backgroundclipboard.h"

// Reads the clipboard on a thread of its own: a message-only window there
// is told of every change (AddClipboardFormatListener) and reads the change
// with the clipboard open as briefly as it can: the secret markers, then the
// Unicode text. An owner that renders its data late and never does holds up
// that thread alone; the window, the tray icon and the gesture go on, and the
// changes that come meanwhile are read once it lets go.
class Win32ClipboardReader : public BackgroundClipboard {
    Q_OBJECT
public:
    // Null when the thread or its window cannot be made.
    static std::unique_ptr<Win32ClipboardReader> create();
    ~Win32ClipboardReader() override;

private:
    Win32ClipboardReader() = default;
    static DWORD WINAPI threadMain(void* reader);
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void readChange();

    HANDLE m_thread = nullptr;
    HANDLE m_ready = nullptr;
    DWORD m_threadId = 0;
    HWND m_window = nullptr; // the thread's; set before m_ready is signalled
};

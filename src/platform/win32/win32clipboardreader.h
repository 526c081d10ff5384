#pragma once

#include <memory>

#include <windows.h>

#include "platform/backgroundclipboard.h"

// Reads the clipboard on a thread of its own: a message-only window there
// is told of every change (AddClipboardFormatListener) and reads the change
// with the clipboard open as briefly as it can: the secret markers
// (clipboardreadplan.h), then the Unicode text. Whatever an owner does, the
// window, the tray icon and the gesture go on; an owner whose window has
// stopped answering for `clipboardAnswerTimeoutMs` is not asked for its data (the change reads as an empty
// clipboard), since the system would wait for it without end, and a newer
// copy made meanwhile is read at once.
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
    enum class OwnerState { Answers, Replaced, Silent };
    // Whether the clipboard's owner handles messages: it answers, a newer
    // copy came meanwhile, or it stayed silent for `clipboardAnswerTimeoutMs`.
    OwnerState waitForOwner();
    void readChange();

    HANDLE m_thread = nullptr;
    HANDLE m_ready = nullptr;
    DWORD m_threadId = 0;
    HWND m_window = nullptr; // the thread's; set before m_ready is signalled
};

#pragma once

#include <memory>

#include <windows.h>

#include "platform/keywatcher.h"

// Every key press and release and every mouse button press and wheel step,
// from Raw Input on a message-only window of its own, registered with
// RIDEV_INPUTSINK so that keys typed and clicks made in other programs arrive
// too. The events come with the GUI thread's messages; each carries
// the time the system gave its message, so the gesture is judged by when the
// keys moved even when the thread was busy meanwhile.
class Win32KeyWatcher : public KeyWatcher {
public:
    // Null when the window or the Raw Input registration cannot be made.
    static std::unique_ptr<Win32KeyWatcher> create();
    ~Win32KeyWatcher() override;

    bool anyKeyDown() override;

private:
    explicit Win32KeyWatcher(HWND window) : m_window(window) {}
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void takeRawInput(HRAWINPUT input, std::uint32_t timeMs);

    HWND m_window;
};

#pragma once

#include <array>
#include <memory>

#include <windows.h>

#include "platform/keystate.h"

// The modifier keys as seen by Raw Input on a message-only window of its own,
// registered with RIDEV_INPUTSINK so that keys typed into other programs
// arrive too.
//
// Per key it keeps "pressed since last queried" from the raw key-down events;
// "down now" is GetAsyncKeyState's current-state bit of the left and right
// keys. GetAsyncKeyState's own "pressed since" bit is not used: every program
// that polls clears it for all the others, and Wine never sets it for the
// generic VK_CONTROL and VK_SHIFT.
class Win32KeyState : public KeyState {
public:
    // Null when the window or the Raw Input registration cannot be made.
    static std::unique_ptr<Win32KeyState> create();
    ~Win32KeyState() override;

    bool reported(Key key) override;
    bool otherKeySinceControl() override;

private:
    explicit Win32KeyState(HWND window) : m_window(window) {}
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void takeRawInput(HRAWINPUT input);
    // Handles the raw input that has arrived but not been dispatched yet, so
    // that a key pressed an instant before the query counts.
    void takePendingInput();

    HWND m_window;
    std::array<bool, 2> m_pressedSinceQuery {};
    // Down according to the raw events, per virtual key: a key-down of a key
    // that is down already is its auto-repeat.
    std::array<bool, 256> m_down {};
    bool m_otherSinceControl = false;
};

#pragma once

#include <QString>
#include <QtGlobal>

// A top-level window of any application, as the platform names it (an X11
// window id, a Win32 HWND); 0 is no window.
using WindowHandle = quintptr;

// The window that has the user's focus, whichever application owns it.
class Foreground {
public:
    virtual ~Foreground() = default;
    virtual WindowHandle current() = 0;
    // Makes `window` the active window with the keyboard focus; 0 does nothing.
    virtual void activate(WindowHandle window) = 0;
    // The class the application gave the window (X11's WM_CLASS class, the
    // Win32 window class), which tells what kind of program it is; empty
    // when the window has gone or has none.
    virtual QString windowClass(WindowHandle window) = 0;
    // Whether the program of `window` has put its keyboard focus inside it
    // (on the window or one of its controls). A window becomes the
    // foreground first and focuses its control a moment later, when its
    // program handles the activation; keys sent in between reach no control.
    // Platforms that cannot tell answer true.
    virtual bool focusInside(WindowHandle) { return true; }
};

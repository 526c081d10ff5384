#pragma once

#include "platform/foreground.h"

// The foreground window of the Windows desktop.
//
// Windows lets a program take the foreground only within limits; the
// foreground lock time-out is set to 0 for the one SetForegroundWindow call
// and put back at once, without touching the user's stored setting. When the
// time-out cannot be read, the window is only brought to the top.
class Win32Foreground : public Foreground {
public:
    WindowHandle current() override;
    void activate(WindowHandle window) override;
    QString windowClass(WindowHandle window) override;
    bool focusInside(WindowHandle window) override;
};

#pragma once

#include "history/programstate.h"

// The window that has the user's focus, whichever application owns it.
class Foreground {
public:
    virtual ~Foreground() = default;
    virtual WindowHandle current() = 0;
    // Makes `window` the active window with the keyboard focus; 0 does nothing.
    virtual void activate(WindowHandle window) = 0;
};

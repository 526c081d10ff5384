#pragma once

#include "platform/foreground.h"

class XConnection;

// The active window. With a window manager it is the one the manager
// publishes in _NET_ACTIVE_WINDOW and activates on request; on a bare X
// server (no manager) it is the window that has the input focus.
class X11Foreground : public Foreground {
public:
    explicit X11Foreground(XConnection& x) : m_x(x) {}

    WindowHandle current() override;
    void activate(WindowHandle window) override;
    QString windowClass(WindowHandle window) override;

private:
    XConnection& m_x;
};

#include "desktop.h"

#include <QWidget>

WindowHandle Desktop::handleOf(QWidget* window)
{
    // Qt's winId of a top-level window is the system's own handle of it: on
    // xcb the X window, the one the window manager names in
    // _NET_ACTIVE_WINDOW and the one that gets the focus; on Windows its HWND.
    return window ? WindowHandle(window->window()->winId()) : 0;
}

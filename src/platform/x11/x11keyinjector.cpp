#include "x11keyinjector.h"

#include "xconnection.h"

// Xlib defines macros (None, Bool, Status...) that clash with Qt: it comes last.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

void X11KeyInjector::tapEscape()
{
    const KeyCode escape = XKeysymToKeycode(m_x.display(), XK_Escape);
    if (escape == 0)
        return;
    XTestFakeKeyEvent(m_x.display(), escape, True, CurrentTime);
    XTestFakeKeyEvent(m_x.display(), escape, False, CurrentTime);
    m_x.flush();
}

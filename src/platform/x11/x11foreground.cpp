#include "x11foreground.h"

#include "ewmh.h"
#include "xconnection.h"
#include "xerrortrap.h"

// Xlib defines macros (None, Bool, Status...) that clash with Qt: it comes last.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {
// Source indication of _NET_ACTIVE_WINDOW: a pager, i.e. a direct request of
// the user, which window managers honour without focus-stealing checks.
constexpr long kSourcePager = 2;
} // namespace

WindowHandle X11Foreground::current()
{
    if (ewmh::windowManagerSupports(m_x, "_NET_ACTIVE_WINDOW")) {
        const unsigned long active = ewmh::readOne(m_x, m_x.root(), "_NET_ACTIVE_WINDOW");
        if (active != 0)
            return active;
    }
    Window focus = None;
    int revertTo = 0;
    XGetInputFocus(m_x.display(), &focus, &revertTo);
    if (focus == None || focus == PointerRoot)
        return 0;
    return focus;
}

QString X11Foreground::windowClass(WindowHandle window)
{
    // The focus may sit on a child of the application's window (no window
    // manager): the class is on the nearest window up that has one.
    XErrorTrap trap(m_x.display());
    Window current = window;
    for (int depth = 0; current != 0 && current != m_x.root() && depth < 8; ++depth) {
        XClassHint hint = {};
        if (XGetClassHint(m_x.display(), current, &hint)) {
            const QString name = QString::fromLatin1(hint.res_class ? hint.res_class : "");
            if (hint.res_name)
                XFree(hint.res_name);
            if (hint.res_class)
                XFree(hint.res_class);
            return name;
        }
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(m_x.display(), current, &root, &parent, &children, &count))
            return {};
        if (children)
            XFree(children);
        current = parent;
    }
    return {};
}

void X11Foreground::activate(WindowHandle window)
{
    if (window == 0)
        return;
    // The window may have gone since its handle was taken: errors are ignored.
    const bool managed = ewmh::windowManagerSupports(m_x, "_NET_ACTIVE_WINDOW");
    XErrorTrap trap(m_x.display());
    if (managed) {
        ewmh::sendToWindowManager(m_x, window, "_NET_ACTIVE_WINDOW", kSourcePager, CurrentTime, 0);
        XRaiseWindow(m_x.display(), window);
    } else {
        XRaiseWindow(m_x.display(), window);
        XSetInputFocus(m_x.display(), window, RevertToParent, CurrentTime);
    }
    m_x.flush();
}

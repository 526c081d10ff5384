#include "xerrortrap.h"

// Xlib defines macros (None, Bool, Status...) that clash with Qt: it comes last.
#include <X11/Xlib.h>

namespace {
using Handler = int (*)(Display*, XErrorEvent*);
XErrorTrap* innermostTrap = nullptr;
} // namespace

// The process-wide Xlib error handler while any trap lives.
struct XErrorTrapHandler {
    static int handle(Display* display, XErrorEvent* event)
    {
        XErrorTrap* outermost = nullptr;
        for (XErrorTrap* trap = innermostTrap; trap; trap = trap->m_outer) {
            if (trap->m_display == display) {
                trap->m_failed = true;
                return 0;
            }
            outermost = trap;
        }
        // Not one of the trapped connections: hand it on as if no trap were there.
        auto previous = reinterpret_cast<Handler>(outermost ? outermost->m_previousHandler : nullptr);
        return previous ? previous(display, event) : 0;
    }
};

XErrorTrap::XErrorTrap(_XDisplay* display)
    : m_display(display)
    , m_outer(innermostTrap)
{
    // Errors of earlier requests belong to whoever made them.
    XSync(m_display, False);
    innermostTrap = this;
    m_previousHandler = reinterpret_cast<void*>(XSetErrorHandler(&XErrorTrapHandler::handle));
}

XErrorTrap::~XErrorTrap()
{
    XSync(m_display, False);
    XSetErrorHandler(reinterpret_cast<Handler>(m_previousHandler));
    innermostTrap = m_outer;
}

bool XErrorTrap::failed()
{
    XSync(m_display, False);
    return m_failed;
}

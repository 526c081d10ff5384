/*
 * Exchanges window properties and client messages with the window manager over the caller's
 * connection, and keeps no state between calls. The reads all go through readList: readOne takes
 * its first item, and windowManagerSupports combines both to check for a live manager before
 * trusting its list of hints.
 */
#include "ewmh.h"

#include "xconnection.h"
#include "xerrortrap.h"

// Xlib defines macros (None, Bool, Status...) that clash with Qt: it comes last.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace ewmh {

QList<unsigned long> readList(XConnection& x, unsigned long window, const char* property)
{
    QList<unsigned long> items;
    XErrorTrap trap(x.display());
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    // The length counts 32-bit units, so at most 1024 items come back.
    const int status = XGetWindowProperty(x.display(), window, x.atom(property), 0, 1024, False,
                                          AnyPropertyType, &type, &format, &count, &remaining, &data);
    // A missing property still returns Success, but with format 0; it and 8- or 16-bit data give
    // an empty list.
    if (status == Success && data && format == 32) {
        // Xlib hands 32-bit items over as longs.
        const auto* values = reinterpret_cast<const unsigned long*>(data);
        items = QList<unsigned long>(values, values + count);
    }
    if (data)
        XFree(data);
    // Tested only after XFree, so that a failed read does not leak the buffer.
    if (trap.failed())
        return {};
    return items;
}

unsigned long readOne(XConnection& x, unsigned long window, const char* property)
{
    const QList<unsigned long> items = readList(x, window, property);
    // A stored 0 and a missing property look the same to the caller.
    return items.isEmpty() ? 0 : items.first();
}

bool windowManagerSupports(XConnection& x, const char* hint)
{
    // A window manager that has gone may leave its root properties behind;
    // its check window, which must name itself, goes with it.
    const unsigned long check = readOne(x, x.root(), "_NET_SUPPORTING_WM_CHECK");
    // If the check window has gone, readOne gives 0, which differs from the nonzero `check`.
    if (check == 0 || readOne(x, check, "_NET_SUPPORTING_WM_CHECK") != check)
        return false;
    return readList(x, x.root(), "_NET_SUPPORTED").contains(x.atom(hint));
}

void writeAtoms(XConnection& x, unsigned long window, const char* property, const QList<unsigned long>& atoms)
{
    XErrorTrap trap(x.display());
    // Format 32 means an array of longs, even where a long has 64 bits, so the list's storage fits
    // as it is.
    XChangeProperty(x.display(), window, x.atom(property), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(atoms.constData()), int(atoms.size()));
}

void sendToWindowManager(XConnection& x, unsigned long window, const char* messageType,
                         long l0, long l1, long l2, long l3, long l4)
{
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = x.atom(messageType);
    event.xclient.format = 32;
    event.xclient.data.l[0] = l0;
    event.xclient.data.l[1] = l1;
    event.xclient.data.l[2] = l2;
    event.xclient.data.l[3] = l3;
    event.xclient.data.l[4] = l4;
    XErrorTrap trap(x.display());
    // The event goes to the root window, while its `window` field names the one concerned.
    XSendEvent(x.display(), x.root(), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
}

} // namespace ewmh

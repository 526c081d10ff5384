/*
 * Owns an Xlib display from connecting to closing. The private constructor is reached only through
 * open() after the connection succeeded, so the other methods use the display without a null
 * check.
 */
#include "xconnection.h"

// Xlib defines macros (None, Bool, Status...) that clash with Qt: it comes last.
#include <X11/Xlib.h>

std::unique_ptr<XConnection> XConnection::open(const QByteArray& displayName)
{
    Display* display = XOpenDisplay(displayName.isEmpty() ? nullptr : displayName.constData());
    if (!display)
        return nullptr;
    return std::unique_ptr<XConnection>(new XConnection(display));
}

XConnection::XConnection(_XDisplay* display)
    : m_display(display)
    , m_root(DefaultRootWindow(display))
{
}

XConnection::~XConnection()
{
    XCloseDisplay(m_display);
}

unsigned long XConnection::atom(const char* name)
{
    const QByteArray key(name);
    auto it = m_atoms.constFind(key);
    if (it != m_atoms.constEnd())
        return *it;
    // False has the server create a name it does not know yet, instead of answering None.
    const Atom value = XInternAtom(m_display, name, False);
    m_atoms.insert(key, value);
    return value;
}

void XConnection::sync()
{
    // False keeps the events already queued; True would discard them.
    XSync(m_display, False);
}

void XConnection::flush()
{
    XFlush(m_display);
}

#pragma once

#include <QList>

class XConnection;

// Reading and asking the window manager through the Extended Window Manager
// Hints (the _NET_* properties and messages).
namespace ewmh {

// True when a window manager is running (its _NET_SUPPORTING_WM_CHECK window
// exists) and lists `hint` in _NET_SUPPORTED on the root window.
bool windowManagerSupports(XConnection& x, const char* hint);

// The 32-bit items of a property, whatever its type (ATOM, WINDOW,
// CARDINAL); empty when the window or the property does not exist.
QList<unsigned long> readList(XConnection& x, unsigned long window, const char* property);

// The first item of a property, 0 when there is none.
unsigned long readOne(XConnection& x, unsigned long window, const char* property);

// Replaces a property by a list of atoms.
void writeAtoms(XConnection& x, unsigned long window, const char* property, const QList<unsigned long>& atoms);

// Sends a 32-bit client message about `window` to the root window, where the
// window manager listens for requests of clients.
void sendToWindowManager(XConnection& x, unsigned long window, const char* messageType,
                         long l0, long l1 = 0, long l2 = 0, long l3 = 0, long l4 = 0);

} // namespace ewmh

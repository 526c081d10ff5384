#pragma once

#include <memory>

#include <QByteArray>
#include <QHash>

// Xlib's Display, declared without Xlib so that this header stays light.
struct _XDisplay;

// One connection to an X server, closed when the object goes. Window ids and
// atoms are Xlib's XID / Atom, both unsigned long.
class XConnection {
public:
    // Connects to `displayName` (":N"); an empty name means $DISPLAY. Null when
    // the server cannot be reached.
    static std::unique_ptr<XConnection> open(const QByteArray& displayName = {});
    ~XConnection();
    XConnection(const XConnection&) = delete;
    XConnection& operator=(const XConnection&) = delete;

    _XDisplay* display() const { return m_display; }
    unsigned long root() const { return m_root; }
    // The atom of `name`, interned once and cached.
    unsigned long atom(const char* name);
    // Sends what is buffered and waits until the server has handled it.
    void sync();
    void flush();

private:
    explicit XConnection(_XDisplay* display);

    _XDisplay* m_display;
    unsigned long m_root;
    QHash<QByteArray, unsigned long> m_atoms;
};

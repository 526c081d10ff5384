#pragma once

#include <memory>

#include <QList>
#include <QObject>

#include "platform/keywatcher.h"

class QSocketNotifier;
class XConnection;

// Every key press and release and every mouse button press (the wheel's
// steps are buttons 4 to 7), from XInput2 raw events on a connection of its
// own. Raw events reach every client that selected them on the root
// window, whichever window has the focus and also while another client (an
// open menu) grabs the keyboard, and they include keys synthesised with
// XTest. Each carries the server's time, so the gesture is judged by when
// the keys moved, not by when the program got round to reading them.
class X11KeyWatcher : public QObject, public KeyWatcher {
    Q_OBJECT
public:
    // Null when the server has no XInput 2.2 (every X.Org server since 2012 has).
    static std::unique_ptr<X11KeyWatcher> create(const QByteArray& displayName = {});
    ~X11KeyWatcher() override;

    bool anyKeyDown() override;

private:
    X11KeyWatcher(std::unique_ptr<XConnection> connection, int xiOpcode);
    void findKeyCodes();
    // Delivers every raw event the server has sent so far.
    void drainEvents();
    KeyEvent::Key keyOf(int code) const;

    std::unique_ptr<XConnection> m_x;
    int m_xiOpcode;
    QSocketNotifier* m_notifier = nullptr;
    QList<int> m_controlCodes;
    QList<int> m_shiftCodes;
    // Alt, AltGr, Super, Meta, Hyper.
    QList<int> m_modifierCodes;
};

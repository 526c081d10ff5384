#pragma once

#include <array>
#include <memory>

#include <QList>
#include <QObject>

#include "platform/keystate.h"

class QSocketNotifier;
class XConnection;

// The modifier keys as seen by XInput2 raw key events on a connection of its
// own. Raw events reach every client that selected them on the root window,
// whichever window has the focus and also while another client (an open
// menu) grabs the keyboard, and they include keys synthesised with XTest.
//
// Per key code it keeps "down now" and "pressed since last queried". A poll
// every 100 ms would miss a tap that starts and ends between two polls; the
// "pressed" record keeps it until its key is asked about.
class X11KeyState : public QObject, public KeyState {
    Q_OBJECT
public:
    // Null when the server has no XInput 2.2 (every X.Org server since 2012 has).
    static std::unique_ptr<X11KeyState> create(const QByteArray& displayName = {});
    ~X11KeyState() override;

    bool reported(Key key) override;
    bool otherKeySinceControl() override;

private:
    X11KeyState(std::unique_ptr<XConnection> connection, int xiOpcode);
    void findKeyCodes();
    // Takes in every raw key event the server has sent so far.
    void drainEvents();
    QList<int>& codesOf(Key key) { return key == Key::Control ? m_controlCodes : m_shiftCodes; }

    std::unique_ptr<XConnection> m_x;
    int m_xiOpcode;
    QSocketNotifier* m_notifier = nullptr;
    std::array<bool, 256> m_down {};
    std::array<bool, 256> m_pressedSinceQuery {};
    bool m_otherSinceControl = false;
    QList<int> m_controlCodes;
    QList<int> m_shiftCodes;
};

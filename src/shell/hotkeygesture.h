#pragma once

#include <QObject>
#include <QTimer>

class KeyState;

// The Ctrl-then-Shift gesture. The keys are polled every 100 ms: a poll that
// reports Ctrl latches it (Shift is not asked then); the very next poll that
// no longer reports Ctrl but reports Shift completes the gesture, unless some
// other key was pressed since Ctrl went down (another application's
// shortcut). Any poll without Ctrl clears the latch.
class HotkeyGesture : public QObject {
    Q_OBJECT
public:
    static constexpr int pollIntervalMs = 100;

    HotkeyGesture(KeyState& keys, QObject* parent);

    void start() { m_poll.start(); }
    bool isPolling() const { return m_poll.isActive(); }
    // One poll, as the timer runs it.
    void poll();

signals:
    // Emitted from within the poll: while its handler runs (an open popup),
    // the timer does not fire again, so a gesture made meanwhile is ignored.
    void triggered();

private:
    KeyState& m_keys;
    QTimer m_poll;
    bool m_controlLatched = false;
};

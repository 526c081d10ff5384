#pragma once

#include <vector>

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include "platform/foreground.h"
#include "platform/keyinjector.h"

// Types keys again in the window the user was typing in, once the focus
// handed back to it has arrived there: keys that the popup took from the
// user's typing go on to where they were meant to go, in their order. A
// window that is gone or does not take the focus in time gets nothing.
class KeyRetyper : public QObject {
    Q_OBJECT
public:
    static constexpr int focusWaitMs = 1000;
    static constexpr int checkEveryMs = 5;

    KeyRetyper(Foreground& foreground, KeyInjector& injector, QObject* parent);

    // Keys added from now on wait for the next retypeInto(); earlier ones
    // that never went are dropped.
    void hold();
    // A key for the window to come; typed at once when the window has the
    // focus already.
    void add(const KeyInjector::Keystroke& key);
    // `target` was asked to take the focus: the keys go there once it has it.
    void retypeInto(WindowHandle target);

private:
    void check();
    void sendWaiting();

    Foreground& m_foreground;
    KeyInjector& m_injector;
    QTimer m_check;
    QElapsedTimer m_waiting;
    WindowHandle m_target = 0;
    // The target has the focus: keys that come now are sent at once.
    bool m_arrived = false;
    std::vector<KeyInjector::Keystroke> m_keys;
};

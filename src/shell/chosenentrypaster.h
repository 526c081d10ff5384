#pragma once

#include <functional>

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include "platform/foreground.h"

class KeyInjector;

// Pastes a chosen entry where the user was: once the window the focus was
// handed back to has it for real, and once the user's own keys are up (the
// digit just pressed, a modifier still held), so that nothing turns the paste
// keys into another shortcut, and once no program holds the clipboard open
// (which would make the paste find nothing), it sends that window the keys that paste the
// clipboard in it. A window that is gone or does not take the focus in time
// gets nothing.
class ChosenEntryPaster : public QObject {
    Q_OBJECT
public:
    static constexpr int focusWaitMs = 1000;
    static constexpr int keysWaitMs = 3000;
    static constexpr int checkEveryMs = 5;

    // `anyKeyDown` tells whether some key of the keyboard is down now,
    // `clipboardHeldOpen` whether a program has the clipboard open.
    ChosenEntryPaster(Foreground& foreground, KeyInjector& injector, std::function<bool()> anyKeyDown,
                      std::function<bool()> clipboardHeldOpen, QObject* parent);

    // The entry is on the clipboard and `target` was asked to take the focus.
    void pasteInto(WindowHandle target);

private:
    void check();
    void giveUp(const char* why);

    Foreground& m_foreground;
    KeyInjector& m_injector;
    std::function<bool()> m_anyKeyDown;
    std::function<bool()> m_clipboardHeldOpen;
    QTimer m_check;
    QElapsedTimer m_waiting;
    WindowHandle m_target = 0;
};

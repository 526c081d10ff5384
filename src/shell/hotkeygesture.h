#pragma once

#include <QObject>

#include "gesturerecognizer.h"
#include "taprecognizer.h"

class KeyWatcher;

// The Ctrl-then-Shift gesture over the whole desktop: the key watcher's
// events go through the recogniser as they arrive, and a completed gesture
// is reported at once, on the key event that completes it.
class HotkeyGesture : public QObject {
    Q_OBJECT
public:
    HotkeyGesture(KeyWatcher& keys, QObject* parent);
    ~HotkeyGesture() override;

    // Gestures are reported from now on; before, the keys are only followed.
    void start() { m_started = true; }
    bool isStarted() const { return m_started; }

    // Where the keys cannot be watched (Wayland): a lone Ctrl or Shift tap
    // that the compositor reported, judged by TapRecognizer; and a desktop
    // shortcut's request for the popup. Both are reported as the gesture is.
    void tap(KeyEvent::Key key, std::int64_t releasedAtMs);
    void openNow();
    // Something else had the keyboard (an overlay on Wayland): the key
    // releases went there, unseen by the key watcher. The keys held now are
    // taken as held since before the first event seen.
    void forgetHeldKeys();

    // The Shift that completed the last gesture from the keys is still held:
    // what is typed now is the user's typing with it, a capital letter.
    bool shiftHeldSinceGesture() const { return m_recognizer.shiftHeldSinceGesture(); }

signals:
    // Emitted from the event loop, after the key event has been handled, so
    // that a popup opened from it does not hold up the key watcher.
    void triggered();

private:
    void take(const KeyEvent& event);

    KeyWatcher& m_keys;
    GestureRecognizer m_recognizer;
    TapRecognizer m_taps;
    bool m_started = false;
};

#include "hotkeygesture.h"

#include "logging.h"
#include "platform/keywatcher.h"

HotkeyGesture::HotkeyGesture(KeyWatcher& keys, QObject* parent) : QObject(parent), m_keys(keys)
{
    setObjectName(QStringLiteral("hotkeyGesture"));
    m_keys.onKeyEvent([this](const KeyEvent& event) { take(event); });
}

HotkeyGesture::~HotkeyGesture()
{
    // The key watcher belongs to the desktop, which outlives the window.
    m_keys.onKeyEvent({});
}

void HotkeyGesture::take(const KeyEvent& event)
{
    // Followed before the start too, so that a gesture made across the start
    // is judged with the keys it began with.
    const bool complete = m_recognizer.take(event);
    // Test contract: "shift N ms after ctrl: too late for the gesture".
    if (const auto late = m_recognizer.takeLateShift())
        qCDebug(lcShell) << "shift" << *late << "ms after ctrl: too late for the gesture";
    if (!complete || !m_started)
        return;
    qCDebug(lcShell) << "gesture at" << event.timeMs;
    QMetaObject::invokeMethod(this, &HotkeyGesture::triggered, Qt::QueuedConnection);
}

void HotkeyGesture::tap(KeyEvent::Key key, std::int64_t releasedAtMs)
{
    qCDebug(lcShell) << (key == KeyEvent::Key::Shift ? "shift" : "ctrl") << "tap released at" << releasedAtMs;
    if (m_taps.take(key, releasedAtMs))
        openNow();
}

void HotkeyGesture::forgetHeldKeys()
{
    m_recognizer = GestureRecognizer();
}

void HotkeyGesture::openNow()
{
    if (!m_started)
        return;
    qCDebug(lcShell) << "gesture from the desktop's shortcut";
    QMetaObject::invokeMethod(this, &HotkeyGesture::triggered, Qt::QueuedConnection);
}

#include "hotkeygesture.h"

#include "controls/errorreport.h"
#include "mainwindow.h"
#include "platform/keystate.h"

HotkeyGesture::HotkeyGesture(KeyState& keys, QObject* parent) : QObject(parent), m_keys(keys)
{
    setObjectName(QStringLiteral("hotkeyGesture"));
    m_poll.setInterval(pollIntervalMs);
    connect(&m_poll, &QTimer::timeout, this, [this] { guarded([this] { poll(); }); });
}

void HotkeyGesture::poll()
{
    if (m_keys.reported(KeyState::Key::Control)) {
        m_controlLatched = true;
        return;
    }
    // Shift is asked on every poll without Ctrl, latched or not: asking
    // clears its record of presses, so an old Shift tap never completes a
    // later gesture.
    const bool complete = m_keys.reported(KeyState::Key::Shift) && m_controlLatched;
    m_controlLatched = false;
    if (!complete)
        return;
    // Ctrl and Shift with another key between them were another
    // application's shortcut; the letters typed next must not reach the popup.
    if (m_keys.otherKeySinceControl()) {
        qCDebug(lcShell) << "Ctrl and Shift with another key: no popup";
        return;
    }
    emit triggered();
}

/*
 * Queues keystrokes and sends them on once the target window has the focus. After hold(), add()
 * only collects; retypeInto() starts a timer that polls through check() until the focus arrives or
 * the wait runs out. Arrival empties the queue into the injector, and later keys go straight
 * through until the next hold() or retypeInto().
 */
#include "keyretyper.h"

#include "focusarrival.h"

#include "logging.h"

KeyRetyper::KeyRetyper(Foreground& foreground, KeyInjector& injector, QObject* parent)
    : QObject(parent), m_foreground(foreground), m_injector(injector)
{
    setObjectName(QStringLiteral("keyRetyper"));
    m_check.setInterval(checkEveryMs);
    connect(&m_check, &QTimer::timeout, this, &KeyRetyper::check);
}

void KeyRetyper::hold()
{
    m_check.stop();
    m_arrived = false;
    m_keys.clear();
}

void KeyRetyper::add(const KeyInjector::Keystroke& key)
{
    m_keys.push_back(key);
    if (m_arrived)
        sendWaiting();
}

void KeyRetyper::retypeInto(WindowHandle target)
{
    m_target = target;
    m_arrived = false;
    m_waiting.start();
    m_check.start();
    // Checked at once, so a window that already has the focus needs no timer tick.
    check();
}

void KeyRetyper::check()
{
    if (!m_check.isActive())
        return;
    // Sent before the focus arrived, the keys would land in the window that
    // had it for the popup: the history pane.
    switch (focusArrival(m_foreground, m_target, m_waiting.elapsed(), focusWaitMs)) {
    case FocusArrival::NotYet:
        return;
    case FocusArrival::Missed:
        m_check.stop();
        m_keys.clear();
        // Test contract: "keys not retyped".
        qCInfo(lcShell) << "keys not retyped: the window did not take the focus (gone, or kept from it)";
        return;
    case FocusArrival::Arrived:
        break;
    }
    m_check.stop();
    m_arrived = true;
    sendWaiting();
}

void KeyRetyper::sendWaiting()
{
    for (const KeyInjector::Keystroke& key : m_keys)
        m_injector.retype(key);
    // Test contract: "retyped".
    qCDebug(lcShell) << "retyped" << m_keys.size() << "keys in" << m_target << "after" << m_waiting.elapsed() << "ms";
    // Emptied so that a key added after arrival is sent alone, without repeating the earlier ones.
    m_keys.clear();
}

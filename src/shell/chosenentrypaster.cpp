/*
 * Waits on a short timer until a paste can go to the target window, then sends it once or logs why
 * not. pasteInto() starts the clock and the timer, and check() runs the conditions in order at
 * each tick: focus, keys, clipboard. Both time limits count from the same start.
 */
#include "chosenentrypaster.h"

#include "focusarrival.h"

#include "logging.h"
#include "pastekeystrokes.h"
#include "platform/keyinjector.h"

ChosenEntryPaster::ChosenEntryPaster(Foreground& foreground, KeyInjector& injector,
                                     std::function<bool()> anyKeyDown, std::function<bool()> clipboardHeldOpen,
                                     QObject* parent)
    : QObject(parent), m_foreground(foreground), m_injector(injector), m_anyKeyDown(std::move(anyKeyDown)),
      m_clipboardHeldOpen(std::move(clipboardHeldOpen))
{
    setObjectName(QStringLiteral("chosenEntryPaster"));
    m_check.setInterval(checkEveryMs);
    connect(&m_check, &QTimer::timeout, this, &ChosenEntryPaster::check);
}

void ChosenEntryPaster::pasteInto(WindowHandle target)
{
    // A call during an earlier wait replaces its target and restarts the clock, so the earlier
    // paste is dropped.
    m_target = target;
    m_waiting.start();
    m_check.start();
    // The first look is immediate, not one interval later.
    check();
}

void ChosenEntryPaster::giveUp(const char* why)
{
    m_check.stop();
    // Test contract: "paste not sent".
    qCInfo(lcShell) << "paste not sent:" << why;
}

void ChosenEntryPaster::check()
{
    // Once the wait has ended, a further call must not send or log again.
    if (!m_check.isActive())
        return;
    switch (focusArrival(m_foreground, m_target, m_waiting.elapsed(), focusWaitMs)) {
    case FocusArrival::NotYet:
        return;
    case FocusArrival::Missed:
        giveUp("the window did not take the focus (gone, or kept from it)");
        return;
    case FocusArrival::Arrived:
        break;
    }
    if (m_anyKeyDown()) {
        // Counted from pasteInto(), not from the focus: if that arrives after 900 ms, the keys
        // have about 2100 ms left to come up.
        if (m_waiting.elapsed() > keysWaitMs)
            giveUp("keys were still held down");
        return;
    }
    // Held open for longer than that, the keys go anyway: the user sees
    // whether they pasted.
    if (m_clipboardHeldOpen() && m_waiting.elapsed() <= keysWaitMs)
        return;
    // Stopped before sending, so that no later tick pastes a second time.
    m_check.stop();
    const QString windowClass = m_foreground.windowClass(m_target);
    const std::optional<KeyInjector::Paste> keys = pastekeystrokes::forWindowClass(windowClass);
    if (!keys) {
        qCInfo(lcShell) << "paste not sent: a window of class" << windowClass << "pastes another selection";
        return;
    }
    m_injector.tapPaste(*keys);
    // Test contract: "paste sent".
    qCDebug(lcShell) << "paste sent to" << m_target << "of class" << windowClass << "as keys" << int(*keys)
                     << "after" << m_waiting.elapsed() << "ms";
}

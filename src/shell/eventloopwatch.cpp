/*
 * Times the ticks of a repeating timer and logs those that come late.
 */
#include "eventloopwatch.h"

#include <QTimerEvent>

#include "logging.h"

namespace {
constexpr int tickMs = 10;
constexpr qint64 reportAboveMs = 50;
} // namespace

EventLoopWatch::EventLoopWatch(QObject* parent) : QObject(parent)
{
    if (!lcEventLoop().isDebugEnabled())
        return;
    m_sinceLast.start();
    startTimer(tickMs, Qt::PreciseTimer);
}

void EventLoopWatch::timerEvent(QTimerEvent*)
{
    // A tick 75 ms after the last leaves a gap of 65, which is reported; one after 60 ms leaves
    // 50, which is not.
    const qint64 gap = m_sinceLast.restart() - tickMs;
    if (gap > reportAboveMs) {
        m_longest = std::max(m_longest, gap);
        qCDebug(lcEventLoop) << "event loop blocked" << gap << "ms; longest" << m_longest << "ms";
    }
}

#pragma once

#include <QElapsedTimer>
#include <QObject>

// Measures how long the event loop goes without turning, for diagnosis: with
// the "snipperhold.eventloop" category's debug output on, a short timer
// notes every gap longer than the threshold ("event loop blocked N ms").
// Off by default, when it costs nothing.
class EventLoopWatch : public QObject {
public:
    explicit EventLoopWatch(QObject* parent = nullptr);

private:
    void timerEvent(QTimerEvent* event) override;

    QElapsedTimer m_sinceLast;
    qint64 m_longest = 0;
};

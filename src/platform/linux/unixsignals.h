#pragma once

#include <array>

#include "platform/terminationrequests.h"

class QSocketNotifier;

// SIGTERM, SIGHUP and SIGINT through a self-pipe: the signal handler only
// writes the signal's number into a socket pair; a socket notifier reads it
// on the GUI thread and emits requested(). Nothing else runs inside the
// handler, which may interrupt the program anywhere.
class UnixSignals : public TerminationRequests {
    Q_OBJECT
public:
    explicit UnixSignals(QObject* parent);
    ~UnixSignals() override;

private:
    void readSignal();

    std::array<int, 2> m_pair {-1, -1};
    QSocketNotifier* m_notifier = nullptr;
};

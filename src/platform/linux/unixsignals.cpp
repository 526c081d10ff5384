#include "unixsignals.h"

#include <csignal>
#include <cerrno>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>

namespace {

constexpr int handledSignals[] = {SIGTERM, SIGHUP, SIGINT};

// The write end, for the handler; -1 when no object listens.
volatile sig_atomic_t writeEnd = -1;

void onSignal(int number)
{
    const int savedErrno = errno;
    const char byte = char(number);
    if (writeEnd >= 0) {
        const ssize_t written = ::write(writeEnd, &byte, 1);
        (void)written; // a full pipe already holds a request
    }
    errno = savedErrno;
}

QString signalName(int number)
{
    switch (number) {
    case SIGTERM: return QStringLiteral("SIGTERM");
    case SIGHUP: return QStringLiteral("SIGHUP");
    case SIGINT: return QStringLiteral("SIGINT");
    default: return QStringLiteral("signal %1").arg(number);
    }
}

} // namespace

TerminationRequests* TerminationRequests::create(QObject* parent)
{
    return new UnixSignals(parent);
}

UnixSignals::UnixSignals(QObject* parent) : TerminationRequests(parent)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, m_pair.data()) != 0)
        return;
    // A burst of signals must never block the handler.
    ::fcntl(m_pair[0], F_SETFL, ::fcntl(m_pair[0], F_GETFL) | O_NONBLOCK);
    ::fcntl(m_pair[1], F_SETFL, ::fcntl(m_pair[1], F_GETFL) | O_NONBLOCK);
    writeEnd = m_pair[0];
    m_notifier = new QSocketNotifier(m_pair[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &UnixSignals::readSignal);

    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int number : handledSignals)
        ::sigaction(number, &action, nullptr);
}

UnixSignals::~UnixSignals()
{
    for (int number : handledSignals)
        ::signal(number, SIG_DFL);
    writeEnd = -1;
    for (int fd : m_pair)
        if (fd >= 0)
            ::close(fd);
}

void UnixSignals::readSignal()
{
    char byte = 0;
    while (::read(m_pair[1], &byte, 1) == 1)
        emit requested(signalName(byte));
}

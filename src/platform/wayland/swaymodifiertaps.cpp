/*
 * Subscribes to sway's binding events over its IPC socket and turns those that report a lone tap
 * into the tapped signal. connect() sets everything up on the caller's thread, then starts run()
 * on a thread that sleeps in poll() on the socket and a wake pipe. What run() reads goes through a
 * MessageStream, and each tap found is queued to the object's thread. The destructor wakes that
 * thread through the pipe and joins it.
 */
#include "swaymodifiertaps.h"

#include <cerrno>
#include <cstring>

#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QMetaObject>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "swayipc.h"

Q_LOGGING_CATEGORY(lcSwayTaps, "snipperhold.taps.sway", QtInfoMsg)

namespace {

// Milliseconds from the reference of QElapsedTimer's own clock, so a value compares only with
// others from that clock, not with the time of day.
qint64 now()
{
    QElapsedTimer clock;
    clock.start();
    return clock.msecsSinceReference();
}

// The socket may take only part of the bytes: if 20 of 30 go, the next write starts at byte 20
// with 10 left.
bool writeAll(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.constData() + done, std::size_t(bytes.size() - done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        done += written;
    }
    return true;
}

} // namespace

std::unique_ptr<SwayModifierTaps> SwayModifierTaps::connect(const QByteArray& socketPath)
{
    const QByteArray path = socketPath.isEmpty() ? qgetenv("SWAYSOCK") : socketPath;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // A path as long as sun_path is refused too, since the zero that ends it, left by the zeroed
    // `address`, needs a place.
    if (path.isEmpty() || std::size_t(path.size()) >= sizeof address.sun_path)
        return nullptr;
    std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));

    std::unique_ptr<SwayModifierTaps> taps(new SwayModifierTaps);
    taps->m_socket = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (taps->m_socket < 0
        || ::connect(taps->m_socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0
        || !writeAll(taps->m_socket, swayipc::encode(swayipc::subscribeRequest, QByteArrayLiteral("[\"binding\"]")))
        || pipe2(taps->m_wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        qCDebug(lcSwayTaps) << "no sway IPC at" << path << strerror(errno);
        return nullptr;
    }
    // Started last, when both descriptors that run() polls exist.
    taps->m_thread = std::thread([taps = taps.get()] { taps->run(); });
    return taps;
}

SwayModifierTaps::~SwayModifierTaps()
{
    if (m_thread.joinable()) {
        const char byte = 0;
        (void)!::write(m_wakePipe[1], &byte, 1);
        // The thread polls these descriptors until it returns, so they are closed only after the
        // join.
        m_thread.join();
    }
    for (int fd : {m_socket, m_wakePipe[0], m_wakePipe[1]})
        if (fd >= 0)
            close(fd);
}

void SwayModifierTaps::run()
{
    swayipc::MessageStream stream;
    char buffer[4096];
    for (;;) {
        pollfd fds[] = {{m_socket, POLLIN, 0}, {m_wakePipe[0], POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (fds[1].revents)
            return;
        // The tap's time is when its event came in.
        const qint64 arrivedAt = now();
        const ssize_t got = ::read(m_socket, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            qCWarning(lcSwayTaps) << "sway's IPC connection has closed: lone taps arrive only through --tap now";
            return;
        }
        stream.append(buffer, got);
        // One read may bring several messages or only part of one; the stream keeps the rest for
        // the next read.
        while (const std::optional<swayipc::Message> message = stream.next()) {
            if (message->type == swayipc::subscribeRequest) {
                qCDebug(lcSwayTaps) << "subscribed to sway's binding events:" << message->payload;
            } else if (const std::optional<KeyEvent::Key> key = swayipc::tapIn(*message)) {
                const bool shift = *key == KeyEvent::Key::Shift;
                QMetaObject::invokeMethod(
                    this, [this, shift, arrivedAt] { emit tapped(shift, arrivedAt); }, Qt::QueuedConnection);
            }
        }
        if (stream.isBroken()) {
            qCWarning(lcSwayTaps) << "sway's IPC sent what is not a message: lone taps arrive only through --tap now";
            return;
        }
    }
}

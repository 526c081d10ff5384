/*
 * Follows and sets the clipboard from one thread with a Wayland connection of its own. create()
 * lets Session::connect() bind the globals and receive the current selection, then starts
 * Session::run(), which polls the display, a wake pipe, the pipe being read and the pipes being
 * written. A selection passes through selection(), follow(), ask() and readAvailable() until the
 * reading plan has a result, which finish() posts. A text to set is left in m_pending, and the
 * thread offers it as a source and serves it to whoever pastes.
 */
#include "waylandclipboard.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <optional>
#include <vector>

#include <QHash>
#include <QLoggingCategory>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

#include <wayland-client.h>

#include "controls/linebreaks.h"
#include "datacontrol.h"
#include "platform/clipboardreadplan.h"

Q_LOGGING_CATEGORY(lcWaylandClipboard, "snipperhold.clipboard.wayland", QtInfoMsg)

namespace {

using Clock = std::chrono::steady_clock;

// How soon after its text was read a source that goes counts as one that
// served a single paste.
constexpr std::chrono::milliseconds pasteOnceWindow{500};

constexpr std::chrono::milliseconds answerTimeout{clipboardAnswerTimeoutMs};

// What the program's own copies offer, all in UTF-8.
const QList<QByteArray> ownTypes = {"text/plain;charset=utf-8", "UTF8_STRING", "text/plain", "TEXT"};

// Leaves -1 behind, so that a second call does nothing and run() can tell a finished Write by its
// descriptor.
void closeFd(int& fd)
{
    if (fd >= 0)
        close(fd);
    fd = -1;
}

// Never negative, because poll() takes a negative timeout as no limit. Fractions are cut off, so a
// deadline 0.4 ms away gives 0, which run() counts as passed.
int msUntil(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return int(std::clamp<long long>(left.count(), 0, 60000));
}

} // namespace

// The thread's connection, the read in progress and the program's own copy.
// Everything here belongs to the thread, but for `m_pending`, the GUI
// thread's requests.
class WaylandClipboard::Session {
public:
    static std::unique_ptr<Session> connect(const QByteArray& socket, WaylandClipboard* clipboard);
    ~Session();
    const char* protocol() const { return m_control->protocol(); }
    void run();
    void requestStop();
    void requestWrite(QByteArray utf8);

private:
    // The read of one selection, which may ask for several types in turn: the offer and the plan
    // stay, while ask() renews the pipe, the data and the deadline.
    struct Read {
        DataControl::Offer offer = nullptr;
        std::optional<ClipboardReadPlan> plan;
        int fd = -1;
        QByteArray data;
        Clock::time_point deadline;
    };
    // One paste being served. It holds the text as it was when the paste was asked for, so a later
    // copy that changes m_sourceText does not mix into it.
    struct Write {
        int fd = -1;
        QByteArray data;
        qsizetype done = 0;
        Clock::time_point deadline;
    };

    explicit Session(WaylandClipboard* clipboard) : m_clipboard(clipboard) {}
    void watch();
    void selection(DataControl::Offer offer);
    void follow(const ClipboardReadPlan::Step& step);
    void ask(const QByteArray& type);
    void readAvailable();
    void textRead(const ClipboardContent& content);
    void finish(ClipboardContent content, const char* what);
    void abandonRead();
    void takeRequests();
    void serve(DataControl::Source source, const QByteArray& type, int fd);
    void offerText(QByteArray utf8);
    bool writeSome(Write& write);

    WaylandClipboard* m_clipboard;
    wl_display* m_display = nullptr;
    wl_registry* m_registry = nullptr;
    wl_seat* m_seat = nullptr;
    std::unique_ptr<DataControl> m_control;
    int m_wakePipe[2] = {-1, -1};

    std::mutex m_mutex;
    // Holds only the newest text: a second request made before the thread wakes replaces the
    // first. A stop goes before a text still waiting, which is then not offered.
    struct {
        bool stop = false;
        std::optional<QByteArray> text;
    } m_pending;

    // Offers announced and not yet read or dropped, with their types.
    QHash<DataControl::Offer, QList<QByteArray>> m_offers;
    std::optional<Read> m_read;
    Clock::time_point m_changedAt;
    // The text last read from a selection, when it was read; and whether the
    // program's own selection of that text is to come back, unrecorded.
    struct LastText {
        QByteArray utf8;
        Clock::time_point readAt;
    };
    std::optional<LastText> m_lastText;
    bool m_keepingLastText = false;

    DataControl::Source m_source = nullptr;
    QByteArray m_sourceText;
    std::vector<Write> m_writes;
};

std::unique_ptr<WaylandClipboard::Session> WaylandClipboard::Session::connect(const QByteArray& socket,
                                                                              WaylandClipboard* clipboard)
{
    wl_display* display = wl_display_connect(socket.isEmpty() ? nullptr : socket.constData());
    if (!display)
        return nullptr;
    // The session owns the connection from here on, so each early return below is cleaned up by
    // the destructor, which passes over what is not yet set.
    std::unique_ptr<Session> session(new Session(clipboard));
    session->m_display = display;

    // The globals: the first seat, and the preferred data control.
    struct Found {
        std::uint32_t seatName = 0;
        std::uint32_t controlName = 0, controlVersion = 0;
        QByteArray controlInterface;
        int preference = 0;
    } found;
    static constexpr wl_registry_listener listener{
        .global =
            [](void* data, wl_registry*, std::uint32_t name, const char* interface, std::uint32_t version) {
                auto* f = static_cast<Found*>(data);
                if (std::strcmp(interface, wl_seat_interface.name) == 0 && f->seatName == 0)
                    f->seatName = name;
                // The highest preference wins in whatever order the globals come: after 1, a 2
                // replaces it; after 2, a 1 changes nothing. An interface rated 0 is never taken.
                if (const int preference = dataControlPreference(interface); preference > f->preference) {
                    f->preference = preference;
                    f->controlName = name;
                    f->controlVersion = version;
                    f->controlInterface = interface;
                }
            },
        .global_remove = [](void*, wl_registry*, std::uint32_t) {},
    };
    session->m_registry = wl_display_get_registry(display);
    wl_registry_add_listener(session->m_registry, &listener, &found);
    // The roundtrip returns when the registry has announced its globals, so `found` is complete
    // here.
    if (wl_display_roundtrip(display) < 0 || found.seatName == 0 || found.preference == 0)
        return nullptr;
    session->m_seat = static_cast<wl_seat*>(wl_registry_bind(session->m_registry, found.seatName, &wl_seat_interface, 1));
    session->m_control = DataControl::bindIfOffered(session->m_registry, found.controlName,
                                                    found.controlInterface.constData(), found.controlVersion);
    if (pipe2(session->m_wakePipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return nullptr;
    // The handlers must be in place before the next roundtrip, which dispatches the current
    // selection on the calling thread. A read that it starts is carried on by run().
    session->watch();
    // The current selection arrives now, as the first change.
    if (wl_display_roundtrip(display) < 0)
        return nullptr;
    return session;
}

WaylandClipboard::Session::~Session()
{
    // Offers and the source are destroyed through m_control, so they go before it, and all proxies
    // go before the display is disconnected. abandonRead() comes first and takes its offer out of
    // m_offers, so the loop does not destroy that one again.
    if (m_control) {
        abandonRead();
        for (auto offer = m_offers.keyBegin(); offer != m_offers.keyEnd(); ++offer)
            m_control->destroyOffer(*offer);
        if (m_source)
            m_control->destroySource(m_source);
        m_control.reset();
    }
    for (Write& write : m_writes)
        closeFd(write.fd);
    if (m_seat)
        wl_proxy_destroy(reinterpret_cast<wl_proxy*>(m_seat));
    if (m_registry)
        wl_registry_destroy(m_registry);
    if (m_display)
        wl_display_disconnect(m_display);
    for (int& fd : m_wakePipe)
        closeFd(fd);
}

void WaylandClipboard::Session::watch()
{
    DataControl::Handlers handlers;
    // An offer's types come in events of their own after it is announced; they are gathered here
    // until a selection event names the offer.
    handlers.offerMade = [this](DataControl::Offer offer) { m_offers.insert(offer, {}); };
    handlers.offerHas = [this](DataControl::Offer offer, const QByteArray& type) {
        if (auto types = m_offers.find(offer); types != m_offers.end())
            types->append(type);
    };
    handlers.selection = [this](DataControl::Offer offer) { selection(offer); };
    // The primary selection is not followed, so its offer is dropped at once. remove() finds
    // nothing when the offer has already gone, which prevents a second destroy.
    handlers.primarySelection = [this](DataControl::Offer offer) {
        if (offer && m_offers.remove(offer))
            m_control->destroyOffer(offer);
    };
    handlers.sendRequested = [this](DataControl::Source source, const QByteArray& type, int fd) {
        serve(source, type, fd);
    };
    handlers.cancelled = [this](DataControl::Source source) {
        // Another copy took the clipboard: our source has served its turn.
        m_control->destroySource(source);
        if (source == m_source)
            m_source = nullptr;
    };
    m_control->watch(m_seat, std::move(handlers));
}

void WaylandClipboard::Session::requestStop()
{
    {
        std::lock_guard lock(m_mutex);
        m_pending.stop = true;
    }
    // The byte only ends the thread's poll(); the request itself is in m_pending, set beforehand
    // so that the woken thread finds it. Should the pipe be full, a wake-up is waiting in it
    // already.
    const char byte = 0;
    (void)!write(m_wakePipe[1], &byte, 1);
}

void WaylandClipboard::Session::requestWrite(QByteArray utf8)
{
    {
        std::lock_guard lock(m_mutex);
        m_pending.text = std::move(utf8);
    }
    const char byte = 0;
    (void)!write(m_wakePipe[1], &byte, 1);
}

void WaylandClipboard::Session::run()
{
    // A reader that closes its end early must not end the program: the
    // write then fails with EPIPE instead.
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);

    std::vector<pollfd> fds;
    for (;;) {
        // wl_display_prepare_read() succeeds only when no events are queued, so those are
        // dispatched first. Once it has succeeded, every path must go on to either
        // wl_display_read_events() or wl_display_cancel_read().
        while (wl_display_prepare_read(m_display) != 0)
            if (wl_display_dispatch_pending(m_display) < 0)
                return;
        // Sends the requests made in the last round, such as a receive or a new selection, before
        // the thread sleeps; their answers are what it would be waiting for.
        wl_display_flush(m_display);

        // The order matters: display, wake pipe, the read if there is one, then the writes as they
        // stand in m_writes. After poll() each pipe is found by its position, so m_read and
        // m_writes must not change before then.
        fds.assign({{wl_display_get_fd(m_display), POLLIN, 0}, {m_wakePipe[0], POLLIN, 0}});
        int timeoutMs = -1;
        if (m_read) {
            fds.push_back({m_read->fd, POLLIN, 0});
            timeoutMs = msUntil(m_read->deadline);
        }
        for (const Write& write : m_writes) {
            fds.push_back({write.fd, POLLOUT, 0});
            const int left = msUntil(write.deadline);
            // The nearest deadline wins: with 900 ms left for the read and 300 for a write, poll()
            // waits 300. A negative value means that no deadline has been met yet.
            timeoutMs = timeoutMs < 0 ? left : std::min(timeoutMs, left);
        }
        const int ready = poll(fds.data(), nfds_t(fds.size()), timeoutMs);
        // After EINTR the round goes on: the entries still have the zero revents they were made
        // with, so no pipe counts as ready.
        if (ready < 0 && errno != EINTR) {
            wl_display_cancel_read(m_display);
            return;
        }
        // Reading only queues the events. Their handlers run in wl_display_dispatch_pending()
        // further down, after the pipes have been dealt with.
        if (ready > 0 && (fds[0].revents & POLLIN)) {
            if (wl_display_read_events(m_display) < 0)
                return; // the compositor has gone
        } else {
            wl_display_cancel_read(m_display);
        }

        // The pipes polled belong to the state before this round's events.
        std::size_t next = 2;
        if (m_read) {
            if (fds[next].revents)
                readAvailable();
            else if (msUntil(m_read->deadline) == 0) {
                qCInfo(lcWaylandClipboard) << "the clipboard's source sent nothing for" << clipboardAnswerTimeoutMs
                                           << "ms: read as empty";
                finish({}, "given up");
            }
            // Counted even if the read has just ended and m_read is empty, because its entry was
            // in the list that was polled.
            ++next;
        }
        for (std::size_t i = 0; i < m_writes.size(); ++i) {
            Write& write = m_writes[i];
            // A write is over when its text is out, its reader has gone or nothing moved before
            // the deadline. It is only marked here and erased after the loop, so that the indexes
            // keep matching `fds`.
            const bool done = fds[next + i].revents ? writeSome(write) : msUntil(write.deadline) == 0;
            if (done)
                closeFd(write.fd);
        }
        std::erase_if(m_writes, [](const Write& write) { return write.fd < 0; });

        if (wl_display_dispatch_pending(m_display) < 0)
            return;
        // The pipe is emptied first, or each later poll() would return at once. A request made
        // after that leaves a new byte and so gets a round of its own.
        if (fds[1].revents) {
            char bytes[64];
            while (::read(m_wakePipe[0], bytes, sizeof bytes) > 0) {
            }
            std::lock_guard lock(m_mutex);
            if (m_pending.stop)
                return;
        }
        // Called after the lock above is released, because it takes the same mutex, which cannot
        // be locked twice by one thread.
        takeRequests();
    }
}

void WaylandClipboard::Session::takeRequests()
{
    std::optional<QByteArray> text;
    {
        std::lock_guard lock(m_mutex);
        text.swap(m_pending.text);
    }
    if (!text)
        return;
    // A new copy made by the program comes back as a selection like any other and its text is to
    // be posted, so a kept text still awaited is forgotten.
    m_keepingLastText = false;
    offerText(std::move(*text));
}

// Pastes already under way from the old source go on, since each has its own text in m_writes.
void WaylandClipboard::Session::offerText(QByteArray utf8)
{
    if (m_source)
        m_control->destroySource(m_source);
    m_sourceText = std::move(utf8);
    m_source = m_control->setSelection(ownTypes);
}

// Takes over `fd`: it is closed here when the request is refused, and otherwise by run() once the
// write is over, or by the destructor.
void WaylandClipboard::Session::serve(DataControl::Source source, const QByteArray& type, int fd)
{
    if (source != m_source || !ownTypes.contains(type)) {
        close(fd);
        return;
    }
    // The reader may be this very thread, reading the program's own selection back. A blocking
    // write of more than the pipe holds would then wait for itself, so run() writes in parts as
    // the pipe takes them.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    m_writes.push_back({fd, m_sourceText, 0, Clock::now() + answerTimeout});
}

// Returns whether the pipe is to be closed. If it takes 65536 of 100000 bytes, the result is false
// and a later round sends the other 34464. Each part moves the deadline on, so the limit is on
// silence and not on the whole transfer. An empty text is done after one write of nothing.
bool WaylandClipboard::Session::writeSome(Write& write)
{
    const ssize_t written = ::write(write.fd, write.data.constData() + write.done, size_t(write.data.size() - write.done));
    if (written < 0)
        return errno != EAGAIN && errno != EINTR; // the reader went away
    write.done += written;
    write.deadline = Clock::now() + answerTimeout;
    return write.done >= write.data.size();
}

void WaylandClipboard::Session::selection(DataControl::Offer offer)
{
    abandonRead();
    // Offers made before this one will never be the clipboard's.
    for (auto it = m_offers.begin(); it != m_offers.end();) {
        if (it.key() != offer) {
            m_control->destroyOffer(it.key());
            it = m_offers.erase(it);
        } else {
            ++it;
        }
    }
    m_changedAt = Clock::now();
    // Taken out whatever follows, so a text can be kept only by the very next change after it was
    // read. With no new offer, a source that goes 300 ms after the reading has its text kept; one
    // that goes after 600 ms leaves an empty clipboard to post.
    const std::optional<LastText> lastText = std::exchange(m_lastText, std::nullopt);
    if (!offer) {
        // A source that goes right after its text was read here served one
        // paste only (wl-copy --paste-once, xclip -loops 1), and that paste
        // was ours: the text stays on the clipboard, offered by the program,
        // for the user's own paste.
        if (lastText && m_changedAt - lastText->readAt <= pasteOnceWindow) {
            qCDebug(lcWaylandClipboard) << "the source went right after its text was read: the program offers it";
            m_keepingLastText = true;
            offerText(lastText->utf8);
            return;
        }
        finish({}, "no owner");
        return;
    }
    const QList<QByteArray> types = m_offers.value(offer);
    qCDebug(lcWaylandClipboard) << "a new selection offering" << types;
    m_read.emplace();
    m_read->offer = offer;
    m_read->plan.emplace(types);
    follow(m_read->plan->start());
}

// Carries out one step of the plan. A step without a result names the next type to ask for, and
// its answer comes back here through readAvailable(); a step with a result ends the read.
void WaylandClipboard::Session::follow(const ClipboardReadPlan::Step& step)
{
    if (!step.result)
        ask(step.ask);
    else if (step.result->hasText)
        textRead(*step.result);
    else
        finish(*step.result, ClipboardReadPlan::describe(*step.result));
}

void WaylandClipboard::Session::ask(const QByteArray& type)
{
    closeFd(m_read->fd);
    m_read->data.clear();
    // The time limit starts anew for each type asked for.
    m_read->deadline = Clock::now() + answerTimeout;
    int ends[2];
    if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
        // finish() resets m_read, so nothing below may run after it.
        finish({}, "no pipe");
        return;
    }
    m_control->receive(m_read->offer, type, ends[1]);
    // The source gets a duplicate of the write end. Were this one left open, the pipe would still
    // have a writer when the source is done, and the end of the data would never be seen.
    close(ends[1]);
    m_read->fd = ends[0];
}

void WaylandClipboard::Session::readAvailable()
{
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(m_read->fd, buffer, sizeof buffer);
        if (got > 0) {
            m_read->data.append(buffer, got);
            m_read->deadline = Clock::now() + answerTimeout;
            continue;
        }
        // Nothing more for now: what has come stays in m_read, and run() calls again when poll()
        // reports the pipe.
        if (got < 0 && (errno == EAGAIN || errno == EINTR))
            return;
        // The end of the data (or an error: what came is what there is).
        follow(m_read->plan->answered(m_read->data));
        // follow() may have ended the read or given it a new pipe, so the loop must not go round
        // again.
        return;
    }
}

// Decides whether a text is news. The flag is cleared by the first text read, so the kept text is
// passed over once; a text that differs from m_sourceText is another copy and is posted.
void WaylandClipboard::Session::textRead(const ClipboardContent& content)
{
    const QByteArray utf8 = content.text.toUtf8();
    // The program's own offer of a source's text that has gone: that text
    // was recorded already.
    const bool kept = std::exchange(m_keepingLastText, false) && utf8 == m_sourceText;
    m_lastText = LastText{utf8, Clock::now()};
    if (kept) {
        abandonRead();
        return;
    }
    finish(content, "text");
}

// Ends the read without posting anything, and does nothing when there is none. The offer is
// destroyed only if m_offers still had it, so it cannot be destroyed twice.
void WaylandClipboard::Session::abandonRead()
{
    if (!m_read)
        return;
    closeFd(m_read->fd);
    if (m_offers.remove(m_read->offer))
        m_control->destroyOffer(m_read->offer);
    m_read.reset();
}

// Posts the outcome of a change, also when nothing was read because the selection has no owner.
// The content is held by value, so it outlasts the plan that abandonRead() discards.
void WaylandClipboard::Session::finish(ClipboardContent content, const char* what)
{
    abandonRead();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - m_changedAt).count();
    qCDebug(lcWaylandClipboard) << "read:" << what << "after" << ms << "ms";
    m_clipboard->post(std::move(content));
}

std::unique_ptr<WaylandClipboard> WaylandClipboard::create(const QByteArray& socket)
{
    if (socket.isEmpty() && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return nullptr;
    std::unique_ptr<WaylandClipboard> clipboard(new WaylandClipboard);
    clipboard->m_session = Session::connect(socket, clipboard.get());
    if (!clipboard->m_session)
        return nullptr;
    // Copied before the thread starts, so that protocol() can answer without touching the session.
    clipboard->m_protocol = clipboard->m_session->protocol();
    qCDebug(lcWaylandClipboard) << "data control through" << clipboard->m_protocol;
    clipboard->m_thread = std::thread([session = clipboard->m_session.get()] { session->run(); });
    return clipboard;
}

// The thread uses the session and posts to this object, so it has to end before either goes. If
// run() has returned by itself, the join does not wait.
WaylandClipboard::~WaylandClipboard()
{
    if (m_thread.joinable()) {
        m_session->requestStop();
        m_thread.join();
    }
}

// Only leaves the text for the session's thread: the clipboard may not have changed yet when this
// returns.
void WaylandClipboard::writeText(const QString& text)
{
    // LF, the line break of Linux programs, as the X11 clipboard gets it:
    // the history's CR LF breaks are its own.
    m_session->requestWrite(linebreaks::toLf(text).toUtf8());
}

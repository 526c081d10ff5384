#include "x11clipboardreader.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <optional>
#include <vector>

#include <QHash>

#include <QLoggingCategory>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

// Xlib defines macros (None, Bool, Status...) that clash with Qt: it comes last.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include "platform/clipboardreadplan.h"

Q_LOGGING_CATEGORY(lcClipboardReader, "snipperhold.clipboard", QtInfoMsg)

namespace {

using Clock = std::chrono::steady_clock;

// Properties the answers arrive in, taken in turn: an answer to a question
// given up lands in a property nobody is waiting on.
constexpr int answerProperties = 8;

// How often a read in progress looks in Xlib's queue without the socket waking.
constexpr int queueLookMs = 100;

} // namespace

// The reading thread's connection and the one read in progress. Everything
// here belongs to the thread; the GUI thread only asks it to stop.
class X11ClipboardReader::Session {
public:
    // Takes `stopPipe`, whose write end ends run().
    Session(Display* display, int fixesEventBase, X11ClipboardReader* reader, const int stopPipe[2]);
    ~Session();
    void run();
    void requestStop();

private:
    void handle(XEvent& event);
    void ownerChanged(Window owner, Time time);
    void ask(Atom target);
    void answered(const XSelectionEvent& event);
    void pieceArrived();
    void answerComplete(const QByteArray& data, Atom type);
    void targetsArrived(const QByteArray& data, Atom type);
    void follow(const ClipboardReadPlan::Step& step);
    void finish(ClipboardContent content, const char* what);
    std::optional<QByteArray> takeProperty(Atom* type, int* format, unsigned long* items);

    Display* m_display;
    int m_fixesEventBase;
    X11ClipboardReader* m_reader;
    Window m_window = 0;
    int m_stopPipe[2];
    Atom m_clipboard, m_targets, m_incr;
    Atom m_properties[answerProperties] = {};
    int m_nextProperty = 0;

    // The read in progress: first the list of targets, then what the plan asks.
    bool m_reading = false;
    std::optional<ClipboardReadPlan> m_plan;
    QHash<QByteArray, Atom> m_offered; // by name
    Atom m_target = 0;
    Atom m_property = 0;
    Time m_time = 0;
    Clock::time_point m_deadline;
    bool m_incremental = false;
    QByteArray m_pieces;
    Clock::time_point m_changedAt;
};

X11ClipboardReader::Session::Session(Display* display, int fixesEventBase, X11ClipboardReader* reader,
                                     const int stopPipe[2])
    : m_display(display), m_fixesEventBase(fixesEventBase), m_reader(reader), m_stopPipe{stopPipe[0], stopPipe[1]}
{
    m_clipboard = XInternAtom(display, "CLIPBOARD", False);
    m_targets = XInternAtom(display, "TARGETS", False);
    m_incr = XInternAtom(display, "INCR", False);
    for (int i = 0; i < answerProperties; ++i)
        m_properties[i] = XInternAtom(display, QByteArray("SNIPPERHOLD_ANSWER_" + QByteArray::number(i)).constData(), False);
    m_window = XCreateSimpleWindow(display, DefaultRootWindow(display), -10, -10, 1, 1, 0, 0, 0);
    // Pieces of an INCR transfer arrive as property changes of the window.
    XSelectInput(display, m_window, PropertyChangeMask);
    XFixesSelectSelectionInput(display, m_window, m_clipboard,
                               XFixesSetSelectionOwnerNotifyMask | XFixesSelectionWindowDestroyNotifyMask
                                   | XFixesSelectionClientCloseNotifyMask);
    XSync(display, False);
}

X11ClipboardReader::Session::~Session()
{
    XDestroyWindow(m_display, m_window);
    XCloseDisplay(m_display);
    for (int fd : m_stopPipe)
        close(fd);
}

void X11ClipboardReader::Session::requestStop()
{
    const char byte = 0;
    (void)!write(m_stopPipe[1], &byte, 1);
}

void X11ClipboardReader::Session::run()
{
    pollfd fds[2] = {{ConnectionNumber(m_display), POLLIN, 0}, {m_stopPipe[0], POLLIN, 0}};
    bool lookedWithoutWaking = false;
    for (;;) {
        // XPending sends what is buffered and takes in what has arrived.
        const bool found = XPending(m_display) > 0;
        if (found && lookedWithoutWaking)
            qCInfo(lcClipboardReader) << "events found without the socket waking";
        lookedWithoutWaking = false;
        while (XPending(m_display) > 0) {
            XEvent event;
            XNextEvent(m_display, &event);
            handle(event);
        }
        int timeoutMs = -1;
        if (m_reading) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(m_deadline - Clock::now());
            if (left.count() <= 0) {
                qCInfo(lcClipboardReader) << "the clipboard's owner did not answer within" << clipboardAnswerTimeoutMs
                                          << "ms: read as empty";
                finish({}, "given up");
                continue;
            }
            // Xlib can take an answer off the socket into its own queue while
            // it does something else (once, a read waited out its whole
            // deadline that way): while a read waits, the queue is looked at
            // again now and then, not only when the socket wakes us.
            timeoutMs = int(std::min<long long>(queueLookMs, left.count()));
        }
        fds[0].revents = fds[1].revents = 0;
        const int ready = poll(fds, 2, timeoutMs);
        if (ready < 0 && errno != EINTR)
            return;
        if (fds[1].revents)
            return;
        lookedWithoutWaking = ready == 0;
    }
}

void X11ClipboardReader::Session::handle(XEvent& event)
{
    if (event.type == m_fixesEventBase + XFixesSelectionNotify) {
        const auto& notify = reinterpret_cast<const XFixesSelectionNotifyEvent&>(event);
        if (notify.selection == m_clipboard)
            ownerChanged(notify.owner, notify.timestamp);
    } else if (event.type == SelectionNotify) {
        answered(event.xselection);
    } else if (event.type == PropertyNotify) {
        const XPropertyEvent& property = event.xproperty;
        if (m_reading && m_incremental && property.atom == m_property && property.state == PropertyNewValue)
            pieceArrived();
    }
}

void X11ClipboardReader::Session::ownerChanged(Window owner, Time time)
{
    if (m_reading) {
        // Whatever the old owner still sends lands in a property nobody
        // waits on; a newer copy is never kept waiting by an older one.
        qCDebug(lcClipboardReader) << "a newer owner: the read in progress is given up";
        XDeleteProperty(m_display, m_window, m_property);
        m_reading = false;
    }
    m_changedAt = Clock::now();
    if (owner == 0) {
        // The owner has gone: an empty clipboard, no new copy.
        finish({}, "no owner");
        return;
    }
    m_time = time;
    m_plan.reset();
    m_offered.clear();
    ask(m_targets);
}

void X11ClipboardReader::Session::ask(Atom target)
{
    m_reading = true;
    m_target = target;
    m_property = m_properties[m_nextProperty];
    m_nextProperty = (m_nextProperty + 1) % answerProperties;
    m_incremental = false;
    m_pieces.clear();
    m_deadline = Clock::now() + std::chrono::milliseconds(clipboardAnswerTimeoutMs);
    XDeleteProperty(m_display, m_window, m_property);
    XConvertSelection(m_display, m_clipboard, target, m_property, m_window, m_time);
}

std::optional<QByteArray> X11ClipboardReader::Session::takeProperty(Atom* type, int* format, unsigned long* items)
{
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(m_display, m_window, m_property, 0, 0x1fffffff, True, AnyPropertyType, type, format,
                           items, &after, &data)
        != Success)
        return std::nullopt;
    QByteArray bytes;
    if (data) {
        // Xlib hands 32-bit items over as longs.
        const int itemSize = *format == 32 ? int(sizeof(long)) : *format / 8;
        bytes = QByteArray(reinterpret_cast<const char*>(data), qsizetype(*items) * itemSize);
        XFree(data);
    }
    return bytes;
}

void X11ClipboardReader::Session::answered(const XSelectionEvent& event)
{
    if (!m_reading || event.requestor != m_window || event.selection != m_clipboard || event.target != m_target
        || event.time != m_time)
        return;
    if (event.property == 0) {
        // Refused: no list means nothing on offer; a refused marker or text
        // means that value is not there.
        answerComplete({}, 0);
        return;
    }
    if (event.property != m_property)
        return;
    Atom type = 0;
    int format = 0;
    unsigned long items = 0;
    const std::optional<QByteArray> data = takeProperty(&type, &format, &items);
    if (!data) {
        answerComplete({}, 0);
        return;
    }
    if (type == m_incr) {
        // Deleting the property (done by the read) asks for the first piece.
        m_incremental = true;
        m_deadline = Clock::now() + std::chrono::milliseconds(clipboardAnswerTimeoutMs);
        return;
    }
    answerComplete(*data, type);
}

void X11ClipboardReader::Session::pieceArrived()
{
    Atom type = 0;
    int format = 0;
    unsigned long items = 0;
    const std::optional<QByteArray> piece = takeProperty(&type, &format, &items);
    if (!piece)
        return;
    if (piece->isEmpty()) {
        answerComplete(m_pieces, type);
        return;
    }
    m_pieces += *piece;
    m_deadline = Clock::now() + std::chrono::milliseconds(clipboardAnswerTimeoutMs);
}

void X11ClipboardReader::Session::answerComplete(const QByteArray& data, Atom type)
{
    if (!m_plan)
        targetsArrived(data, type);
    else
        follow(m_plan->answered(data));
}

void X11ClipboardReader::Session::targetsArrived(const QByteArray& data, Atom type)
{
    // The plan goes by the targets' names: one round trip to the X server
    // (not to the owner) names them all.
    std::vector<Atom> atoms;
    if (type == XA_ATOM || type == m_targets) {
        const auto* items = reinterpret_cast<const long*>(data.constData());
        for (qsizetype i = 0; i < data.size() / qsizetype(sizeof(long)); ++i)
            atoms.push_back(Atom(items[i]));
    }
    std::vector<char*> names(atoms.size(), nullptr);
    QList<QByteArray> offered;
    if (!atoms.empty() && XGetAtomNames(m_display, atoms.data(), int(atoms.size()), names.data())) {
        for (std::size_t i = 0; i < atoms.size(); ++i) {
            if (!names[i])
                continue;
            const QByteArray name(names[i]);
            XFree(names[i]);
            m_offered.insert(name, atoms[i]);
            offered.append(name);
        }
    }
    m_plan.emplace(offered);
    follow(m_plan->start());
}

void X11ClipboardReader::Session::follow(const ClipboardReadPlan::Step& step)
{
    if (step.result)
        finish(*step.result, ClipboardReadPlan::describe(*step.result));
    else
        ask(m_offered.value(step.ask));
}

void X11ClipboardReader::Session::finish(ClipboardContent content, const char* what)
{
    if (m_reading)
        XDeleteProperty(m_display, m_window, m_property);
    m_reading = false;
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - m_changedAt).count();
    qCDebug(lcClipboardReader) << "read:" << what << "after" << ms << "ms";
    m_reader->post(std::move(content));
}

std::unique_ptr<X11ClipboardReader> X11ClipboardReader::create(const QByteArray& displayName)
{
    Display* display = XOpenDisplay(displayName.isEmpty() ? nullptr : displayName.constData());
    if (!display)
        return nullptr;
    int eventBase = 0, errorBase = 0;
    if (!XFixesQueryExtension(display, &eventBase, &errorBase)) {
        XCloseDisplay(display);
        return nullptr;
    }
    int major = 1, minor = 0;
    XFixesQueryVersion(display, &major, &minor);
    // Without a way to wake the thread, it could not be stopped.
    int stopPipe[2];
    if (pipe2(stopPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        XCloseDisplay(display);
        return nullptr;
    }
    std::unique_ptr<X11ClipboardReader> reader(new X11ClipboardReader);
    reader->m_session = std::make_unique<Session>(display, eventBase, reader.get(), stopPipe);
    reader->m_thread = std::thread([session = reader->m_session.get()] { session->run(); });
    return reader;
}

X11ClipboardReader::~X11ClipboardReader()
{
    if (m_thread.joinable()) {
        m_session->requestStop();
        m_thread.join();
    }
}

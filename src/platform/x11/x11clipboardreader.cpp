#include "x11clipboardreader.h"

#include <cerrno>
#include <chrono>
#include <optional>

#include <QLoggingCategory>
#include <QMetaObject>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

// Xlib defines macros (None, Bool, Status...) that clash with Qt: it comes last.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

Q_LOGGING_CATEGORY(lcClipboardReader, "snipperhold.clipboard", QtInfoMsg)

namespace {

using Clock = std::chrono::steady_clock;

// Properties the answers arrive in, taken in turn: an answer to a question
// given up lands in a property nobody is waiting on.
constexpr int answerProperties = 8;

} // namespace

// The reading thread's connection and the one read in progress. Everything
// here belongs to the thread; the GUI thread only asks it to stop.
class X11ClipboardReader::Session {
public:
    Session(Display* display, int fixesEventBase, X11ClipboardReader* reader);
    ~Session();
    void run();
    void requestStop();

private:
    enum class Stage { Targets, SecretHint, Text };

    void handle(XEvent& event);
    void ownerChanged(Window owner, Time time);
    void ask(Stage stage, Atom target);
    void answered(const XSelectionEvent& event);
    void pieceArrived();
    void stageDone(const QByteArray& data, Atom type);
    void askForText();
    void finish(ClipboardContent content, const char* what);
    std::optional<QByteArray> takeProperty(Atom* type, int* format, unsigned long* items);

    Display* m_display;
    int m_fixesEventBase;
    X11ClipboardReader* m_reader;
    Window m_window = 0;
    int m_stopPipe[2] = {-1, -1};
    Atom m_clipboard, m_targets, m_incr, m_utf8String, m_utf8Mime, m_plainMime, m_passwordHint;
    Atom m_properties[answerProperties] = {};
    int m_nextProperty = 0;

    // The read in progress.
    bool m_reading = false;
    Stage m_stage = Stage::Targets;
    Atom m_target = 0;
    Atom m_property = 0;
    Time m_time = 0;
    Clock::time_point m_deadline;
    bool m_incremental = false;
    QByteArray m_pieces;
    QList<Atom> m_offered;
    Clock::time_point m_changedAt;
};

X11ClipboardReader::Session::Session(Display* display, int fixesEventBase, X11ClipboardReader* reader)
    : m_display(display), m_fixesEventBase(fixesEventBase), m_reader(reader)
{
    m_clipboard = XInternAtom(display, "CLIPBOARD", False);
    m_targets = XInternAtom(display, "TARGETS", False);
    m_incr = XInternAtom(display, "INCR", False);
    m_utf8String = XInternAtom(display, "UTF8_STRING", False);
    m_utf8Mime = XInternAtom(display, "text/plain;charset=utf-8", False);
    m_plainMime = XInternAtom(display, "text/plain", False);
    m_passwordHint = XInternAtom(display, "x-kde-passwordManagerHint", False);
    for (int i = 0; i < answerProperties; ++i)
        m_properties[i] = XInternAtom(display, QByteArray("SNIPPERHOLD_ANSWER_" + QByteArray::number(i)).constData(), False);
    m_window = XCreateSimpleWindow(display, DefaultRootWindow(display), -10, -10, 1, 1, 0, 0, 0);
    // Pieces of an INCR transfer arrive as property changes of the window.
    XSelectInput(display, m_window, PropertyChangeMask);
    XFixesSelectSelectionInput(display, m_window, m_clipboard,
                               XFixesSetSelectionOwnerNotifyMask | XFixesSelectionWindowDestroyNotifyMask
                                   | XFixesSelectionClientCloseNotifyMask);
    XSync(display, False);
    if (pipe2(m_stopPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        m_stopPipe[0] = m_stopPipe[1] = -1;
}

X11ClipboardReader::Session::~Session()
{
    XDestroyWindow(m_display, m_window);
    XCloseDisplay(m_display);
    for (int fd : m_stopPipe)
        if (fd >= 0)
            close(fd);
}

void X11ClipboardReader::Session::requestStop()
{
    const char byte = 0;
    if (m_stopPipe[1] >= 0)
        (void)!write(m_stopPipe[1], &byte, 1);
}

void X11ClipboardReader::Session::run()
{
    pollfd fds[2] = {{ConnectionNumber(m_display), POLLIN, 0}, {m_stopPipe[0], POLLIN, 0}};
    for (;;) {
        XFlush(m_display);
        while (XPending(m_display) > 0) {
            XEvent event;
            XNextEvent(m_display, &event);
            handle(event);
        }
        XFlush(m_display);
        int timeoutMs = -1;
        if (m_reading) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(m_deadline - Clock::now());
            timeoutMs = int(std::max<long long>(0, left.count()));
        }
        if (timeoutMs == 0) {
            qCInfo(lcClipboardReader) << "the clipboard's owner did not answer within" << answerTimeoutMs
                                      << "ms: read as empty";
            finish({}, "given up");
            continue;
        }
        fds[0].revents = fds[1].revents = 0;
        if (poll(fds, m_stopPipe[0] >= 0 ? 2 : 1, timeoutMs) < 0 && errno != EINTR)
            return;
        if (fds[1].revents)
            return;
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
    m_offered.clear();
    ask(Stage::Targets, m_targets);
}

void X11ClipboardReader::Session::ask(Stage stage, Atom target)
{
    m_reading = true;
    m_stage = stage;
    m_target = target;
    m_property = m_properties[m_nextProperty];
    m_nextProperty = (m_nextProperty + 1) % answerProperties;
    m_incremental = false;
    m_pieces.clear();
    m_deadline = Clock::now() + std::chrono::milliseconds(answerTimeoutMs);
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
        stageDone({}, 0);
        return;
    }
    if (event.property != m_property)
        return;
    Atom type = 0;
    int format = 0;
    unsigned long items = 0;
    const std::optional<QByteArray> data = takeProperty(&type, &format, &items);
    if (!data) {
        stageDone({}, 0);
        return;
    }
    if (type == m_incr) {
        // Deleting the property (done by the read) asks for the first piece.
        m_incremental = true;
        m_deadline = Clock::now() + std::chrono::milliseconds(answerTimeoutMs);
        return;
    }
    stageDone(*data, type);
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
        stageDone(m_pieces, type);
        return;
    }
    m_pieces += *piece;
    m_deadline = Clock::now() + std::chrono::milliseconds(answerTimeoutMs);
}

void X11ClipboardReader::Session::stageDone(const QByteArray& data, Atom type)
{
    switch (m_stage) {
    case Stage::Targets: {
        if (type == XA_ATOM || type == m_targets) {
            const auto* atoms = reinterpret_cast<const long*>(data.constData());
            for (qsizetype i = 0; i < data.size() / qsizetype(sizeof(long)); ++i)
                m_offered.append(Atom(atoms[i]));
        }
        if (m_offered.isEmpty()) {
            finish({}, "no targets");
            return;
        }
        if (m_offered.contains(m_passwordHint))
            ask(Stage::SecretHint, m_passwordHint);
        else
            askForText();
        return;
    }
    case Stage::SecretHint:
        if (data == "secret") {
            ClipboardContent content;
            content.present = true;
            content.secret = true;
            finish(content, "secret");
            return;
        }
        askForText();
        return;
    case Stage::Text: {
        ClipboardContent content;
        content.present = true;
        content.hasText = true;
        content.text = m_target == XA_STRING ? QString::fromLatin1(data) : QString::fromUtf8(data);
        finish(content, "text");
        return;
    }
    }
}

void X11ClipboardReader::Session::askForText()
{
    // UTF-8 first; then Latin-1 STRING; then the plain MIME type, which
    // programs on this system write in UTF-8.
    for (Atom target : {m_utf8String, m_utf8Mime, Atom(XA_STRING), m_plainMime}) {
        if (m_offered.contains(target)) {
            ask(Stage::Text, target);
            return;
        }
    }
    ClipboardContent content;
    content.present = true;
    finish(content, "no text");
}

void X11ClipboardReader::Session::finish(ClipboardContent content, const char* what)
{
    if (m_reading)
        XDeleteProperty(m_display, m_window, m_property);
    m_reading = false;
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - m_changedAt).count();
    qCDebug(lcClipboardReader) << "read:" << what << "after" << ms << "ms";
    // Posted to the reader's thread; should the reader go first, Qt drops
    // the call with it.
    X11ClipboardReader* reader = m_reader;
    QMetaObject::invokeMethod(
        reader, [reader, content = std::move(content)]() mutable { reader->deliver(std::move(content)); },
        Qt::QueuedConnection);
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
    std::unique_ptr<X11ClipboardReader> reader(new X11ClipboardReader);
    reader->m_session = std::make_unique<Session>(display, eventBase, reader.get());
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

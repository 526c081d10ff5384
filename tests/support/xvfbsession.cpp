#include "xvfbsession.h"

#include "support/processrun.h"

#include <csignal>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

namespace {

bool displayNumberInUse(int number)
{
    return QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number))
        || QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(number));
}

// One panel along the top edge: an expanding gap, then the status tray, so
// that the tray's icons sit at the right end. The status tray hosts
// StatusNotifierItems (and XEmbed icons beside them).
constexpr char panelConfiguration[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-panel" version="1.0">
  <property name="configver" type="int" value="2"/>
  <property name="panels" type="array">
    <value type="int" value="1"/>
    <property name="panel-1" type="empty">
      <property name="position" type="string" value="p=6;x=0;y=0"/>
      <property name="length" type="uint" value="100"/>
      <property name="position-locked" type="bool" value="true"/>
      <property name="icon-size" type="uint" value="16"/>
      <property name="size" type="uint" value="26"/>
      <property name="plugin-ids" type="array">
        <value type="int" value="1"/>
        <value type="int" value="2"/>
      </property>
    </property>
  </property>
  <property name="plugins" type="empty">
    <property name="plugin-1" type="string" value="separator">
      <property name="expand" type="bool" value="true"/>
      <property name="style" type="uint" value="0"/>
    </property>
    <property name="plugin-2" type="string" value="systray">
      <property name="square-icons" type="bool" value="true"/>
    </property>
  </property>
</channel>
)";

const QString watcherService = QStringLiteral("org.kde.StatusNotifierWatcher");

} // namespace

XvfbSession::~XvfbSession()
{
    stop(m_clipboardOwner, false);
    stop(m_tray, false);
    // The panel saves nothing and ends its plugins when asked to end.
    stop(m_panel, true);
    stop(m_windowManager, false);
    stopSessionBus();
    // Xvfb removes its lock file and socket when it is asked to end.
    stop(m_server, true);
}

bool XvfbSession::available()
{
    return !QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty();
}

bool XvfbSession::startServerOnFreeDisplay()
{
    if (m_server || !available())
        return false;
    // Start high and at random, so that parallel tests rarely meet; a number
    // taken between the check and the start makes that server fail, and the
    // next number is tried.
    int number = 90 + QRandomGenerator::global()->bounded(400);
    bool started = false;
    for (int attempt = 0; attempt < 20 && !started; ++attempt, ++number) {
        if (!displayNumberInUse(number))
            started = startServer(number);
    }
    return started;
}

bool XvfbSession::start(bool withTray)
{
    if (!startServerOnFreeDisplay())
        return false;
    if (!withTray)
        return true;

    m_tray = new QProcess;
    m_tray->setProcessEnvironment(environment());
    m_tray->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_tray->setStandardOutputFile(QProcess::nullDevice());
    m_tray->start(QStringLiteral("trayer"),
                  {"--edge", "top", "--align", "right", "--widthtype", "request", "--height", "24",
                   "--SetDockType", "true"});
    if (!m_tray->waitForStarted(5000))
        return false;
    // trayer takes the tray selection while it builds its panel, before the
    // panel is mapped: a viewable panel means the tray is there.
    return waitUntil([this] {
        QByteArray info;
        return run(QStringLiteral("xwininfo"), {"-name", "panel"}, &info, 2000)
            && info.contains("IsViewable");
    }, 10000);
}

bool XvfbSession::startServer(int number)
{
    m_display = QStringLiteral(":%1").arg(number);
    m_server = new QProcess;
    m_server->setProcessChannelMode(QProcess::MergedChannels);
    // -noreset: the server does not reset itself whenever its last client
    // leaves (a probe like xdpyinfo), which briefly refuses new clients.
    m_server->start(QStringLiteral("Xvfb"),
                    {m_display, "-screen", "0", "1280x800x24", "-nolisten", "tcp", "-noreset"});
    if (m_server->waitForStarted(5000)) {
        bool exited = false;
        const bool answered = waitUntil([&] {
            // A server that found the number taken ends at once; another
            // server may answer on that number, but it is not ours.
            exited = m_server->waitForFinished(0) || m_server->state() == QProcess::NotRunning;
            return exited || run(QStringLiteral("xdpyinfo"), {}, nullptr, 2000);
        }, 10000);
        if (answered && !exited && !m_server->waitForFinished(0))
            return true;
    }
    stop(m_server, true);
    m_display.clear();
    return false;
}

bool XvfbSession::waitUntil(const std::function<bool()>& ready, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!ready()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(50);
    }
    return true;
}

void XvfbSession::stop(QProcess*& process, bool gently)
{
    if (!process)
        return;
    if (process->state() != QProcess::NotRunning) {
        if (gently) {
            process->terminate();
            if (!process->waitForFinished(3000)) {
                process->kill();
                process->waitForFinished(3000);
            }
        } else {
            process->kill();
            process->waitForFinished(3000);
        }
    }
    delete process;
    process = nullptr;
}

QProcessEnvironment XvfbSession::environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), m_display);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    if (m_home) {
        // The StatusNotifierItem desktop: private folders for every client.
        const QDir home(m_home->path());
        env.insert(QStringLiteral("HOME"), home.filePath(QStringLiteral("home")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("runtime")));
        // GTK would otherwise start the accessibility bus and its registry,
        // which outlive the session.
        env.insert(QStringLiteral("NO_AT_BRIDGE"), QStringLiteral("1"));
    }
    // Without a bus of this session's own, no session bus at all: neither the
    // user's (whose panel would show the icons of the programs under test)
    // nor one that D-Bus would launch for this display by itself.
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
               m_busAddress.isEmpty() ? QStringLiteral("unix:path=/nonexistent/snipperhold-test-bus") : m_busAddress);
    env.remove(QStringLiteral("SESSION_MANAGER"));
    return env;
}

bool XvfbSession::run(const QString& program, const QStringList& args, QByteArray* out, int timeoutMs)
{
    if (m_display.isEmpty())
        return false;
    QProcess process;
    process.setProcessEnvironment(environment());
    return processrun::toTheEnd(process, program, args, out, {}, timeoutMs);
}

bool XvfbSession::setClipboard(const QByteArray& text)
{
    if (m_display.isEmpty())
        return false;
    if (text.size() > maxClipboardBytes) {
        qWarning("setClipboard: %lld bytes is more than xclip can serve reliably here",
                 static_cast<long long>(text.size()));
        return false;
    }
    // The new owner takes the selection first; the old one then loses it and
    // ends by itself. Ending the old one first would leave the clipboard
    // without owner for a moment, which is a change of its own.
    QProcess* previous = m_clipboardOwner;
    m_clipboardOwner = new QProcess;
    m_clipboardOwner->setProcessEnvironment(environment());
    m_clipboardOwner->setStandardOutputFile(QProcess::nullDevice());
    // -quiet keeps xclip in the foreground, so that its pid is the owner's,
    // and makes it say when it has taken the selection.
    m_clipboardOwner->start(QStringLiteral("xclip"), {"-selection", "clipboard", "-i", "-quiet"});
    bool ok = m_clipboardOwner->waitForStarted(5000);
    if (ok) {
        m_clipboardOwner->write(text);
        // Written out here: no event loop runs while this waits.
        while (ok && m_clipboardOwner->bytesToWrite() > 0)
            ok = m_clipboardOwner->waitForBytesWritten(5000);
        m_clipboardOwner->closeWriteChannel();
    }
    if (ok) {
        QByteArray said;
        m_clipboardOwner->setReadChannel(QProcess::StandardError);
        ok = waitUntil([&] {
            m_clipboardOwner->waitForReadyRead(100);
            said += m_clipboardOwner->readAllStandardError();
            return said.contains("Waiting for selection") || m_clipboardOwner->state() != QProcess::Running;
        }, 10000);
        ok = ok && m_clipboardOwner->state() == QProcess::Running;
    }
    if (ok) {
        // Done when the old owner has lost the selection and the text reads
        // back. Each read is short: should it still reach the old owner, and
        // that is the calling process, it could not answer.
        ok = waitUntil([&] {
            const bool previousGone = !previous || previous->state() == QProcess::NotRunning
                || previous->waitForFinished(0);
            QByteArray current;
            return previousGone
                && run(QStringLiteral("xclip"), {"-selection", "clipboard", "-o"}, &current, 1000)
                && current == text;
        }, 10000);
    }
    if (previous) {
        if (!previous->waitForFinished(2000))
            previous->kill();
        stop(previous, false);
    }
    return ok;
}

QByteArray XvfbSession::clipboard()
{
    QByteArray text;
    run(QStringLiteral("xclip"), {"-selection", "clipboard", "-o"}, &text, 10000);
    return text;
}

bool XvfbSession::screenshot(const QString& pngPath)
{
    return run(QStringLiteral("import"), {"-window", "root", pngPath});
}

QRect XvfbSession::trayArea()
{
    if (!m_tray)
        return {};
    return windowGeometry({"-name", "panel"});
}

QRect XvfbSession::windowGeometry(const QStringList& xwininfoArgs)
{
    QByteArray info;
    if (!run(QStringLiteral("xwininfo"), xwininfoArgs, &info))
        return {};
    const auto field = [&](const char* label) {
        const QRegularExpression pattern(QStringLiteral("%1:\\s*(-?\\d+)").arg(QLatin1String(label)));
        const QRegularExpressionMatch match = pattern.match(QString::fromLocal8Bit(info));
        return match.hasMatch() ? match.captured(1).toInt() : 0;
    };
    return QRect(field("Absolute upper-left X"), field("Absolute upper-left Y"), field("Width"), field("Height"));
}

// ---- The StatusNotifierItem desktop ------------------------------------------

bool XvfbSession::statusNotifierDesktopAvailable()
{
    for (const char* program : {"dbus-daemon", "dbus-send", "openbox", "xfce4-panel", "xprop"}) {
        if (QStandardPaths::findExecutable(QLatin1String(program)).isEmpty())
            return false;
    }
    return available();
}

bool XvfbSession::startWithStatusNotifierHost()
{
    if (!statusNotifierDesktopAvailable() || !startServerOnFreeDisplay())
        return false;

    m_home = std::make_unique<QTemporaryDir>();
    if (!m_home->isValid())
        return false;
    const QDir home(m_home->path());
    const QString channels = QStringLiteral("config/xfce4/xfconf/xfce-perchannel-xml");
    for (const QString& folder : {QStringLiteral("home"), channels, QStringLiteral("data"),
                                  QStringLiteral("cache"), QStringLiteral("runtime")}) {
        if (!home.mkpath(folder))
            return false;
    }
    QFile::setPermissions(home.filePath(QStringLiteral("runtime")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile config(home.filePath(channels + QStringLiteral("/xfce4-panel.xml")));
    if (!config.open(QIODevice::WriteOnly) || config.write(panelConfiguration) < 0)
        return false;
    config.close();

    // The panel's settings daemon (xfconfd) is started by the bus when the
    // panel first asks for it, with the bus's environment: the bus gets the
    // private folders too.
    if (!startSessionBus())
        return false;

    if (!startInSession(m_windowManager, QStringLiteral("openbox"), {}))
        return false;
    if (!waitUntil([this] {
            QByteArray out;
            return run(QStringLiteral("xprop"), {"-root", "_NET_SUPPORTING_WM_CHECK"}, &out, 2000)
                && out.contains("window id");
        }, 10000))
        return false;

    // No session manager runs here.
    if (!startInSession(m_panel, QStringLiteral("xfce4-panel"), {"--sm-client-disable"}))
        return false;
    // The status tray registers the watcher, then itself as its host; and
    // the panel must be on the screen for clicks to reach it.
    return waitUntil([this] {
        QByteArray out;
        return run(QStringLiteral("dbus-send"),
                   {"--session", "--print-reply", "--dest=" + watcherService, "/StatusNotifierWatcher",
                    "org.freedesktop.DBus.Properties.Get", "string:" + watcherService,
                    "string:IsStatusNotifierHostRegistered"},
                   &out, 2000)
            && out.contains("boolean true") && !statusIconCentre().isNull();
    }, 15000);
}

bool XvfbSession::startSessionBus()
{
    m_bus = new QProcess;
    QProcessEnvironment env = environment(); // the private folders
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    m_bus->setProcessEnvironment(env);
    // The daemon and the services it starts report their routine (raising
    // the file limit, activations, the exit at the bus's end) on this.
    m_bus->setStandardErrorFile(QProcess::nullDevice());
    // --nofork keeps the daemon this process's child, ended by its id.
    m_bus->start(QStringLiteral("dbus-daemon"), {"--session", "--nofork", "--print-address=1"});
    if (!m_bus->waitForStarted(5000))
        return false;
    QByteArray said;
    waitUntil([&] {
        m_bus->waitForReadyRead(100);
        said += m_bus->readAllStandardOutput();
        return said.contains('\n') || m_bus->state() != QProcess::Running;
    }, 10000);
    m_busAddress = QString::fromLocal8Bit(said.left(said.indexOf('\n'))).trimmed();
    return !m_busAddress.isEmpty() && m_bus->state() == QProcess::Running;
}

bool XvfbSession::startInSession(QProcess*& process, const QString& program, const QStringList& args)
{
    process = new QProcess;
    process->setProcessEnvironment(environment());
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->setStandardOutputFile(QProcess::nullDevice());
    process->start(program, args);
    return process->waitForStarted(5000);
}

void XvfbSession::stopSessionBus()
{
    if (m_bus && m_bus->state() == QProcess::Running) {
        // Services the bus started on request (the panel's settings daemon)
        // are not children of this process: they are ended by the ids the
        // bus reports for them, before the bus itself.
        QByteArray names;
        run(QStringLiteral("dbus-send"),
            {"--session", "--print-reply", "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
             "org.freedesktop.DBus.ListNames"},
            &names, 3000);
        const QRegularExpression uniqueName(QStringLiteral("string \"(:[0-9.]+)\""));
        QList<qint64> peers;
        for (auto it = uniqueName.globalMatch(QString::fromLatin1(names)); it.hasNext();) {
            QByteArray reply;
            if (run(QStringLiteral("dbus-send"),
                    {"--session", "--print-reply", "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
                     "org.freedesktop.DBus.GetConnectionUnixProcessID", "string:" + it.next().captured(1)},
                    &reply, 3000)) {
                const QRegularExpressionMatch pid
                    = QRegularExpression(QStringLiteral("uint32 (\\d+)")).match(QString::fromLatin1(reply));
                if (pid.hasMatch())
                    peers << pid.captured(1).toLongLong();
            }
        }
        for (const qint64 pid : peers) {
            if (pid > 1 && pid != m_bus->processId())
                ::kill(pid_t(pid), SIGTERM);
        }
    }
    stop(m_bus, true);
    m_busAddress.clear();
}

QStringList XvfbSession::statusNotifierItems()
{
    QByteArray out;
    if (m_busAddress.isEmpty()
        || !run(QStringLiteral("dbus-send"),
                {"--session", "--print-reply", "--dest=" + watcherService, "/StatusNotifierWatcher",
                 "org.freedesktop.DBus.Properties.Get", "string:" + watcherService,
                 "string:RegisteredStatusNotifierItems"},
                &out))
        return {};
    QStringList items;
    const QRegularExpression item(QStringLiteral("string \"([^\"]+)\""));
    for (auto it = item.globalMatch(QString::fromUtf8(out)); it.hasNext();)
        items << it.next().captured(1);
    return items;
}

QPoint XvfbSession::statusIconCentre()
{
    if (!m_panel)
        return {};
    // The panel's bar is its widest window; the tray's square icons start at
    // its right end.
    QByteArray ids;
    if (!run(QStringLiteral("xdotool"), {"search", "--onlyvisible", "--class", "xfce4-panel"}, &ids))
        return {};
    QRect bar;
    for (const QByteArray& id : ids.trimmed().split('\n')) {
        const QRect geometry = windowGeometry({"-id", QString::fromLatin1(id)});
        if (geometry.width() > bar.width())
            bar = geometry;
    }
    if (bar.width() < bar.height() || bar.height() <= 0)
        return {};
    return QPoint(bar.right() - bar.height() / 2, bar.center().y());
}

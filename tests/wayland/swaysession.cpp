#include "swaysession.h"

#include "support/processrun.h"

#include <functional>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <pwd.h>
#include <unistd.h>

namespace {

// The unprivileged user that runs the session when the test runs as root.
constexpr const char* sessionUser = "snipperhold-sway";

// The first window in sway's tree (depth first) for which `match` holds.
QJsonObject findWindow(const QJsonObject& node, const std::function<bool(const QJsonObject&)>& match)
{
    if (match(node))
        return node;
    for (const char* children : {"nodes", "floating_nodes"}) {
        for (const QJsonValue& child : node.value(QLatin1String(children)).toArray()) {
            const QJsonObject found = findWindow(child.toObject(), match);
            if (!found.isEmpty())
                return found;
        }
    }
    return {};
}

QString windowName(const QJsonObject& node)
{
    const QString appId = node.value(QStringLiteral("app_id")).toString();
    if (!appId.isEmpty())
        return appId;
    return node.value(QStringLiteral("window_properties")).toObject().value(QStringLiteral("class")).toString();
}

} // namespace

SwaySession::SwaySession() = default;

SwaySession::~SwaySession()
{
    for (auto it = m_launched.rbegin(); it != m_launched.rend(); ++it)
        end(*it);
    // XWayland ends with sway, which ends its connection.
    end(m_sway);
}

void SwaySession::end(QProcess* process)
{
    if (!process)
        return;
    if (process->state() != QProcess::NotRunning) {
        process->terminate();
        if (!process->waitForFinished(3000)) {
            process->kill();
            process->waitForFinished(3000);
        }
    }
    delete process;
}

void SwaySession::endStrays(const QByteArray& name)
{
    const QByteArray ours = "XDG_RUNTIME_DIR=" + QFile::encodeName(runtimeDir());
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& pid : pids) {
        bool isNumber = false;
        const pid_t id = pid_t(pid.toInt(&isNumber));
        if (!isNumber)
            continue;
        QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
        if (!comm.open(QIODevice::ReadOnly) || comm.readAll().trimmed() != name)
            continue;
        QFile environment(QStringLiteral("/proc/%1/environ").arg(pid));
        if (environment.open(QIODevice::ReadOnly) && environment.readAll().split('\0').contains(ours))
            ::kill(id, SIGKILL);
    }
}

void SwaySession::endCompositor()
{
    end(m_sway);
    m_sway = nullptr;
}

QStringList SwaySession::missingPrograms()
{
    QStringList missing;
    for (const char* program : {"sway", "swaymsg", "Xwayland", "foot", "wl-copy", "wl-paste", "xclip", "xprop"})
        if (QStandardPaths::findExecutable(QLatin1String(program)).isEmpty())
            missing << QLatin1String(program);
    return missing;
}

void SwaySession::runAsSessionUser(QProcess& process) const
{
    process.setProcessEnvironment(environment());
    process.setWorkingDirectory(runtimeDir());
    if (m_uid < 0)
        return;
    const uid_t uid = uid_t(m_uid);
    const gid_t gid = gid_t(m_gid);
    // In the child, between fork and exec: calls safe there only.
    process.setChildProcessModifier([uid, gid] {
        if (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0)
            _exit(126);
    });
}

QString SwaySession::reachable(const QString& path)
{
    if (!prepare() || m_uid < 0 || !QDir::isAbsolutePath(path))
        return path;
    // The session's user is a system user of its own: it owns nothing on the
    // way and is in none of its groups, so only the bits for others count.
    const auto openToOthers = [](const QString& at, mode_t bits) {
        struct stat info {};
        return stat(QFile::encodeName(at).constData(), &info) == 0 && (info.st_mode & bits) == bits;
    };
    bool open = openToOthers(path, S_IROTH | S_IXOTH);
    for (QDir dir = QFileInfo(path).absoluteDir(); open && !dir.isRoot(); dir.cdUp())
        open = openToOthers(dir.path(), S_IXOTH);
    if (open)
        return path;
    const QString copy = runtimeDir() + QStringLiteral("/bin/") + QFileInfo(path).fileName();
    if (!QFile::exists(copy)) {
        QDir(runtimeDir()).mkpath(QStringLiteral("bin"));
        if (!QFile::copy(path, copy))
            qWarning("SwaySession: cannot copy %s for the session's user", qPrintable(path));
        QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther
                                        | QFileDevice::ExeOther);
        chmod(QFile::encodeName(runtimeDir() + QStringLiteral("/bin")).constData(), 0755);
    }
    return copy;
}

bool SwaySession::giveToSessionUser(const QString& path) const
{
    return m_uid < 0 || chown(QFile::encodeName(path).constData(), uid_t(m_uid), gid_t(m_gid)) == 0;
}

QString SwaySession::runtimeDir() const
{
    return m_runtime ? m_runtime->path() : QString();
}

QProcessEnvironment SwaySession::environment() const
{
    QProcessEnvironment env;
    env.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH", QStringLiteral("/usr/bin:/bin")));
    env.insert(QStringLiteral("HOME"), runtimeDir());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), runtimeDir() + QStringLiteral("/config"));
    env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    env.insert(QStringLiteral("USER"), m_uid >= 0 ? QLatin1String(sessionUser) : qEnvironmentVariable("USER"));
    if (!m_waylandSocket.isEmpty())
        env.insert(QStringLiteral("WAYLAND_DISPLAY"), m_waylandSocket);
    if (!m_x11Display.isEmpty())
        env.insert(QStringLiteral("DISPLAY"), m_x11Display);
    if (!m_swaySocket.isEmpty())
        env.insert(QStringLiteral("SWAYSOCK"), m_swaySocket);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // No session bus: an address that leads nowhere keeps D-Bus clients from
    // starting one of their own on the X display (dbus-launch --autolaunch).
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=%1/no-bus").arg(runtimeDir()));
    return env;
}

bool SwaySession::prepare()
{
    if (m_runtime)
        return m_runtime->isValid();
    if (geteuid() == 0) {
        if (!getpwnam(sessionUser)) {
            QProcess::execute(QStringLiteral("useradd"),
                              {QStringLiteral("--system"), QStringLiteral("--no-create-home"),
                               QStringLiteral("--home-dir"), QStringLiteral("/nonexistent"),
                               QStringLiteral("--shell"), QStringLiteral("/usr/sbin/nologin"),
                               QLatin1String(sessionUser)});
        }
        const passwd* user = getpwnam(sessionUser);
        if (!user) {
            qWarning("SwaySession: no user %s to run sway as", sessionUser);
            return false;
        }
        m_uid = int(user->pw_uid);
        m_gid = int(user->pw_gid);
    }
    m_runtime = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/snipperhold-sway-XXXXXX"));
    if (!m_runtime->isValid())
        return false;
    return true;
}

bool SwaySession::start(const QStringList& extraConfig)
{
    if (!prepare())
        return false;
    QDir(runtimeDir()).mkpath(QStringLiteral("config"));
    const QString config = runtimeDir() + QStringLiteral("/sway.config");
    {
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        QStringList lines = {QStringLiteral("xwayland enable"),
                             QStringLiteral("output HEADLESS-1 resolution 1280x800"),
                             // The displays the session's programs get, for the test.
                             QStringLiteral("exec env > $XDG_RUNTIME_DIR/session-env")};
        lines += extraConfig;
        file.write(lines.join(QLatin1Char('\n')).toUtf8() + '\n');
    }
    if (m_uid >= 0) {
        // The runtime folder is the session user's, and only theirs.
        for (const QString& path : {runtimeDir(), runtimeDir() + QStringLiteral("/config"), config})
            if (chown(QFile::encodeName(path).constData(), uid_t(m_uid), gid_t(m_gid)) != 0)
                return false;
    }

    m_sway = new QProcess;
    runAsSessionUser(*m_sway);
    QProcessEnvironment env = environment();
    env.insert(QStringLiteral("WLR_BACKENDS"), QStringLiteral("headless"));
    env.insert(QStringLiteral("WLR_LIBINPUT_NO_DEVICES"), QStringLiteral("1"));
    env.insert(QStringLiteral("WLR_RENDERER"), QStringLiteral("pixman"));
    m_sway->setProcessEnvironment(env);
    m_sway->setStandardOutputFile(runtimeDir() + QStringLiteral("/sway.log"));
    m_sway->setStandardErrorFile(runtimeDir() + QStringLiteral("/sway.log"));
    m_sway->start(QStringLiteral("sway"), {QStringLiteral("-c"), config});

    const QString envFile = runtimeDir() + QStringLiteral("/session-env");
    if (!waitUntil([&] { return QFile(envFile).size() > 0; }, 10000)) {
        qWarning("SwaySession: sway did not start");
        return false;
    }
    QTest::qWait(50);
    QFile file(envFile);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QString text = QString::fromLocal8Bit(line);
        if (text.startsWith(QLatin1String("WAYLAND_DISPLAY=")))
            m_waylandSocket = runtimeDir() + QLatin1Char('/') + text.section(QLatin1Char('='), 1);
        else if (text.startsWith(QLatin1String("DISPLAY=")))
            m_x11Display = text.section(QLatin1Char('='), 1);
        else if (text.startsWith(QLatin1String("SWAYSOCK=")))
            m_swaySocket = text.section(QLatin1Char('='), 1);
    }
    if (m_waylandSocket.isEmpty() || m_x11Display.isEmpty() || m_swaySocket.isEmpty())
        return false;
    // XWayland starts on the first X client: this one waits for it.
    return waitUntil([&] { return run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("-len"), QStringLiteral("0")}); },
                     10000);
}

bool SwaySession::waitUntil(const std::function<bool()>& ready, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!ready()) {
        if (timer.elapsed() > timeoutMs || (m_sway && m_sway->state() == QProcess::NotRunning))
            return false;
        QTest::qWait(50);
    }
    return true;
}

QProcess* SwaySession::launch(const QString& program, const QStringList& args, const QString& errorFile)
{
    auto* process = new QProcess;
    runAsSessionUser(*process);
    if (errorFile.isEmpty())
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    else
        process->setStandardErrorFile(errorFile);
    process->start(reachable(program), args);
    m_launched.push_back(process);
    return process;
}

bool SwaySession::run(const QString& program, const QStringList& args, QByteArray* out, const QByteArray& input,
                      int timeoutMs)
{
    QProcess process;
    runAsSessionUser(process);
    return processrun::toTheEnd(process, reachable(program), args, out, input, timeoutMs);
}

bool SwaySession::swaymsg(const QStringList& args, QByteArray* out)
{
    return run(QStringLiteral("swaymsg"), QStringList{QStringLiteral("-s"), m_swaySocket} + args, out);
}

QString SwaySession::focusedWindow()
{
    QByteArray tree;
    if (!swaymsg({QStringLiteral("-t"), QStringLiteral("get_tree")}, &tree))
        return {};
    const QJsonObject focused = findWindow(QJsonDocument::fromJson(tree).object(), [](const QJsonObject& node) {
        return node.value(QStringLiteral("focused")).toBool();
    });
    return windowName(focused);
}

bool SwaySession::waitForWindow(const QString& name, int timeoutMs)
{
    return waitUntil(
        [&] {
            QByteArray tree;
            if (!swaymsg({QStringLiteral("-t"), QStringLiteral("get_tree")}, &tree))
                return false;
            return !findWindow(QJsonDocument::fromJson(tree).object(), [&](const QJsonObject& node) {
                        return windowName(node) == name;
                    }).isEmpty();
        },
        timeoutMs);
}

bool SwaySession::focusWindow(const QString& name)
{
    // app_id for Wayland windows, class for X11 ones; one of the two matches.
    swaymsg({QStringLiteral("[app_id=\"^%1$\"] focus").arg(name)});
    swaymsg({QStringLiteral("[class=\"^%1$\"] focus").arg(name)});
    return waitUntil([&] { return focusedWindow() == name; }, 5000);
}

bool SwaySession::screenshot(const QString& pngPath)
{
    QByteArray png;
    if (!run(QStringLiteral("grim"), {QStringLiteral("-")}, &png) || png.isEmpty())
        return false;
    QFile file(pngPath);
    return file.open(QIODevice::WriteOnly) && file.write(png) == png.size();
}

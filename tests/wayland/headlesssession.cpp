/*
 * Runs a compositor and its client programs as child processes around one temporary runtime
 * folder, switching them to an unprivileged user when the test is root. prepare() settles the user
 * and the folder first, since runtimeDir() is empty until then. startCompositor() next reads the
 * displays from the file at envFile() into members, and environment() passes them to the programs
 * started later. Programs from launch() are remembered and ended by the destructor, while detached
 * ones are recognised by the runtime folder in their environment.
 */
#include "headlesssession.h"

#include "support/processrun.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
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

} // namespace

HeadlessSession::HeadlessSession() = default;

HeadlessSession::~HeadlessSession()
{
    // Newest first, and before the compositor, so that clients get their SIGTERM while their
    // display still exists. The runtime folder outlives this whole body, because members are
    // destroyed after it; endStrays() needs its path.
    for (auto it = m_launched.rbegin(); it != m_launched.rend(); ++it)
        end(*it);
    // XWayland ends with the compositor, which ends its connection.
    endCompositor();
    // Whatever else the session's programs started apart from themselves
    // (a session bus, an input method's server).
    endStrays({});
}

// Asks with SIGTERM, then forces with SIGKILL after 3 s, so one stubborn process can hold the
// caller for about 6 s. It also deletes the object: the caller must drop its pointer.
void HeadlessSession::end(QProcess* process)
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

void HeadlessSession::endStrays(const QByteArray& name)
{
    // Compared below as one whole entry of the environment, so a folder whose path merely begins
    // with ours does not match.
    const QByteArray ours = "XDG_RUNTIME_DIR=" + QFile::encodeName(runtimeDir());
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& pid : pids) {
        bool isNumber = false;
        // /proc also holds folders such as "sys" and "bus"; only names that are numbers are
        // processes.
        const pid_t id = pid_t(pid.toInt(&isNumber));
        if (!isNumber)
            continue;
        QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
        // The kernel ends comm with a newline, hence trimmed(), and cuts names to 15 characters,
        // so a longer `name` never matches.
        if (!name.isEmpty() && (!comm.open(QIODevice::ReadOnly) || comm.readAll().trimmed() != name))
            continue;
        QFile environment(QStringLiteral("/proc/%1/environ").arg(pid));
        // Entries in environ are separated by NUL bytes. A process that has gone meanwhile, or
        // whose environment cannot be read, is passed over.
        if (environment.open(QIODevice::ReadOnly) && environment.readAll().split('\0').contains(ours))
            ::kill(id, SIGKILL);
    }
}

void HeadlessSession::endCompositor()
{
    end(m_compositor);
    // Lets the destructor call this again after a test did, without a double delete, and turns off
    // the check in waitUntil() for a compositor that has exited.
    m_compositor = nullptr;
    // Started through a launcher (dbus-run-session), it outlives it.
    if (!m_compositorName.isEmpty() && m_runtime)
        endStrays(m_compositorName);
}

// Must be called before the process starts, and after prepare(), which sets the folder and the ids
// used here.
void HeadlessSession::runAsSessionUser(QProcess& process) const
{
    process.setProcessEnvironment(environment());
    process.setWorkingDirectory(runtimeDir());
    if (m_uid < 0)
        return;
    const uid_t uid = uid_t(m_uid);
    const gid_t gid = gid_t(m_gid);
    // In the child, between fork and exec: calls safe there only.
    process.setChildProcessModifier([uid, gid] {
        // The order matters: once setuid() has given up root, the groups could no longer be
        // changed. If any step fails the child exits with 126 rather than run the program with
        // root's rights.
        if (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0)
            _exit(126);
    });
}

// A bare name such as "xprop" comes back unchanged and is left to the PATH search. For
// /root/build/app with /root at mode 0700, the file and /root/build may pass, but /root lacks the
// execute bit for others, so the result is bin/app in the runtime folder.
QString HeadlessSession::reachable(const QString& path)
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
    // Passing through a folder takes only its execute bit, not read. The loop stops before "/"
    // itself.
    for (QDir dir = QFileInfo(path).absoluteDir(); open && !dir.isRoot(); dir.cdUp())
        open = openToOthers(dir.path(), S_IXOTH);
    if (open)
        return path;
    // Made once per session; later calls find it again by its file name.
    const QString copy = runtimeDir() + QStringLiteral("/bin/") + QFileInfo(path).fileName();
    if (!QFile::exists(copy)) {
        QDir(runtimeDir()).mkpath(QStringLiteral("bin"));
        if (!QFile::copy(path, copy))
            qWarning("HeadlessSession: cannot copy %s for the session's user", qPrintable(path));
        // QFile::copy() carries over the source's permissions, which may be the very reason for
        // the copy. The copy belongs to the test's user, so the session's user depends on the bits
        // for others.
        QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther
                                        | QFileDevice::ExeOther);
        // mkpath() obeys the umask, which could leave the folder closed to others; chmod() does
        // not.
        chmod(QFile::encodeName(runtimeDir() + QStringLiteral("/bin")).constData(), 0755);
    }
    return copy;
}

// Changes only `path` itself, not what is inside or above it, so each new folder level has to be
// handed over separately. Without a separate user it does nothing and succeeds.
bool HeadlessSession::giveToSessionUser(const QString& path) const
{
    return m_uid < 0 || chown(QFile::encodeName(path).constData(), uid_t(m_uid), gid_t(m_gid)) == 0;
}

QString HeadlessSession::runtimeDir() const
{
    return m_runtime ? m_runtime->path() : QString();
}

QString HeadlessSession::envFile() const
{
    return runtimeDir() + QStringLiteral("/session-env");
}

// Built from nothing, so of the test's own environment only PATH and, without a separate user,
// USER get through. The displays are left out until startCompositor() has learned them.
QProcessEnvironment HeadlessSession::environment() const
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
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // Without a session bus of the compositor's, an address that leads
    // nowhere keeps D-Bus clients from starting one of their own on the X
    // display (dbus-launch --autolaunch).
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=%1/no-bus").arg(runtimeDir()));
    // Comes last so that a session bus address reported by the compositor replaces the placeholder
    // above.
    env.insert(m_compositorVariables);
    return env;
}

bool HeadlessSession::prepare()
{
    // A folder that exists marks the work as done, so later calls from start(), startCompositor()
    // and reachable() are cheap.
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
        // Looked up again because this, not useradd's exit code, decides whether the user exists.
        // The result points to storage that getpwnam() reuses, so the ids are copied out at once.
        const passwd* user = getpwnam(sessionUser);
        if (!user) {
            qWarning("HeadlessSession: no user %s to run the compositor as", sessionUser);
            return false;
        }
        m_uid = int(user->pw_uid);
        m_gid = int(user->pw_gid);
    }
    m_runtime = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/snipperhold-wayland-XXXXXX"));
    if (!m_runtime->isValid())
        return false;
    QDir(runtimeDir()).mkpath(QStringLiteral("config"));
    // The runtime folder is the session user's, and only theirs.
    for (const QString& path : {runtimeDir(), runtimeDir() + QStringLiteral("/config")})
        if (!giveToSessionUser(path))
            return false;
    return true;
}

bool HeadlessSession::startCompositor(const QString& program, const QStringList& args,
                                      const QProcessEnvironment& variables, const QString& logName,
                                      const QStringList& wanted, const QByteArray& compositorName)
{
    if (!prepare())
        return false;
    m_compositorName = compositorName;
    m_compositor = new QProcess;
    runAsSessionUser(*m_compositor);
    QProcessEnvironment env = environment();
    // Added after the session's values so that the compositor's win: KWin gets "offscreen" here
    // while its clients keep "xcb".
    env.insert(variables);
    m_compositor->setProcessEnvironment(env);
    m_compositor->setStandardOutputFile(runtimeDir() + QLatin1Char('/') + logName);
    m_compositor->setStandardErrorFile(runtimeDir() + QLatin1Char('/') + logName);
    m_compositor->start(program, args);

    // Tests the size, not existence, because the shell's redirection creates the file before env
    // writes to it.
    if (!waitUntil([&] { return QFile(envFile()).size() > 0; }, 15000)) {
        qWarning("HeadlessSession: %s did not start", qPrintable(program));
        return false;
    }
    // The file may be non-empty but still being written; this gives the writer a moment to finish.
    QTest::qWait(50);
    QFile file(envFile());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QString text = QString::fromLocal8Bit(line);
        const QString name = text.section(QLatin1Char('='), 0, 0);
        // Takes everything after the first "=", so a value like "unix:path=/tmp/bus" keeps its
        // own.
        const QString value = text.section(QLatin1Char('='), 1);
        if (name == QLatin1String("WAYLAND_DISPLAY"))
            m_waylandSocket = QDir::isAbsolutePath(value) ? value : runtimeDir() + QLatin1Char('/') + value;
        else if (name == QLatin1String("DISPLAY"))
            m_x11Display = value;
        else if (wanted.contains(name))
            m_compositorVariables.insert(name, value);
    }
    // Counts distinct names, so `wanted` must list each variable once and must not include the two
    // displays, which are taken by the branches above.
    if (m_waylandSocket.isEmpty() || m_x11Display.isEmpty() || m_compositorVariables.keys().size() != wanted.size())
        return false;
    // XWayland starts on the first X client: this one waits for it.
    return waitUntil([&] { return run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("-len"), QStringLiteral("0")}); },
                     15000);
}

// `ready` is tried before the clock or the compositor is checked, so it runs at least once. Its
// own running time is not cut short, and the wait can exceed `timeoutMs` by that much.
bool HeadlessSession::waitUntil(const std::function<bool()>& ready, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!ready()) {
        if (timer.elapsed() > timeoutMs || (m_compositor && m_compositor->state() == QProcess::NotRunning))
            return false;
        // Runs the event loop as well as pausing, which is how QProcess notices that the
        // compositor has exited.
        QTest::qWait(50);
    }
    return true;
}

// Returns without waiting for the program to start. The session keeps ownership: a test may
// terminate the process but must not delete it, as the destructor does.
QProcess* HeadlessSession::launch(const QString& program, const QStringList& args, const QString& errorFile)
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

// The process is local to the call and never joins m_launched.
bool HeadlessSession::run(const QString& program, const QStringList& args, QByteArray* out, const QByteArray& input,
                          int timeoutMs)
{
    QProcess process;
    runAsSessionUser(process);
    return processrun::toTheEnd(process, reachable(program), args, out, input, timeoutMs);
}

#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

class QTemporaryDir;

// A private, headless Wayland compositor with XWayland, for one test; the
// compositor itself comes from the subclass (SwaySession, KwinSession).
// Compositors refuse to run as root or lose privileges there: run by root,
// the session runs the compositor and every program it starts as an
// unprivileged user of its own, created on first use. The session's runtime
// folder (XDG_RUNTIME_DIR, also HOME) is a new temporary folder, so its
// sockets never meet anyone's desktop; XWayland picks a free display. Every
// process it starts is ended by its id when it goes.
class HeadlessSession {
public:
    HeadlessSession();
    virtual ~HeadlessSession();
    HeadlessSession(const HeadlessSession&) = delete;
    HeadlessSession& operator=(const HeadlessSession&) = delete;

    // The Wayland socket's full path, and the X display (":N").
    QString waylandSocket() const { return m_waylandSocket; }
    QString x11Display() const { return m_x11Display; }
    // The session user's environment: runtime folder, both displays, the
    // compositor's own variables, Qt on xcb.
    QProcessEnvironment environment() const;

    // Starts `program` as the session's user; it runs until the session ends
    // unless the test ends it first. Standard error goes to the test's, or
    // to `errorFile`.
    QProcess* launch(const QString& program, const QStringList& args, const QString& errorFile = {});
    // Runs a command as the session's user and waits for it; true when it
    // exited with 0. `input` goes to its standard input.
    bool run(const QString& program, const QStringList& args, QByteArray* out = nullptr,
             const QByteArray& input = {}, int timeoutMs = 10000);
    // Ends the compositor (and with it XWayland), as a crash or a log-out
    // does; the programs it ran stay until the session ends.
    void endCompositor();
    // Ends the processes named `name` (as /proc/PID/comm has it; any name
    // when empty) that run in this session (its runtime folder in their
    // environment), such as a server that a program of the session started
    // apart from itself; anyone else's are left alone.
    void endStrays(const QByteArray& name);
    // The folder the session's user owns (HOME and XDG_RUNTIME_DIR).
    QString runtimeDir() const;
    // Makes a file or folder that the test wrote in the runtime folder the
    // session user's, as their programs' own files are.
    bool giveToSessionUser(const QString& path) const;
    // A path to the program at `path` that the session's user can run: the
    // path itself, or a copy in the runtime folder when a folder on the way
    // (a build tree under /root) is closed to other users. launch() and run()
    // use it for the program they start.
    QString reachable(const QString& path);

protected:
    // The session's user (made on first use when the tests run as root) and
    // the runtime folder; once.
    bool prepare();
    // Starts the compositor, `program` with `args` and `variables` added to
    // the session's environment, its output in `logName` in the runtime
    // folder; `compositorName` is the compositor's process name when
    // `program` only launches it. The compositor runs a command that writes its environment to
    // `envFile()`; this waits for that, takes the displays and the
    // variables named in `wanted` from it, then waits until XWayland answers.
    bool startCompositor(const QString& program, const QStringList& args, const QProcessEnvironment& variables,
                         const QString& logName, const QStringList& wanted, const QByteArray& compositorName = {});
    QString envFile() const;
    bool waitUntil(const std::function<bool()>& ready, int timeoutMs);

private:
    void runAsSessionUser(QProcess& process) const;
    void end(QProcess* process);

    std::unique_ptr<QTemporaryDir> m_runtime;
    QProcess* m_compositor = nullptr;
    QByteArray m_compositorName;
    std::vector<QProcess*> m_launched;
    QString m_waylandSocket;
    QString m_x11Display;
    // What the compositor sets for its programs besides the displays
    // (SWAYSOCK, the session bus).
    QProcessEnvironment m_compositorVariables;
    // The user the session runs as; -1: the test's own.
    int m_uid = -1;
    int m_gid = -1;
};

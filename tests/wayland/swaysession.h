#pragma once

#include <memory>
#include <vector>

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

class QTemporaryDir;

// A private, headless sway (wlroots' headless back end, the pixman renderer,
// no input devices) with XWayland, for one test. sway refuses to run as
// root: run by root, the session runs sway and every program it starts as
// an unprivileged user of its own, created on first use. The session's
// runtime folder (XDG_RUNTIME_DIR, also HOME) is a new temporary folder, so
// its sockets never meet anyone's desktop; XWayland picks a free display.
// Every process it starts is ended by its id when it goes.
class SwaySession {
public:
    SwaySession();
    ~SwaySession();
    SwaySession(const SwaySession&) = delete;
    SwaySession& operator=(const SwaySession&) = delete;

    // The programs the session needs that this machine lacks; empty when none.
    static QStringList missingPrograms();

    // Starts sway with `extraConfig` lines added to its configuration and
    // waits until it, and XWayland, answer.
    bool start(const QStringList& extraConfig = {});

    // The Wayland socket's full path, and the X display (":N").
    QString waylandSocket() const { return m_waylandSocket; }
    QString x11Display() const { return m_x11Display; }
    // The session user's environment: runtime folder, both displays, Qt on xcb.
    QProcessEnvironment environment() const;

    // Starts `program` as the session's user; it runs until the session ends
    // unless the test ends it first. Standard error goes to the test's, or
    // to `errorFile`.
    QProcess* launch(const QString& program, const QStringList& args, const QString& errorFile = {});
    // Runs a command as the session's user and waits for it; true when it
    // exited with 0. `input` goes to its standard input.
    bool run(const QString& program, const QStringList& args, QByteArray* out = nullptr,
             const QByteArray& input = {}, int timeoutMs = 10000);
    // A sway IPC command (swaymsg); its JSON answer in `out`.
    bool swaymsg(const QStringList& args, QByteArray* out = nullptr);
    // The focused window's app_id (Wayland) or class (X11); empty when none.
    QString focusedWindow();
    // Waits until a window with that app_id or class exists.
    bool waitForWindow(const QString& name, int timeoutMs = 10000);
    bool focusWindow(const QString& name);
    // A PNG of the output.
    bool screenshot(const QString& pngPath);
    // Ends sway (and with it XWayland), as a crash or a log-out does; the
    // programs it ran stay until the session ends.
    void endCompositor();
    // Ends the processes named `name` (as /proc/PID/comm has it) that run
    // in this session (its runtime folder in their environment), such as a
    // server that a program of the session started apart from itself;
    // anyone else's are left alone.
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

private:
    // The session's user (made on first use when the tests run as root) and
    // the runtime folder; once.
    bool prepare();
    void runAsSessionUser(QProcess& process) const;
    bool waitUntil(const std::function<bool()>& ready, int timeoutMs);
    void end(QProcess* process);

    std::unique_ptr<QTemporaryDir> m_runtime;
    QProcess* m_sway = nullptr;
    std::vector<QProcess*> m_launched;
    QString m_waylandSocket;
    QString m_x11Display;
    QString m_swaySocket;
    // The user the session runs as; -1: the test's own.
    int m_uid = -1;
    int m_gid = -1;
};

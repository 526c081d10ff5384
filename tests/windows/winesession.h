#pragma once

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include "xvfbsession.h"

// Windows programs under Wine on a private X server: a Wine prefix of the
// test's own, whose programs all run in one Wine virtual desktop (with its own
// taskbar and notification area) filling the top left of the screen. Every
// program it starts writes its standard output and error to a file of its
// own. At the end the prefix's Wine server is told to end, which ends every
// program of the prefix and nothing else.
class WineSession {
public:
    static constexpr int desktopWidth = 1024;
    static constexpr int desktopHeight = 700;

    explicit WineSession(XvfbSession& x) : m_x(x) {}
    ~WineSession() { shutDown(); }

    QString prefix() const { return m_dir.filePath(QStringLiteral("prefix")); }
    QString file(const QString& name) const { return m_dir.filePath(name); }

    // Makes the prefix: every program in the virtual desktop; Qt's output on
    // stderr with the program's diagnostic logging on (Wine does not pass
    // QT_* variables from the Unix environment: they go to the registry).
    bool prepare()
    {
        return m_dir.isValid()
            && wine({"reg", "add", "HKCU\\Software\\Wine\\Explorer", "/v", "Desktop", "/d", "Default", "/f"}, 60000)
            && wine({"reg", "add", "HKCU\\Software\\Wine\\Explorer\\Desktops", "/v", "Default", "/d",
                     QStringLiteral("%1x%2").arg(desktopWidth).arg(desktopHeight), "/f"})
            && wine({"reg", "add", "HKCU\\Environment", "/v", "QT_LOGGING_RULES", "/d", "snipperhold.*.debug=true", "/f"})
            // The desktop process that the registry commands started holds
            // the desktop as it was before: the settings hold once it ends.
            && wineServer("-w");
    }

    // Runs the prefix's Wine server with `option` (-w: waits until it ends,
    // -k: ends the prefix's programs and the server).
    bool wineServer(const QString& option)
    {
        QProcess server;
        server.setProcessEnvironment(environment());
        server.start(QStringLiteral("/bin/sh"), {"-c", "exec \"$(command -v wineserver || echo /usr/lib/wine/wineserver)\" " + option});
        return server.waitForFinished(60000) && server.exitCode() == 0;
    }

    // Runs a Windows program to its end. True when it exited with 0; its
    // output and error output go to `out`.
    bool wine(const QStringList& args, int timeoutMs = 30000, QByteArray* out = nullptr)
    {
        QProcess process;
        process.setProcessEnvironment(environment());
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(QStringLiteral(WINE_RUNNER), args);
        const bool finished = process.waitForFinished(timeoutMs);
        if (!finished) {
            process.kill();
            process.waitForFinished(2000);
        }
        if (out)
            *out = process.readAll();
        return finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    }

    // Starts a Windows program that goes on running; its output goes to
    // NAME.out and NAME.err; its working folder is `folder` (a Linux path),
    // by default the session's. Returns its process, owned by the session.
    QProcess* start(const QString& name, const QString& exe, const QStringList& args = {}, const QString& folder = {})
    {
        auto* process = new QProcess;
        process->setProcessEnvironment(environment());
        process->setWorkingDirectory(folder.isEmpty() ? m_dir.path() : folder);
        process->setStandardOutputFile(file(name + ".out"));
        process->setStandardErrorFile(file(name + ".err"));
        process->start(QStringLiteral(WINE_RUNNER), QStringList{exe} + args);
        m_started.append(process);
        return process->waitForStarted(5000) ? process : nullptr;
    }

    // The complete lines of one of the files, from line `from` on.
    QStringList lines(const QString& name, int from = 0) const
    {
        QFile f(file(name));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QStringList all = QString::fromUtf8(f.readAll()).split(u'\n');
        all.removeLast(); // what follows the last line break: nothing, or a line still being written
        // Windows programs' text output ends its lines with CR LF.
        for (QString& line : all)
            if (line.endsWith(u'\r'))
                line.chop(1);
        return all.mid(from);
    }
    int lineCount(const QString& name) const { return int(lines(name).size()); }

    // Waits until the file shows a line matching `pattern` at or after line
    // `from`; returns its index, or -1.
    int waitForLine(const QString& name, const QString& pattern, int from = 0, int timeoutMs = 10000) const
    {
        const QRegularExpression re(pattern);
        QElapsedTimer timer;
        timer.start();
        do {
            const QStringList seen = lines(name, from);
            for (int i = 0; i < seen.size(); ++i)
                if (re.match(seen[i]).hasMatch())
                    return from + i;
            QTest::qWait(50);
        } while (timer.elapsed() < timeoutMs);
        return -1;
    }

    // A path inside the prefix's drive C:, as Linux sees it.
    QString driveC(const QString& path) const { return prefix() + QStringLiteral("/drive_c/") + path; }
    // The Windows user's name in the prefix (Wine takes the Unix user's).
    QString windowsUser() const
    {
        const QDir users(driveC("users"));
        for (const QString& name : users.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            if (name != u"Public")
                return name;
        return {};
    }

    // Gives the X keyboard focus to the virtual desktop's window, where Wine
    // hands keys on to the Windows window in front. Tried again for a few
    // seconds: once in a run of the end-to-end tests the first try failed,
    // between two hand-paced gestures.
    bool focusDesktop()
    {
        return QTest::qWaitFor(
            [&] {
                QByteArray id;
                if (!m_x.run("xdotool", {"search", "--name", " - Wine desktop$"}, &id) || id.trimmed().isEmpty())
                    return false;
                return m_x.run("xdotool",
                               {"windowfocus", "--sync", QString::fromLatin1(id.trimmed().split('\n').first())});
            },
            5000);
    }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = m_x.environment();
        env.insert("WINEPREFIX", prefix());
        env.insert("WINEDEBUG", "-all");
        for (const QString& name : m_extra.keys())
            env.insert(name, m_extra.value(name));
        return env;
    }
    // Variables added to the environment of the programs run from now on
    // (LANG, for one that is to run in another language); empty: none.
    void setExtraEnvironment(const QProcessEnvironment& extra) { m_extra = extra; }

    void shutDown()
    {
        if (m_started.isEmpty() && !QDir(prefix()).exists())
            return;
        // The prefix's own server ends the prefix's programs.
        wineServer("-k");
        for (QProcess* process : std::as_const(m_started)) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished(3000);
            }
            delete process;
        }
        m_started.clear();
    }

private:
    XvfbSession& m_x;
    QTemporaryDir m_dir;
    QList<QProcess*> m_started;
    QProcessEnvironment m_extra;
};

#pragma once

#include <csignal>

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <QtTest>

#include "xvfbsession.h"

// The real program, started on a private X session in a folder of its own,
// with its diagnostic logging on so that a test can follow what it does.
class ProgramRun {
public:
    explicit ProgramRun(XvfbSession& session) : m_session(session) {}
    ~ProgramRun() { kill(); }

    QString folder() const { return m_dir.path(); }
    // Where the program runs, where it keeps its settings ($XDG_CONFIG_HOME)
    // and its data ($XDG_DATA_HOME): folders of this run's own unless set
    // before start(), as a test that starts the program again in the same
    // place does.
    QString workingFolder;
    QString configHome;
    QString dataHome;
    QString file(const QString& name) const { return m_dir.filePath(name); }
    // The settings file the program reads and writes; its folder is made.
    QString settingsFile()
    {
        const QString folder = (configHome.isEmpty() ? m_dir.filePath("config") : configHome) + "/snipperhold";
        QDir().mkpath(folder);
        return folder + "/Snipperhold.ini";
    }

    bool start()
    {
        QProcessEnvironment env = m_session.environment();
        env.insert("QT_LOGGING_RULES",
                   "snipperhold.*.debug=true");
        env.insert("LANG", "C.UTF-8");
        // Never the user's own settings and data folders.
        env.insert("XDG_CONFIG_HOME", configHome.isEmpty() ? m_dir.filePath("config") : configHome);
        env.insert("XDG_DATA_HOME", dataHome.isEmpty() ? m_dir.filePath("data") : dataHome);
        m_process.setProcessEnvironment(env);
        m_process.setWorkingDirectory(workingFolder.isEmpty() ? m_dir.path() : workingFolder);
        // The log goes to a file, so a test that does not read it for a while
        // never leaves the program blocked on a full pipe.
        m_process.setStandardErrorFile(m_dir.filePath("stderr.log"));
        m_log.setFileName(m_dir.filePath("stderr.log"));
        m_process.start(QStringLiteral(SNIPPERHOLD_BINARY), {});
        return m_process.waitForStarted(5000);
    }

    // Waits until the log shows a line matching `pattern` after the first
    // `from` lines; returns its index, or -1.
    int waitForLog(const QString& pattern, int from = 0, int timeoutMs = 5000)
    {
        const QRegularExpression re(pattern);
        QElapsedTimer timer;
        timer.start();
        while (true) {
            collect();
            for (int i = from; i < m_lines.size(); ++i)
                if (re.match(m_lines[i]).hasMatch())
                    return i;
            if (timer.elapsed() > timeoutMs || m_process.state() == QProcess::NotRunning)
                return -1;
            QTest::qWait(20);
        }
    }
    int lineCount()
    {
        collect();
        return int(m_lines.size());
    }
    QStringList lines()
    {
        collect();
        return m_lines;
    }
    bool running() const { return m_process.state() == QProcess::Running; }
    bool waitForExit(int timeoutMs = 5000) { return m_process.waitForFinished(timeoutMs); }
    int exitCode() const { return m_process.exitCode(); }
    qint64 pid() const { return m_process.processId(); }

    // The main window's X id: of the program's windows titled "Snipperhold"
    // (the tray icon's too), the one of the main window's size. With
    // `visibleOnly`, empty unless it is mapped.
    QString mainWindow(bool visibleOnly)
    {
        QByteArray out;
        m_session.run("xdotool", {"search", "--pid", QString::number(pid()), "--name", "^Snipperhold$"}, &out);
        for (const QByteArray& id : out.trimmed().split('\n')) {
            if (id.isEmpty())
                continue;
            QByteArray info;
            m_session.run("xwininfo", {"-id", QString::fromLatin1(id)}, &info);
            const QRegularExpressionMatch width = QRegularExpression("Width: (\\d+)").match(QString::fromLatin1(info));
            if (!width.hasMatch() || width.captured(1).toInt() < 100)
                continue;
            if (visibleOnly && !info.contains("IsViewable"))
                return {};
            return QString::fromLatin1(id);
        }
        return {};
    }

    // Ends the program as a crash would, leaving its lock behind.
    void killHard()
    {
        ::kill(pid_t(m_process.processId()), SIGKILL);
        m_process.waitForFinished(3000);
    }

    void kill()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(3000);
        }
    }

private:
    void collect()
    {
        if (!m_log.isOpen() && !m_log.open(QIODevice::ReadOnly))
            return;
        m_buffer += m_log.readAll();
        qsizetype end;
        while ((end = m_buffer.indexOf('\n')) >= 0) {
            m_lines << QString::fromUtf8(m_buffer.left(end));
            m_buffer.remove(0, end + 1);
        }
    }

    XvfbSession& m_session;
    QTemporaryDir m_dir;
    QProcess m_process;
    QFile m_log;
    QByteArray m_buffer;
    QStringList m_lines;
};

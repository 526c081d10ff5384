#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QProcess>
#include <QStringList>
#include <QTest>

#include "xvfbsession.h"

// A helper program of a test, started on the session's display, that tells
// what it does on standard output, a word or two a line ("owner" once it
// holds the clipboard, "lost" when another client takes it). Killed, by its
// process, when it goes.
class HelperProcess {
public:
    HelperProcess(XvfbSession& session, const QString& program, const QStringList& args)
    {
        m_process.setProcessEnvironment(session.environment());
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(program, args);
    }
    ~HelperProcess()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(3000);
        }
    }
    HelperProcess(const HelperProcess&) = delete;
    HelperProcess& operator=(const HelperProcess&) = delete;

    // Waits until the helper has said `word` on a line of its own; the
    // test's event loop runs meanwhile.
    bool waitFor(const QByteArray& word, int timeoutMs = 10000)
    {
        QElapsedTimer timer;
        timer.start();
        while (!said().contains(word)) {
            if (timer.elapsed() > timeoutMs || m_process.state() == QProcess::NotRunning)
                return said().contains(word);
            QTest::qWait(10);
        }
        return true;
    }
    QList<QByteArray> said()
    {
        m_out += m_process.readAllStandardOutput();
        return m_out.split('\n');
    }
    bool ended(int timeoutMs) { return m_process.waitForFinished(timeoutMs) || m_process.state() == QProcess::NotRunning; }

private:
    QProcess m_process;
    QByteArray m_out;
};

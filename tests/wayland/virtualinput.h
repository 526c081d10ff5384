#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>
#include <QTest>

#include "headlesssession.h"

// The session's virtual keyboard and pointer (wlinput.cpp), one for the
// whole test: keys are pressed one command at a time, each handled by the
// compositor before the next goes.
class VirtualInput {
public:
    explicit VirtualInput(HeadlessSession& session)
        : m_process(session.launch(QStringLiteral(WLINPUT_BINARY), {}))
    {
    }

    // Unplugged: the helper ends, and its devices go from the seat.
    ~VirtualInput()
    {
        m_process->closeWriteChannel();
        m_process->waitForFinished(5000);
    }
    VirtualInput(const VirtualInput&) = delete;
    VirtualInput& operator=(const VirtualInput&) = delete;

    bool ready() { return waitFor("ready"); }

    // Commands of wlinput, e.g. {"press ctrl", "wait 40", "release ctrl"}.
    bool send(const QStringList& commands)
    {
        for (const QString& command : commands) {
            m_process->write(command.toUtf8() + '\n');
            if (!waitFor("done"))
                return false;
        }
        return true;
    }

    // Taps each key: pressed and released, keys 40 ms apart, as a hand types.
    bool type(const QStringList& keys)
    {
        QStringList commands;
        for (const QString& key : keys)
            commands << QStringLiteral("press ") + key << QStringLiteral("wait 30") << QStringLiteral("release ") + key
                     << QStringLiteral("wait 40");
        return send(commands);
    }

    // A key with Ctrl held, as a shortcut is pressed.
    bool ctrl(const QString& key)
    {
        return send({QStringLiteral("press ctrl"), QStringLiteral("wait 40"), QStringLiteral("press ") + key,
                     QStringLiteral("wait 30"), QStringLiteral("release ") + key, QStringLiteral("wait 40"),
                     QStringLiteral("release ctrl"), QStringLiteral("wait 40")});
    }

private:
    bool waitFor(const QByteArray& word)
    {
        QElapsedTimer timer;
        timer.start();
        for (;;) {
            m_out += m_process->readAllStandardOutput();
            const qsizetype line = m_out.indexOf(word + '\n');
            if (line >= 0) {
                m_out.remove(0, line + word.size() + 1);
                return true;
            }
            if (timer.elapsed() > 10000 || m_process->state() == QProcess::NotRunning)
                return false;
            QTest::qWait(5);
        }
    }

    QProcess* m_process;
    QByteArray m_out;
};

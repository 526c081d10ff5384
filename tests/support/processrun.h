#pragma once

#include <QByteArray>
#include <QProcess>
#include <QStringList>

namespace processrun {

// Runs `program` in `process`, whose environment (and user) the caller has
// set, until it ends: `input`, when not null, on its standard input, its
// standard output into `out`. False when it does not start, does not end
// within `timeoutMs` (it is killed then), or ends with an error.
inline bool toTheEnd(QProcess& process, const QString& program, const QStringList& args, QByteArray* out,
                     const QByteArray& input, int timeoutMs)
{
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(program, args);
    if (!process.waitForStarted(timeoutMs))
        return false;
    if (!input.isNull())
        process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(3000);
        return false;
    }
    if (out)
        *out = process.readAllStandardOutput();
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

} // namespace processrun

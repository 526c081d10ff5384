#include "xvfbsession.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

namespace {

bool displayNumberInUse(int number)
{
    return QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number))
        || QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(number));
}

} // namespace

XvfbSession::~XvfbSession()
{
    stop(m_clipboardOwner, false);
    stop(m_tray, false);
    // Xvfb removes its lock file and socket when it is asked to end.
    stop(m_server, true);
}

bool XvfbSession::available()
{
    return !QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty();
}

bool XvfbSession::start(bool withTray)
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
    if (!started)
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
    return env;
}

bool XvfbSession::run(const QString& program, const QStringList& args, QByteArray* out, int timeoutMs)
{
    if (m_display.isEmpty())
        return false;
    QProcess process;
    process.setProcessEnvironment(environment());
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(program, args);
    if (!process.waitForStarted(5000))
        return false;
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
    QByteArray info;
    if (!m_tray || !run(QStringLiteral("xwininfo"), {"-name", "panel"}, &info))
        return {};
    const auto field = [&](const char* label) {
        const QRegularExpression pattern(QStringLiteral("%1:\\s*(-?\\d+)").arg(QLatin1String(label)));
        const QRegularExpressionMatch match = pattern.match(QString::fromLocal8Bit(info));
        return match.hasMatch() ? match.captured(1).toInt() : 0;
    };
    return QRect(field("Absolute upper-left X"), field("Absolute upper-left Y"), field("Width"), field("Height"));
}

// Times the Ctrl-then-Shift gesture on a private headless sway, keys pressed
// at the paces hands use on a virtual keyboard while a Wayland window (foot)
// has the focus, sway's lone-modifier triggers set up as
// `snipperhold --setup-sway` prints them; with --kwin, on a private KWin
// with the entries of `snipperhold --setup-kde` (weston-terminal in front). For each pace (ms, medians): how
// many gestures opened the overlay, the time from Ctrl's release to Shift's
// as the keys went and as the program was told it (what
// TapRecognizer::shiftWindowMs must cover), how late the
// Shift tap reached the program after the key was released, and the time
// from Shift's release until the overlay had the keyboard (min/median/max,
// from the time stamp of the program's log line); then that time over all
// paces.
// Usage: wayland_tap_latency [--kwin] [REPEATS]
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include "virtualinput.h"
#include "kwinsession.h"
#include "swaysession.h"

namespace {

qint64 now()
{
    QElapsedTimer clock;
    clock.start();
    return clock.msecsSinceReference();
}

QStringList readLog(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).split('\n') : QStringList();
}

QString median(std::vector<qint64> values)
{
    if (values.empty())
        return QStringLiteral("-");
    std::sort(values.begin(), values.end());
    return QString::number(values[values.size() / 2]);
}

QString minMedianMax(std::vector<qint64> values)
{
    if (values.empty())
        return QStringLiteral("-");
    std::sort(values.begin(), values.end());
    return QStringLiteral("%1/%2/%3").arg(values.front()).arg(values[values.size() / 2]).arg(values.back());
}

// The time stamp (QT_MESSAGE_PATTERN's "%{time boot}", seconds on
// QElapsedTimer's clock) of a log line, in ms; -1 without one.
qint64 stampOf(const QString& line)
{
    static const QRegularExpression stamp(QStringLiteral("^\\s*(\\d+)\\.(\\d{3}) "));
    const QRegularExpressionMatch m = stamp.match(line);
    return m.hasMatch() ? m.captured(1).toLongLong() * 1000 + m.captured(2).toLongLong() : -1;
}

// Sway with the trigger lines the program prints, foot in front.
bool startSway(SwaySession& sway, const QString& program)
{
    QProcess setup;
    setup.start(program, {QStringLiteral("--setup-sway")});
    setup.waitForFinished();
    QStringList triggers;
    for (const QByteArray& line : setup.readAllStandardOutput().split('\n'))
        if (line.startsWith("bindsym"))
            triggers << QString::fromUtf8(line);
    if (!sway.start(triggers))
        return false;
    sway.launch(QStringLiteral("foot"), {QStringLiteral("--log-level=warning"), QStringLiteral("/bin/sh")});
    return sway.waitForWindow(QStringLiteral("foot"));
}

// KWin with the program's kwinrc entries, weston-terminal in front (a new
// window gets the keyboard, and keeps it when the overlay goes).
bool startKwin(KwinSession& kwin, const QString& program)
{
    if (!kwin.start(QStringLiteral(WLINPUT_BINARY)) || !kwin.run(program, {QStringLiteral("--setup-kde")}))
        return false;
    kwin.launch(QStringLiteral("weston-terminal"), {QStringLiteral("--shell=/bin/sh")});
    QTest::qWait(2000);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const bool onKwin = args.removeAll(QStringLiteral("--kwin")) > 0;
    const int repeats = args.isEmpty() ? 5 : std::max(1, args.first().toInt());
    const QStringList missing = onKwin ? KwinSession::missingPrograms() : SwaySession::missingPrograms();
    if (!missing.isEmpty()) {
        std::fprintf(stderr, "wayland_tap_latency: missing %s\n", qPrintable(missing.join(' ')));
        return 2;
    }
    std::unique_ptr<HeadlessSession> session;
    SwaySession* sway = nullptr;
    if (onKwin)
        session = std::make_unique<KwinSession>();
    else
        session.reset(sway = new SwaySession);
    // The program as the session's user can run it (a copy when the build
    // tree is closed to others); the lines it prints name that copy.
    const QString program = session->reachable(QStringLiteral(SNIPPERHOLD_BINARY));
    if (onKwin ? !startKwin(static_cast<KwinSession&>(*session), program) : !startSway(*sway, program))
        return 1;
    VirtualInput keys(*session);
    if (!keys.ready())
        return 1;
    QTest::qWait(400);
    session->launch(QStringLiteral("trayer"), {QStringLiteral("--SetDockType"), QStringLiteral("true")});
    const QString logPath = session->runtimeDir() + QStringLiteral("/snipperhold.log");
    session->launch(QStringLiteral("env"),
                {QStringLiteral("QT_LOGGING_RULES=snipperhold.*.debug=true"),
                 QStringLiteral("QT_MESSAGE_PATTERN=%{time boot} %{if-category}%{category}: %{endif}%{message}"),
                 program},
                logPath);
    QElapsedTimer started;
    started.start();
    while (!readLog(logPath).join('\n').contains(QStringLiteral("first tick")) && started.elapsed() < 15000)
        QTest::qWait(50);

    struct Pace {
        int ctrlHeld, gap, shiftHeld;
    };
    const Pace paces[] = {{10, 10, 10}, {80, 40, 80}, {120, 80, 100}, {150, 80, 120}, {400, 90, 100},
                          {100, 150, 100}, {100, 200, 100}, {100, 300, 100}};
    std::printf("%-16s %7s %16s %16s %16s %18s\n", "ctrl/gap/shift", "opened", "keys ctrl>shift", "seen ctrl>shift",
                "shift tap late", "shift>overlay");
    std::vector<qint64> allOverlay;
    for (const Pace& pace : paces) {
        int opened = 0;
        std::vector<qint64> pressed, seen, late, overlay;
        for (int i = 0; i < repeats; ++i) {
            if (sway)
                sway->focusWindow(QStringLiteral("foot"));
            const qsizetype from = readLog(logPath).size() - 1;
            // The keys' own times: each command returns once the compositor
            // has the key, which on a busy machine adds to the pace.
            keys.send({QStringLiteral("press ctrl"), QStringLiteral("wait %1").arg(pace.ctrlHeld)});
            const qint64 ctrlReleased = now();
            keys.send({QStringLiteral("release ctrl"), QStringLiteral("wait %1").arg(pace.gap),
                       QStringLiteral("press shift"), QStringLiteral("wait %1").arg(pace.shiftHeld)});
            const qint64 shiftReleased = now();
            keys.send({QStringLiteral("release shift")});
            pressed.push_back(shiftReleased - ctrlReleased);
            QStringList lines;
            QElapsedTimer waited;
            waited.start();
            qint64 overlayAt = -1;
            while (waited.elapsed() < 1500 && overlayAt < 0) {
                QTest::qWait(20);
                lines = readLog(logPath).mid(from);
                if (const QStringList shown = lines.filter(QStringLiteral("overlay has the keyboard")); !shown.isEmpty())
                    overlayAt = stampOf(shown.first());
            }
            static const QRegularExpression tap(QStringLiteral("(ctrl|shift) tap released at (\\d+)"));
            qint64 ctrlAt = -1, shiftAt = -1;
            for (const QString& line : lines) {
                if (const QRegularExpressionMatch m = tap.match(line); m.hasMatch())
                    (m.captured(1) == QLatin1String("ctrl") ? ctrlAt : shiftAt) = m.captured(2).toLongLong();
            }
            if (ctrlAt >= 0 && shiftAt >= 0)
                seen.push_back(shiftAt - ctrlAt);
            if (shiftAt >= 0)
                late.push_back(shiftAt - shiftReleased);
            if (overlayAt >= 0) {
                ++opened;
                overlay.push_back(overlayAt - shiftReleased);
                allOverlay.push_back(overlayAt - shiftReleased);
                keys.send({QStringLiteral("press esc"), QStringLiteral("wait 30"), QStringLiteral("release esc")});
            }
            QTest::qWait(500);
        }
        std::printf("%-16s %4d/%-2d %16s %16s %16s %18s\n",
                    qPrintable(QStringLiteral("%1/%2/%3").arg(pace.ctrlHeld).arg(pace.gap).arg(pace.shiftHeld)),
                    opened, repeats, qPrintable(median(pressed)), qPrintable(median(seen)), qPrintable(median(late)),
                    qPrintable(minMedianMax(overlay)));
        std::fflush(stdout);
    }
    std::printf("shift>overlay over all %zu openings (min/median/max ms): %s\n", allOverlay.size(),
                qPrintable(minMedianMax(allOverlay)));
    return 0;
}

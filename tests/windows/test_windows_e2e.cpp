// The Windows build end to end: the real snipperhold.exe under Wine, in a Wine
// virtual desktop on a private Xvfb, beside small Win32 programs of the
// tests' own (an edit window to paste into, a copier of marked secrets).
// Keys and clicks come from xdotool, copies of other applications from
// xclip, and the clipboard is read back with xclip. Then the installer:
// installed silently, the installed program started and seen capturing a
// copy, and uninstalled.
//
// The steps of the first part run on one program run, in order, as a user
// would go through them.
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QtTest>

#include "handpaces.h"
#include "winesession.h"
#include "xvfbsession.h"

namespace {

QString buildFile(const QString& name)
{
    return QDir(QStringLiteral(WINDOWS_BUILD_DIR)).filePath(name);
}

// The resident memory of a process, in kB; -1 when unknown.
long residentKb(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

} // namespace

class WindowsEndToEnd : public QObject {
    Q_OBJECT
private:
    XvfbSession x;
    std::unique_ptr<WineSession> wine;
    QProcess* program = nullptr;

    bool xdotool(const QStringList& args) { return x.run("xdotool", args); }

    // Ctrl held, Shift pressed, Ctrl released, Shift released: the gesture
    // is complete on Ctrl's release.
    void hotkeyGesture()
    {
        QVERIFY(wine->focusDesktop());
        QVERIFY(xdotool({"keydown", "ctrl"}));
        QTest::qWait(300);
        QVERIFY(xdotool({"keydown", "shift"}));
        QVERIFY(xdotool({"keyup", "ctrl"}));
        QVERIFY(xdotool({"keyup", "shift"}));
    }

    // The program logs the popup's opening just before showing it; the
    // menu, a window of the virtual desktop, cannot be watched from X.
    static void letThePopupShow() { QTest::qWait(700); }

    void copyFromX(const QByteArray& text)
    {
        const int from = wine->lineCount("snipperhold.err");
        QVERIFY(x.setClipboard(text));
        QVERIFY2(wine->waitForLine("snipperhold.err", QStringLiteral("captured %1 characters").arg(text.size()), from) >= 0,
                 qPrintable(wine->lines("snipperhold.err", from).join('\n')));
    }

    // The settings file of the prefix's user.
    QString settingsFile() const
    {
        return wine->driveC(QStringLiteral("users/%1/AppData/Local/Snipperhold/Snipperhold.ini").arg(wine->windowsUser()));
    }

    // Ends the program from the hotkey popup's 終了(&X).
    void exitFromPopup(QProcess* running, const QString& log)
    {
        const int from = wine->lineCount(log);
        hotkeyGesture();
        QVERIFY(wine->waitForLine(log, "hotkey popup", from) >= 0);
        letThePopupShow();
        QVERIFY(xdotool({"key", "x"}));
        QVERIFY(running->waitForFinished(15000));
    }

private slots:
    void initTestCase()
    {
        if (!XvfbSession::available())
            QSKIP("Xvfb is not installed");
        QVERIFY(QFile::exists(buildFile("snipperhold.exe")));
        QVERIFY(x.start(false));
        wine = std::make_unique<WineSession>(x);
        QVERIFY(wine->prepare());
    }

    void cleanupTestCase()
    {
        if (wine)
            wine->shutDown();
    }

    // The Win32 layer's own test, on this display (its windows need one).
    void win32PlatformLayer()
    {
        QByteArray output;
        const bool passed = wine->wine({buildFile("platform_win32.exe"), "-platform", "windows"}, 180000, &output);
        QVERIFY2(passed, output.constData());
        const QList<QByteArray> lines = output.split('\n');
        for (const QByteArray& line : lines)
            if (line.startsWith("Totals:"))
                qInfo("platform_win32: %s", line.trimmed().constData());
    }

    void startsInTheTrayAndCapturesACopy()
    {
        QElapsedTimer started;
        started.start();
        program = wine->start("snipperhold", buildFile("snipperhold.exe"));
        QVERIFY(program);
        // No settings file yet: the window starts in the tray.
        QVERIFY(wine->waitForLine("snipperhold.err", "first tick: window in the tray", 0, 30000) >= 0);
        qInfo("snipperhold.exe: %lld ms from start to the end of its first tick (1 s timer included)",
              static_cast<long long>(started.elapsed()));
        copyFromX("alpha");
    }

    void trayDoubleClickRestoresTheWindow()
    {
        // The virtual desktop's notification area: its only icon sits at the
        // right end of the taskbar, at the desktop's bottom right.
        const int from = wine->lineCount("snipperhold.err");
        const QString iconX = QString::number(WineSession::desktopWidth - 11);
        const QString iconY = QString::number(WineSession::desktopHeight - 11);
        QVERIFY(xdotool({"mousemove", iconX, iconY, "click", "--repeat", "2", "--delay", "80", "1"}));
        QVERIFY(wine->waitForLine("snipperhold.err", "restored from the tray", from) >= 0);
        x.screenshot(QDir::temp().filePath("snipperhold-windows-restored.png"));
    }

    void markedSecretsAreNotRecorded_data()
    {
        QTest::addColumn<QString>("marker");
        QTest::addColumn<bool>("recorded");
        QTest::newRow("ExcludeClipboardContentFromMonitorProcessing") << "exclude" << false;
        QTest::newRow("CanIncludeInClipboardHistory 0") << "history0" << false;
        QTest::newRow("Clipboard Viewer Ignore") << "ignore" << false;
        QTest::newRow("CanIncludeInClipboardHistory 1") << "history1" << true;
        QTest::newRow("no marker") << "none" << true;
    }
    void markedSecretsAreNotRecorded()
    {
        QFETCH(QString, marker);
        QFETCH(bool, recorded);
        const int from = wine->lineCount("snipperhold.err");
        QVERIFY(wine->wine({buildFile("secretcopy.exe"), marker, "s3cret-" + marker}));
        const QString expected = recorded ? QStringLiteral("captured %1 characters").arg(7 + marker.size())
                                          : QStringLiteral("secret data not recorded");
        QVERIFY2(wine->waitForLine("snipperhold.err", expected, from) >= 0,
                 qPrintable(wine->lines("snipperhold.err", from).join('\n')));
        if (!recorded)
            QVERIFY(wine->waitForLine("snipperhold.err", "captured", from, 500) < 0);
    }

    // A program offers text to be rendered on request and then hangs: the
    // program goes on meanwhile (the gesture opens the popup), records
    // nothing of the hung owner, and records the next copy.
    void aHungOwnerHoldsNothingUp()
    {
        QProcess* hung = wine->start("hungowner", buildFile("hungowner.exe"));
        QVERIFY(hung);
        QVERIFY(wine->waitForLine("hungowner.out", "^owner", 0, 15000) >= 0);
        const int from = wine->lineCount("snipperhold.err");
        hotkeyGesture();
        QVERIFY2(wine->waitForLine("snipperhold.err", "hotkey popup at", from, 3000) >= 0,
                 qPrintable(wine->lines("snipperhold.err", from).join('\n')));
        letThePopupShow();
        QVERIFY(xdotool({"key", "Escape"}));
        QElapsedTimer sinceCopy;
        sinceCopy.start();
        QVERIFY(x.setClipboard("after the hung owner"));
        QVERIFY2(wine->waitForLine("snipperhold.err", "captured 20 characters", from, 20000) >= 0,
                 qPrintable(wine->lines("snipperhold.err", from).join('\n')));
        qInfo("hung owner: the next copy recorded %lld ms after it was made; %s", static_cast<long long>(sinceCopy.elapsed()),
              wine->waitForLine("snipperhold.err", "did not answer", from, 10) >= 0 ? "the hung owner was given up"
                                                                                     : "the hung owner was read");
        QCOMPARE(wine->waitForLine("snipperhold.err", "captured 0 characters", from, 10), -1);
        hung->kill();
        hung->waitForFinished(5000);
    }

    void gestureRecallsIntoTheClipboardAndHandsTheFocusBack()
    {
        QProcess* target = wine->start("pastetarget", buildFile("pastetarget.exe"));
        QVERIFY(target);
        QVERIFY(wine->waitForLine("pastetarget.out", "^active", 0, 15000) >= 0);
        copyFromX("first entry");
        copyFromX("second entry");
        // The target in front again, the mouse over it.
        QVERIFY(xdotool({"mousemove", "150", "150", "click", "1"}));
        const int targetFrom = wine->lineCount("pastetarget.out");
        const int from = wine->lineCount("snipperhold.err");
        hotkeyGesture();
        QVERIFY(wine->waitForLine("snipperhold.err", "hotkey popup at QPoint\\(150,150\\)", from) >= 0);
        letThePopupShow();
        x.screenshot(QDir::temp().filePath("snipperhold-windows-popup.png"));
        // Slot 2 holds the copy before the newest.
        QVERIFY(xdotool({"key", "1"}));
        QVERIFY(wine->waitForLine("snipperhold.err", "recall of entry 1", from) >= 0);
        QTRY_COMPARE(x.clipboard(), QByteArray("first entry"));
        // The target is the active window again, and a paste lands there.
        QVERIFY(wine->waitForLine("pastetarget.out", "^active", targetFrom) >= 0);
        QVERIFY(wine->focusDesktop());
        QVERIFY(xdotool({"key", "ctrl+v"}));
        QVERIFY2(wine->waitForLine("pastetarget.out", "^text first entry$", targetFrom) >= 0,
                 qPrintable(wine->lines("pastetarget.out", targetFrom).join('\n')));
    }

    // With the main window shown and the target in front: the keys as hands
    // press them, each pace several times, open the popup every time; Esc
    // closes it and the keyboard is the target's again, where the next key
    // lands.
    void handPacedGesturesOpenThePopupAndEscGivesTheKeyboardBack()
    {
        const int targetFrom = wine->lineCount("pastetarget.out");
        for (const HandPace& pace : handPaces()) {
            for (int attempt = 1; attempt <= 3; ++attempt) {
                const QString what = QStringLiteral("%1, attempt %2").arg(pace.name).arg(attempt);
                QVERIFY(wine->focusDesktop());
                const int from = wine->lineCount("snipperhold.err");
                QVERIFY(xdotool(pace.keys));
                if (!pace.opens) {
                    QTest::qWait(400);
                    QVERIFY2(wine->waitForLine("snipperhold.err", "popup", from, 10) < 0, qPrintable(what));
                    continue;
                }
                QVERIFY2(wine->waitForLine("snipperhold.err", "hotkey popup at", from, 3000) >= 0,
                         qPrintable(what + "\n" + wine->lines("snipperhold.err", from).join('\n')));
                QTest::qWait(300);
                QVERIFY(xdotool({"key", "Escape"}));
                QVERIFY2(wine->waitForLine("snipperhold.err", "popup closed without a choice", from) >= 0,
                         qPrintable(what));
            }
        }
        QVERIFY(wine->waitForLine("pastetarget.out", "^active", targetFrom) >= 0);
        QVERIFY(wine->focusDesktop());
        QVERIFY(xdotool({"type", "--delay", "30", "ok"}));
        QVERIFY2(wine->waitForLine("pastetarget.out", "^text .*ok$", targetFrom) >= 0,
                 qPrintable(wine->lines("pastetarget.out", targetFrom).join('\n')));
    }

    void exitWritesTheSettingsFile()
    {
        qInfo("snipperhold.exe: %ld kB resident after the steps above", residentKb(program->processId()));
        QFile::remove(settingsFile());
        exitFromPopup(program, "snipperhold.err");
        QFile settings(settingsFile());
        QVERIFY2(settings.open(QIODevice::ReadOnly), qPrintable(settingsFile()));
        QCOMPARE(settings.readAll(), QByteArray("Minimize=true\r\n"));
    }

    void installerInstallsRunsAndUninstalls()
    {
        QStringList installers = QDir(QStringLiteral(WINDOWS_BUILD_DIR)).entryList({"snipperhold-*-win64.exe"}, QDir::Files);
        if (installers.isEmpty())
            QSKIP("no installer built (cpack)");
        // Where a user's installation goes: Program Files, which the
        // program itself never writes to.
        const QString installDir = wine->driveC("Program Files/Snipperhold");
        QVERIFY(wine->wine({buildFile(installers.first()), "/S"}, 120000));
        for (const char* part : {"bin/snipperhold.exe", "bin/Qt6Core.dll", "bin/platforms/qwindows.dll",
                                 "bin/styles/qwindowsvistastyle.dll", "bin/libstdc++-6.dll", "Uninstall.exe"})
            QVERIFY2(QFile::exists(installDir + "/" + part), part);
        // The Start-menu entry, for all users or for this one.
        QStringList links;
        for (QDirIterator it(wine->driveC(""), {"Snipperhold.lnk"}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
            links << it.next();
        QVERIFY2(!links.isEmpty(), "no Start-menu entry");

        // Started as from the Start menu: in its own folder.
        QProcess* installed = wine->start("installed", "C:\\Program Files\\Snipperhold\\bin\\snipperhold.exe", {},
                                          installDir + "/bin");
        QVERIFY(installed);
        QVERIFY(wine->waitForLine("installed.err", "first tick", 0, 30000) >= 0);
        const int from = wine->lineCount("installed.err");
        QVERIFY(x.setClipboard("copied while installed"));
        QVERIFY(wine->waitForLine("installed.err", "captured 22 characters", from) >= 0);
        QFile::remove(settingsFile());
        exitFromPopup(installed, "installed.err");
        // The settings went to the user's folder, not the program's.
        QVERIFY(QFile::exists(settingsFile()));
        QVERIFY(!QFile::exists(installDir + "/bin/Snipperhold.ini"));

        QVERIFY(wine->wine({"C:\\Program Files\\Snipperhold\\Uninstall.exe", "/S"}, 60000));
        // The uninstaller goes on from a copy of itself in the temporary folder.
        QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(installDir + "/bin/snipperhold.exe"), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(links.first()), 10000);
    }
};

QTEST_GUILESS_MAIN(WindowsEndToEnd)
#include "test_windows_e2e.moc"

// The Windows build end to end: the real snipperhold.exe under Wine, in a Wine
// virtual desktop on a private Xvfb, beside small Win32 programs of the
// tests' own (an edit window to paste into, a copier of marked secrets).
// Keys and clicks come from xdotool, copies of other applications from
// xclip, and the clipboard is read back with xclip. Then the installer:
// installed silently, the installed program started and seen capturing a
// copy, and uninstalled; then what a user of the package meets: the readme
// and licences beside the program, the lock file's place, the title bar's
// icon, installing over and uninstalling a running Snipperhold (which ends it
// by its close path first), and the choice to remove the user's own files.
//
// The steps of the first part run on one program run, in order, as a user
// would go through them.
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>
#include <QtTest>

#include "handpaces.h"
#include "winesession.h"
#include "xvfbsession.h"

namespace {

// How long a window's state (focus, activation, the clipboard) may take to
// settle under Wine: seconds when both cores are busy with other work.
constexpr int windowStateMs = 20000;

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

    // Waits until keys typed reach the popup: the menu, a window of the
    // virtual desktop, cannot be watched from X, so the program says so.
    void popupHasTheKeyboard(const QString& log, int from)
    {
        QVERIFY2(wine->waitForLine(log, "popup has the keyboard", from) >= 0,
                 qPrintable(wine->lines(log, from).join('\n')));
    }

    // The text of the paste target's field, as it last reported it.
    QString targetText()
    {
        const QStringList reports = wine->lines("pastetarget.out").filter(QRegularExpression("^text "));
        return reports.isEmpty() ? QString() : reports.last().mid(5);
    }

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
        popupHasTheKeyboard(log, from);
        QVERIFY(xdotool({"key", "x"}));
        QVERIFY(running->waitForFinished(15000));
    }

    // ---- The package -------------------------------------------------------

    QString packageFile(const QString& pattern) const
    {
        const QStringList found = QDir(QStringLiteral(WINDOWS_BUILD_DIR)).entryList({pattern}, QDir::Files);
        return found.isEmpty() ? QString() : buildFile(found.first());
    }
    QString installDir() const { return wine->driveC("Program Files/Snipperhold"); }
    // The program's own per-user folder: settings, kept history, lock.
    QString userDataFolder() const
    {
        return wine->driveC(QStringLiteral("users/%1/AppData/Local/Snipperhold").arg(wine->windowsUser()));
    }
    static QStringList documentation()
    {
        return {"README.txt",
                "licenses/Snipperhold.txt",
                "licenses/Qt/copyright.txt",
                "licenses/Qt/LGPL-3.txt",
                "licenses/Qt/GPL-3.txt",
                "licenses/Qt/GPL-2.txt",
                "licenses/MinGW-w64/gcc-runtime.txt",
                "licenses/MinGW-w64/winpthreads.txt",
                "licenses/MinGW-w64/GPL-3.txt"};
    }

    // Installs silently and starts the installed program as the Start menu
    // does, in its own folder; returns once its first tick is logged to
    // LOG.err.
    QProcess* installAndStart(const QString& log)
    {
        const QString installer = packageFile("snipperhold-*-win64.exe");
        if (installer.isEmpty() || !wine->wine({installer, "/S"}, 120000))
            return nullptr;
        QProcess* installed = wine->start(log, "C:\\Program Files\\Snipperhold\\bin\\snipperhold.exe", {},
                                          installDir() + "/bin");
        if (!installed || wine->waitForLine(log + ".err", "first tick", 0, 30000) < 0)
            return nullptr;
        return installed;
    }

    // Uninstalls silently with `options`; true once the installation folder
    // is gone (the uninstaller goes on from a copy of itself).
    bool uninstall(const QStringList& options = {})
    {
        if (!wine->wine(QStringList{"C:\\Program Files\\Snipperhold\\Uninstall.exe", "/S"} + options, 60000)) {
            qWarning("Uninstall.exe /S failed; Snipperhold running: %s", runningSnipperhold().constData());
            return false;
        }
        QElapsedTimer waited;
        waited.start();
        while (QDir(installDir()).exists() && waited.elapsed() < 60000)
            QTest::qWait(200);
        if (QDir(installDir()).exists()) {
            QStringList left;
            for (QDirIterator it(installDir(), QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
                left << it.next();
            qWarning("the installation folder stayed, with: %s", qPrintable(left.join(", ")));
            return false;
        }
        return true;
    }
    // What parentprocess.exe says of a running snipperhold.exe.
    QByteArray runningSnipperhold()
    {
        QByteArray said;
        wine->wine({buildFile("parentprocess.exe"), "snipperhold.exe"}, 30000, &said);
        return said.trimmed();
    }

    bool registryKeyExists(const QString& key) { return wine->wine({"reg", "query", key}); }

    // A run of Snipperhold of its own, logging to NAME.err, started once
    // `files` (path and bytes: the settings file, phrases) are written;
    // `program` is null unless its first tick came. Whatever happens, it is
    // ended at the test's end and the files removed, so that the later runs
    // start without them.
    class RunOfItsOwn {
    public:
        RunOfItsOwn(WineSession& wine, const QString& name, const QList<QPair<QString, QByteArray>>& files)
            : name(name)
        {
            for (const auto& [path, bytes] : files) {
                m_files << path;
                QFile file(path);
                if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
                    return;
            }
            m_process = wine.start(name, buildFile("snipperhold.exe"));
            if (m_process && wine.waitForLine(log(), "first tick", 0, 30000) >= 0)
                program = m_process;
        }
        ~RunOfItsOwn()
        {
            if (m_process && m_process->state() != QProcess::NotRunning) {
                m_process->kill();
                m_process->waitForFinished(5000);
            }
            for (const QString& path : m_files)
                QFile::remove(path);
        }
        QString log() const { return name + ".err"; }

        const QString name;
        QProcess* program = nullptr;

    private:
        QProcess* m_process = nullptr;
        QStringList m_files;
    };

    // ---- The keyboard after the window's own ways (each on a run of its own) --

    // A window of the user's: an edit window (NAME.out), in front; and
    // Snipperhold started as NAME-snipperhold with `settings` in its file.
    // Whatever still runs at the end of the test is ended.
    class BesideUsersWindow {
    public:
        BesideUsersWindow(WineSession& wine, const QString& name, const QByteArray& settings, const QString& settingsFile)
            : m_wine(wine), m_settingsFile(settingsFile), name(name)
        {
            QDir().mkpath(QFileInfo(settingsFile).path());
            QFile file(settingsFile);
            if (!file.open(QIODevice::WriteOnly) || file.write(settings) != settings.size())
                return;
            file.close();
            usersWindow = wine.start(name, buildFile("pastetarget.exe"));
            if (!usersWindow || wine.waitForLine(usersWindowOutput(), "^active", 0, 15000) < 0)
                return;
            program = wine.start(name + "-snipperhold", buildFile("snipperhold.exe"));
            if (program && wine.waitForLine(log(), "first tick", 0, 30000) < 0)
                program = nullptr;
        }
        ~BesideUsersWindow()
        {
            for (QProcess* process : {program, usersWindow}) {
                if (process && process->state() != QProcess::NotRunning) {
                    process->kill();
                    process->waitForFinished(5000);
                }
            }
            QFile::remove(m_settingsFile);
        }
        QString log() const { return name + "-snipperhold.err"; }
        QString usersWindowOutput() const { return name + ".out"; }
        // The user's window is the active one now, as its last report says.
        bool usersWindowActive() const
        {
            const QStringList seen = m_wine.lines(usersWindowOutput()).filter(QRegularExpression("^(in)?active$"));
            return !seen.isEmpty() && seen.last() == u"active";
        }

    private:
        WineSession& m_wine;
        QString m_settingsFile;

    public:
        const QString name;
        QProcess* usersWindow = nullptr;
        QProcess* program = nullptr;
    };
    // Ends Snipperhold from its popup's 終了(&X), with the keyboard
    // wherever Wine put it (see gestureAsAUserMakesIt).
    void endRun(QProcess* program, const QString& log)
    {
        const int from = wine->lineCount(log);
        QVERIFY(gestureAsAUserMakesIt());
        QVERIFY(wine->waitForLine(log, "hotkey popup", from) >= 0);
        popupHasTheKeyboard(log, from);
        QVERIFY(xdotool({"key", "x"}));
        QVERIFY2(program->waitForFinished(15000), qPrintable(wine->lines(log, from).join('\n')));
    }
    void endRun(const BesideUsersWindow& run) { endRun(run.program, run.log()); }

    // The gesture's keys at a hand's pace, wherever the keyboard is: Wine
    // gives the X focus to the window it activates, as for a user.
    bool gestureAsAUserMakesIt()
    {
        return xdotool({"keydown", "ctrl", "sleep", "0.15", "keyup", "ctrl", "sleep", "0.05", "keydown", "shift", "sleep",
                        "0.1", "keyup", "shift"});
    }

    // The keyboard is in the window titled `title`: Wine gives the X focus
    // to the window of the virtual desktop that it activates.
    bool keyboardIn(const QString& title)
    {
        QByteArray name;
        return x.run("xdotool", {"getwindowfocus", "getwindowname"}, &name) && name.trimmed() == title.toUtf8();
    }

    // A double click on the tray icon (see trayDoubleClickRestoresTheWindow).
    void doubleClickTheTrayIcon(const QString& log)
    {
        const int from = wine->lineCount(log);
        const QString iconX = QString::number(WineSession::desktopWidth - 11);
        const QString iconY = QString::number(WineSession::desktopHeight - 11);
        QVERIFY(xdotool({"mousemove", iconX, iconY, "click", "--repeat", "2", "--delay", "80", "1"}));
        QVERIFY2(wine->waitForLine(log, "restored from the tray", from) >= 0, qPrintable(wine->lines(log, from).join('\n')));
    }

    // A click into the user's window (at its bottom left, where no window
    // of Snipperhold's lies), which then is the active one.
    void clickIntoUsersWindow(const BesideUsersWindow& run)
    {
        QVERIFY(xdotool({"mousemove", "60", "250", "click", "1"}));
        QTRY_VERIFY2(run.usersWindowActive(), "the user's window is not active");
    }

    // The gesture, and the popup's item `key`.
    void chooseFromThePopup(const QString& log, const QString& key)
    {
        const int from = wine->lineCount(log);
        QVERIFY(gestureAsAUserMakesIt());
        QVERIFY2(wine->waitForLine(log, "hotkey popup at", from, 3000) >= 0, qPrintable(wine->lines(log, from).join('\n')));
        popupHasTheKeyboard(log, from);
        QVERIFY(xdotool({"key", key}));
    }

    // Letters typed at a hand's pace, then Ctrl+Z: with the history pane
    // focused, the letters are an edit there, which Ctrl+Z undoes
    // ("undone").
    bool typeAndUndo(const QString& letters)
    {
        // (xdotool's type takes every argument after it as text.)
        return xdotool({"sleep", "0.3", "type", "--delay", "120", letters})
            && xdotool({"sleep", "0.15", "keydown", "ctrl", "sleep", "0.1", "key", "z", "sleep", "0.1", "keyup", "ctrl"});
    }
    // No key reached the user's window since line `from` of its output.
    void usersWindowGotNoKeys(const BesideUsersWindow& run, int from)
    {
        const QStringList seen = wine->lines(run.usersWindowOutput(), from);
        QVERIFY2(!seen.join('\n').contains("text "), qPrintable(seen.join('\n')));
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
        const bool passed = wine->wine({buildFile("test_platform_win32.exe"), "-platform", "windows"}, 180000, &output);
        QVERIFY2(passed, output.constData());
        const QList<QByteArray> lines = output.split('\n');
        for (const QByteArray& line : lines)
            if (line.startsWith("Totals:"))
                qInfo("test_platform_win32: %s", line.trimmed().constData());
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
        popupHasTheKeyboard("snipperhold.err", from);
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
        popupHasTheKeyboard("snipperhold.err", from);
        x.screenshot(QDir::temp().filePath("snipperhold-windows-popup.png"));
        // Slot 2 holds the copy before the newest.
        QVERIFY(xdotool({"key", "1"}));
        QVERIFY(wine->waitForLine("snipperhold.err", "recall of entry 1", from) >= 0);
        QTRY_COMPARE_WITH_TIMEOUT(x.clipboard(), QByteArray("first entry"), windowStateMs);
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
        int madeAgain = 0;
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
                if (wine->waitForLine("snipperhold.err", "hotkey popup at", from, 3000) < 0 && madeAgain < 3) {
                    // On a busy machine xdotool may press Shift later than
                    // asked: when the system's own times of the keys say so,
                    // the hand's pace was not what reached the program.
                    const QStringList late = wine->lines("snipperhold.err", from).filter("too late for the gesture");
                    if (!late.isEmpty()) {
                        qInfo("%s: %s; made again", qPrintable(what), qPrintable(late.first()));
                        ++madeAgain;
                        --attempt;
                        continue;
                    }
                }
                QVERIFY2(wine->waitForLine("snipperhold.err", "hotkey popup at", from, 10) >= 0,
                         qPrintable(what + "\n" + wine->lines("snipperhold.err", from).join('\n')));
                popupHasTheKeyboard("snipperhold.err", from);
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

    // A Ctrl tap given up, then a word with a capital typed at once: the
    // popup opens at Shift's press, but the capital, typed while that Shift
    // is held, chooses nothing (C is クリア's): it reaches the target with
    // the keys after it, and the history is whole.
    void aCapitalAfterAGivenUpCtrlReachesTheTarget()
    {
        copyFromX("still here");
        QVERIFY(xdotool({"mousemove", "150", "150", "click", "1"}));
        const QString before = targetText();
        const int targetFrom = wine->lineCount("pastetarget.out");
        const int from = wine->lineCount("snipperhold.err");
        QVERIFY(wine->focusDesktop());
        QVERIFY(xdotool({"keydown", "ctrl", "sleep", "0.08", "keyup", "ctrl", "sleep", "0.06", "keydown", "shift"}));
        QVERIFY2(wine->waitForLine("snipperhold.err", "popup shown", from) >= 0,
                 qPrintable(wine->lines("snipperhold.err", from).join('\n')));
        popupHasTheKeyboard("snipperhold.err", from);
        // The capital comes at a hand's pace after Shift, not at once: Wine
        // drops key events that come while its foreground is still moving
        // to the popup (the rest of the word went missing 1 of 4 full runs
        // when the capital followed the popup's first frame at once).
        QVERIFY(xdotool({"sleep", "0.3"}));
        // Wine drops a key's release that comes while the foreground moves
        // between its windows (seen with the digit that chose an entry): the
        // rest of the word waits until the capital has gone on.
        QVERIFY(xdotool({"key", "c"}));
        QVERIFY2(wine->waitForLine("snipperhold.err", "retyped", from) >= 0,
                 qPrintable(wine->lines("snipperhold.err", from).join('\n')));
        // The rest of the word once the capital stands in the target, into
        // the Wine desktop's X window, as the other rows type: in one full
        // run the keys after it went nowhere, the target active and no line
        // about them in either log.
        QVERIFY2(wine->waitForLine("pastetarget.out", "^text .*C$", targetFrom) >= 0,
                 qPrintable(wine->lines("pastetarget.out", targetFrom).join('\n')));
        QVERIFY(wine->focusDesktop());
        QVERIFY(xdotool({"keyup", "shift", "sleep", "0.08", "key", "a", "sleep", "0.08", "key", "t"}));
        // The capital goes on, then the rest of the word.
        QVERIFY2(wine->waitForLine("pastetarget.out", "^text .*Cat$", targetFrom) >= 0,
                 qPrintable(wine->lines("pastetarget.out", targetFrom).join('\n') + "\n"
                            + wine->lines("snipperhold.err", from).join('\n')));
        QVERIFY(wine->waitForLine("snipperhold.err", "popup closed without a choice", from) >= 0);
        QCOMPARE(wine->waitForLine("snipperhold.err", "cleared|recall of entry", from, 10), -1);
        // The newest entry is still there to choose.
        const int beforeRecall = wine->lineCount("snipperhold.err");
        hotkeyGesture();
        QVERIFY(wine->waitForLine("snipperhold.err", "popup shown", beforeRecall) >= 0);
        popupHasTheKeyboard("snipperhold.err", beforeRecall);
        QVERIFY(xdotool({"key", "0"}));
        QVERIFY(wine->waitForLine("snipperhold.err", "recall of entry 0", beforeRecall) >= 0);
        QTRY_COMPARE_WITH_TIMEOUT(x.clipboard(), QByteArray("still here"), windowStateMs);
        // The word typed goes again, for the steps after this one.
        QVERIFY(wine->waitForLine("pastetarget.out", "^active", targetFrom) >= 0);
        QVERIFY(wine->focusDesktop());
        QVERIFY(xdotool({"keydown", "shift", "keyup", "shift", "key", "End", "BackSpace", "BackSpace", "BackSpace"}));
        QTRY_COMPARE_WITH_TIMEOUT(targetText(), before, windowStateMs);
    }

    // Ctrl+click in the target, Ctrl let go, then Shift+click: the Ctrl was
    // part of a shortcut, and no popup opens. The gesture made next, with
    // the mouse elsewhere, opens the only popup since.
    void ctrlClickThenShiftClickOpensNothing()
    {
        QVERIFY(xdotool({"mousemove", "150", "150", "click", "1"}));
        const int from = wine->lineCount("snipperhold.err");
        QVERIFY(wine->focusDesktop());
        QVERIFY(xdotool({"keydown", "ctrl", "sleep", "0.06", "click", "1", "sleep", "0.06", "keyup", "ctrl", "sleep",
                         "0.08", "keydown", "shift", "sleep", "0.06", "click", "1", "sleep", "0.06", "keyup", "shift",
                         "mousemove", "160", "170", "sleep", "0.1", "keydown", "ctrl", "sleep", "0.08", "keyup", "ctrl",
                         "sleep", "0.05", "keydown", "shift", "sleep", "0.08", "keyup", "shift"}));
        QVERIFY2(wine->waitForLine("snipperhold.err", "hotkey popup at QPoint\\(160,170\\)", from) >= 0,
                 qPrintable(wine->lines("snipperhold.err", from).join('\n')));
        QCOMPARE(wine->lines("snipperhold.err", from).filter("hotkey popup at").size(), 1);
        QVERIFY(wine->waitForLine("snipperhold.err", "popup shown", from) >= 0);
        popupHasTheKeyboard("snipperhold.err", from);
        QVERIFY(xdotool({"key", "Escape"}));
        QVERIFY(wine->waitForLine("snipperhold.err", "popup closed without a choice", from) >= 0);
    }

    // 検索 in the popup over the target: a word typed at a hand's pace finds
    // an entry older than the tenth, Enter puts it on the clipboard, and the
    // target is the active window again, where a paste lands.
    void searchFromThePopupFindsAnOlderEntry()
    {
        copyFromX("searched for & found");
        for (int i = 1; i <= 10; ++i)
            copyFromX("filler " + QByteArray::number(i));
        QVERIFY(xdotool({"mousemove", "150", "150", "click", "1"}));
        const QString before = targetText();
        const int targetFrom = wine->lineCount("pastetarget.out");
        const int from = wine->lineCount("snipperhold.err");
        hotkeyGesture();
        QVERIFY(wine->waitForLine("snipperhold.err", "hotkey popup at", from) >= 0);
        popupHasTheKeyboard("snipperhold.err", from);
        QVERIFY(xdotool({"key", "f"}));
        const int boxOpen = wine->waitForLine("snipperhold.err", "search field has the keyboard", from);
        QVERIFY2(boxOpen >= 0, qPrintable(wine->lines("snipperhold.err", from).join('\n')));
        QVERIFY(xdotool({"sleep", "0.15", "type", "--delay", "120", "searched"}));
        QVERIFY2(wine->waitForLine("snipperhold.err", "search: 1 of", boxOpen) >= 0,
                 qPrintable(wine->lines("snipperhold.err", boxOpen).join('\n') + "\ntarget:\n"
                            + wine->lines("pastetarget.out", targetFrom).join('\n')));
        x.screenshot(QDir::temp().filePath("snipperhold-windows-search.png"));
        QVERIFY(xdotool({"sleep", "0.15", "key", "Return"}));
        QVERIFY2(wine->waitForLine("snipperhold.err", "search chose entry 10$", from) >= 0,
                 qPrintable(wine->lines("snipperhold.err", boxOpen).join('\n')));
        QVERIFY2(QTest::qWaitFor([&] { return x.clipboard() == "searched for & found"; }, windowStateMs),
                 qPrintable("X clipboard: " + x.clipboard() + "\n" + wine->lines("snipperhold.err", boxOpen).join('\n')));
        QVERIFY(wine->waitForLine("pastetarget.out", "^active", targetFrom) >= 0);
        QVERIFY(wine->focusDesktop());
        QVERIFY(xdotool({"key", "ctrl+v"}));
        QVERIFY2(wine->waitForLine("pastetarget.out", "^text .*searched for & found$", targetFrom) >= 0,
                 qPrintable(wine->lines("pastetarget.out", targetFrom).join('\n')));
        // The pasted text goes again, for the steps after this one (a click
        // into the target puts the caret after its text only while short).
        QVERIFY(xdotool({"key", "End", "key", "--repeat", "20", "--delay", "30", "BackSpace"}));
        QTRY_COMPARE_WITH_TIMEOUT(targetText(), before, windowStateMs);
    }

    // The search box leaves as a popup does: Esc, or a click into another
    // window (the box, a window of its own here, loses the foreground),
    // closes it without a choice, and the target is the active window again.
    void searchBoxClosesWithoutAChoice_data()
    {
        QTest::addColumn<QStringList>("leave");
        QTest::addColumn<bool>("foregroundLost");
        QTest::newRow("Esc") << QStringList{"key", "Escape"} << false;
        QTest::newRow("a click into the target") << QStringList{"mousemove", "100", "100", "click", "1"} << true;
    }
    void searchBoxClosesWithoutAChoice()
    {
        QFETCH(QStringList, leave);
        QFETCH(bool, foregroundLost);
        QVERIFY(xdotool({"mousemove", "150", "150", "click", "1"}));
        const QByteArray clipboard = x.clipboard();
        const int targetFrom = wine->lineCount("pastetarget.out");
        const int from = wine->lineCount("snipperhold.err");
        hotkeyGesture();
        QVERIFY(wine->waitForLine("snipperhold.err", "hotkey popup at", from) >= 0);
        popupHasTheKeyboard("snipperhold.err", from);
        QVERIFY(xdotool({"key", "f"}));
        QVERIFY(wine->waitForLine("snipperhold.err", "search field has the keyboard", from) >= 0);
        QVERIFY(xdotool({"sleep", "0.15", "type", "--delay", "120", "filler"}));
        QVERIFY2(wine->waitForLine("snipperhold.err", "search: 10 of", from) >= 0,
                 qPrintable(wine->lines("snipperhold.err", from).join('\n')));
        const int inactive = wine->waitForLine("pastetarget.out", "^inactive", targetFrom);
        QVERIFY(inactive >= 0);
        QVERIFY(xdotool(QStringList{"sleep", "0.15"} + leave));
        QVERIFY2(wine->waitForLine("snipperhold.err", "search closed without a choice", from) >= 0,
                 qPrintable(wine->lines("snipperhold.err", from).join('\n')));
        QCOMPARE(wine->waitForLine("snipperhold.err", "search box lost the foreground", from, 0) >= 0, foregroundLost);
        QVERIFY2(wine->waitForLine("pastetarget.out", "^active", inactive) >= 0,
                 qPrintable(wine->lines("pastetarget.out", targetFrom).join('\n')));
        QCOMPARE(x.clipboard(), clipboard);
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

    // With 選んだら貼り付ける on (a run of its own, started with the
    // setting in its file): the entry chosen with its digit is pasted into
    // the Win32 window the user came from.
    void chosenEntryIsPastedIntoTheTarget()
    {
        const RunOfItsOwn run(*wine, "pasting", {{settingsFile(), "Minimize=true\r\nPasteAfterChoosing=true\r\n"}});
        QProcess* pasting = run.program;
        QVERIFY(pasting);
        const int captureFrom = wine->lineCount("pasting.err");
        QVERIFY(x.setClipboard("pasted by snipperhold"));
        QVERIFY(wine->waitForLine("pasting.err", "captured 21 characters", captureFrom) >= 0);

        QVERIFY(xdotool({"mousemove", "150", "150", "click", "1"}));
        const int targetFrom = wine->lineCount("pastetarget.out");
        const int from = wine->lineCount("pasting.err");
        hotkeyGesture();
        QVERIFY(wine->waitForLine("pasting.err", "hotkey popup at", from) >= 0);
        popupHasTheKeyboard("pasting.err", from);
        QVERIFY(xdotool({"key", "0"}));
        QVERIFY2(wine->waitForLine("pasting.err", "paste sent", from) >= 0,
                 qPrintable(wine->lines("pasting.err", from).join('\n')));
        QVERIFY2(wine->waitForLine("pastetarget.out", "^text .*pasted by snipperhold$", targetFrom) >= 0,
                 qPrintable(wine->lines("pastetarget.out", targetFrom).join('\n') + "\n"
                            + wine->lines("pasting.err", from).join('\n')));
        exitFromPopup(pasting, "pasting.err");
    }

    // A phrase file written by hand beside the settings (LF breaks, as a
    // user's editor may leave them), and a run of its own with
    // 選んだら貼り付ける on: 定型文 and the phrase's key, pressed apart, put
    // the Japanese phrase on the clipboard and paste it into the Win32
    // window the user came from; then 検索 finds the other one.
    void phraseChosenFromThePopupIsPastedIntoTheTarget()
    {
        const QString phrases = QFileInfo(settingsFile()).dir().filePath("phrases.txt");
        const QByteArray phrase("お世話になっております。");
        const RunOfItsOwn run(*wine, "phrasing",
                              {{phrases, "-^&-^\nBest regards,\nSnipper\n-^&-^\n" + phrase + "\n-^&-^\n"},
                               {settingsFile(), "Minimize=true\r\nPasteAfterChoosing=true\r\n"}});
        QProcess* phrasing = run.program;
        QVERIFY(phrasing);
        QVERIFY2(wine->waitForLine("phrasing.err", "phrases loaded: 2$", 0) >= 0,
                 qPrintable(wine->lines("phrasing.err", 0).join('\n')));

        // The caret at the end of the target's text, where the paste then lands.
        QVERIFY(xdotool({"mousemove", "150", "150", "click", "1", "sleep", "0.2", "key", "End"}));
        const int targetFrom = wine->lineCount("pastetarget.out");
        const int from = wine->lineCount("phrasing.err");
        hotkeyGesture();
        QVERIFY(wine->waitForLine("phrasing.err", "hotkey popup at", from) >= 0);
        popupHasTheKeyboard("phrasing.err", from);
        QVERIFY(xdotool({"key", "--delay", "150", "t", "1"}));
        QVERIFY2(wine->waitForLine("phrasing.err", "recall of phrase 1$", from) >= 0,
                 qPrintable(wine->lines("phrasing.err", from).join('\n')));
        QTRY_COMPARE_WITH_TIMEOUT(x.clipboard(), phrase, windowStateMs);
        QVERIFY2(wine->waitForLine("phrasing.err", "paste sent", from) >= 0,
                 qPrintable(wine->lines("phrasing.err", from).join('\n')));
        QVERIFY2(wine->waitForLine("pastetarget.out", "^text .*" + QString::fromUtf8(phrase) + "$", targetFrom) >= 0,
                 qPrintable(wine->lines("pastetarget.out", targetFrom).join('\n') + "\n"
                            + wine->lines("phrasing.err", from).join('\n')));

        // 検索 in this run, whose window is in the tray (the main run's is
        // shown by now): the box takes the keyboard all the same, and finds
        // the other phrase.
        const int searchFrom = wine->lineCount("phrasing.err");
        hotkeyGesture();
        QVERIFY(wine->waitForLine("phrasing.err", "hotkey popup at", searchFrom) >= 0);
        popupHasTheKeyboard("phrasing.err", searchFrom);
        QVERIFY(xdotool({"key", "f"}));
        QVERIFY(wine->waitForLine("phrasing.err", "search field has the keyboard", searchFrom) >= 0);
        QVERIFY(xdotool({"sleep", "0.15", "type", "--delay", "120", "regards"}));
        QVERIFY2(wine->waitForLine("phrasing.err", "search: 1 of", searchFrom) >= 0,
                 qPrintable(wine->lines("phrasing.err", searchFrom).join('\n')));
        QVERIFY(xdotool({"sleep", "0.15", "key", "Return"}));
        QVERIFY2(wine->waitForLine("phrasing.err", "search chose phrase 0$", searchFrom) >= 0,
                 qPrintable(wine->lines("phrasing.err", searchFrom).join('\n')));
        QTRY_VERIFY_WITH_TIMEOUT(x.clipboard().startsWith("Best regards,"), windowStateMs);
        exitFromPopup(phrasing, "phrasing.err");
    }

    // クリア from the main window's own menu, after the popup was used over
    // the user's window: the keyboard stays in the main window, where the
    // next Ctrl+Z undoes the clear; only the popup's クリア hands it back.
    void clearFromTheWindowsMenuKeepsTheKeyboard()
    {
        const BesideUsersWindow run(*wine, "clearing", "Minimize=true\r\n", settingsFile());
        QVERIFY(run.program);
        const int captured = wine->lineCount(run.log());
        QVERIFY(x.setClipboard("to be cleared"));
        QVERIFY(wine->waitForLine(run.log(), "captured 13 characters", captured) >= 0);
        // The popup used once over the user's window, and closed.
        clickIntoUsersWindow(run);
        chooseFromThePopup(run.log(), "Escape");
        QVERIFY(wine->waitForLine(run.log(), "popup closed without a choice", captured) >= 0);

        doubleClickTheTrayIcon(run.log());
        QTRY_VERIFY_WITH_TIMEOUT(keyboardIn("Snipperhold"), windowStateMs);
        const int from = wine->lineCount(run.log());
        const int usersFrom = wine->lineCount(run.usersWindowOutput());
        // ファイル → クリア, by its keys, then Ctrl+Z.
        QVERIFY(xdotool({"sleep", "0.3", "key", "alt+f", "sleep", "0.3", "key", "c", "sleep", "0.3", "keydown", "ctrl",
                         "sleep", "0.1", "key", "z", "sleep", "0.1", "keyup", "ctrl"}));
        QVERIFY(wine->waitForLine(run.log(), "^.*cleared", from) >= 0);
        QVERIFY2(wine->waitForLine(run.log(), "undone: 1 entries", from) >= 0, qPrintable(wine->lines(run.log(), from).join('\n')));
        // Neither activated nor typed into meanwhile.
        QCOMPARE(wine->lines(run.usersWindowOutput(), usersFrom).filter(QRegularExpression("^(active|text )")), QStringList());
        endRun(run);
    }

    // 元に戻す(&R) in the popup opened over the user's window shows the main
    // window in front with the keyboard in its pane, as the tray icon's
    // double click does.
    void restoreFromThePopupGivesTheWindowTheKeyboard()
    {
        const BesideUsersWindow run(*wine, "restoring", "Minimize=true\r\n", settingsFile());
        QVERIFY(run.program);
        clickIntoUsersWindow(run);
        const int from = wine->lineCount(run.log());
        const int usersFrom = wine->lineCount(run.usersWindowOutput());
        chooseFromThePopup(run.log(), "r");
        QVERIFY(wine->waitForLine(run.log(), "restored from the tray", from) >= 0);
        QTRY_VERIFY_WITH_TIMEOUT(keyboardIn("Snipperhold"), windowStateMs);
        QVERIFY(typeAndUndo("qw"));
        QVERIFY2(wine->waitForLine(run.log(), "undone", from) >= 0, qPrintable(wine->lines(run.log(), from).join('\n')));
        usersWindowGotNoKeys(run, usersFrom);
        endRun(run);
    }

    // Ctrl+S in the main window, a click into the user's window, then the
    // gesture, three times over: the popup opens each time, and its digit
    // chooses the entry instead of reaching the user's window. (Ctrl+S's
    // Ctrl, let go while the window went to the tray, may be reported to
    // nobody.)
    void theGestureWorksAfterCtrlSSentTheWindowToTheTray()
    {
        const BesideUsersWindow run(*wine, "ctrl-s", "Minimize=true\r\n", settingsFile());
        QVERIFY(run.program);
        const int captured = wine->lineCount(run.log());
        QVERIFY(x.setClipboard("after ctrl s"));
        QVERIFY(wine->waitForLine(run.log(), "captured 12 characters", captured) >= 0);
        for (int trial = 1; trial <= 3; ++trial) {
            doubleClickTheTrayIcon(run.log());
            QTRY_VERIFY_WITH_TIMEOUT(keyboardIn("Snipperhold"), windowStateMs);
            const int from = wine->lineCount(run.log());
            QVERIFY(xdotool({"keydown", "ctrl", "sleep", "0.1", "key", "s", "sleep", "0.1", "keyup", "ctrl"}));
            QVERIFY(wine->waitForLine(run.log(), "sent to the tray", from) >= 0);
            clickIntoUsersWindow(run);
            const int usersFrom = wine->lineCount(run.usersWindowOutput());
            chooseFromThePopup(run.log(), "0");
            QVERIFY2(wine->waitForLine(run.log(), "recall of entry 0", from) >= 0,
                     qPrintable(QStringLiteral("trial %1\n").arg(trial) + wine->lines(run.log(), from).join('\n')));
            QTRY_VERIFY_WITH_TIMEOUT(run.usersWindowActive(), windowStateMs);
            usersWindowGotNoKeys(run, usersFrom);
        }
        endRun(run);
    }

    // A tool window open (opened from the popup while the window is in the
    // tray), the user's window clicked in front of it: the tray icon's
    // double click brings the main window forward and the tool window above
    // it, with the keyboard (Esc closes it).
    void aToolWindowComesForwardAboveTheMainWindow_data()
    {
        QTest::addColumn<QString>("item");
        QTest::newRow("インクリメント") << "i";
        QTest::newRow("インデント") << "o";
    }
    void aToolWindowComesForwardAboveTheMainWindow()
    {
        QFETCH(QString, item);
        const BesideUsersWindow run(*wine, "tooling-" + item, "Minimize=true\r\n", settingsFile());
        QVERIFY(run.program);
        clickIntoUsersWindow(run);
        const int from = wine->lineCount(run.log());
        chooseFromThePopup(run.log(), item);
        QVERIFY(wine->waitForLine(run.log(), "tool window open", from) >= 0);
        // The tool window in front; then the user goes back to their window.
        QTRY_VERIFY_WITH_TIMEOUT(!run.usersWindowActive(), windowStateMs);
        clickIntoUsersWindow(run);
        const int usersFrom = wine->lineCount(run.usersWindowOutput());
        doubleClickTheTrayIcon(run.log());
        QVERIFY(xdotool({"sleep", "0.3", "key", "Escape"}));
        QVERIFY2(wine->waitForLine(run.log(), "tool window closed", from) >= 0, qPrintable(wine->lines(run.log(), from).join('\n')));
        // The main window has the keyboard then.
        QVERIFY(typeAndUndo("qw"));
        QVERIFY2(wine->waitForLine(run.log(), "undone", from) >= 0, qPrintable(wine->lines(run.log(), from).join('\n')));
        usersWindowGotNoKeys(run, usersFrom);
        endRun(run);
    }

    // The gesture is judged by the keys' own times (under Wine the X
    // server's): a Shift 100 ms after Ctrl's release opens the popup, one
    // 250 ms after it does not. The keys are sent without xdotool's own
    // 12 ms after each key, which would lengthen the pause.
    void shiftAfterCtrlIsJudgedByTheKeysTimes_data()
    {
        QTest::addColumn<QString>("pause");
        QTest::addColumn<bool>("opens");
        QTest::newRow("100 ms") << "0.1" << true;
        QTest::newRow("250 ms") << "0.25" << false;
    }
    void shiftAfterCtrlIsJudgedByTheKeysTimes()
    {
        QFETCH(QString, pause);
        QFETCH(bool, opens);
        const BesideUsersWindow run(*wine, "pause-" + pause, "Minimize=true\r\n", settingsFile());
        QVERIFY(run.program);
        clickIntoUsersWindow(run);
        for (int attempt = 1; attempt <= 3; ++attempt) {
            const int from = wine->lineCount(run.log());
            QVERIFY(xdotool({"keydown", "--delay", "0", "ctrl", "sleep", "0.1", "keyup", "--delay", "0", "ctrl", "sleep", pause,
                             "keydown", "--delay", "0", "shift", "sleep", "0.1", "keyup", "--delay", "0", "shift"}));
            if (!opens) {
                // Whatever the program does with the keys, it has done once
                // a later key has come through (the Esc below).
                QVERIFY(xdotool({"sleep", "0.3", "key", "Escape"}));
                QTest::qWait(400);
                QCOMPARE(wine->waitForLine(run.log(), "hotkey popup", from, 10), -1);
                continue;
            }
            QVERIFY2(wine->waitForLine(run.log(), "hotkey popup at", from, 3000) >= 0, qPrintable(QString::number(attempt)));
            popupHasTheKeyboard(run.log(), from);
            QVERIFY(xdotool({"key", "Escape"}));
            QVERIFY(wine->waitForLine(run.log(), "popup closed without a choice", from) >= 0);
        }
        endRun(run);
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

    // The zip carries a readme and the licence texts of what it ships; each
    // licence file is the text it is named for.
    void zipCarriesTheReadmeAndTheLicences_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("phrase");
        QTest::newRow("readme") << "README.txt" << "%LOCALAPPDATA%\\Snipperhold";
        QTest::newRow("Snipperhold") << "licenses/Snipperhold.txt" << "MIT License";
        QTest::newRow("Qt's copyright") << "licenses/Qt/copyright.txt" << "qtbase";
        QTest::newRow("LGPL 3") << "licenses/Qt/LGPL-3.txt" << "GNU LESSER GENERAL PUBLIC LICENSE";
        QTest::newRow("GPL 3 (Qt)") << "licenses/Qt/GPL-3.txt" << "GNU GENERAL PUBLIC LICENSE";
        QTest::newRow("GPL 2") << "licenses/Qt/GPL-2.txt" << "Version 2, June 1991";
        QTest::newRow("GCC runtime") << "licenses/MinGW-w64/gcc-runtime.txt" << "GCC RUNTIME LIBRARY EXCEPTION";
        QTest::newRow("winpthreads") << "licenses/MinGW-w64/winpthreads.txt" << "winpthreads";
        QTest::newRow("GPL 3 (runtime)") << "licenses/MinGW-w64/GPL-3.txt" << "Version 3, 29 June 2007";
    }
    void zipCarriesTheReadmeAndTheLicences()
    {
        QFETCH(QString, file);
        QFETCH(QString, phrase);
        const QString zip = packageFile("snipperhold-*-win64.zip");
        if (zip.isEmpty())
            QSKIP("no zip built (cpack)");
        const QString top = QFileInfo(zip).completeBaseName();
        QByteArray text;
        QVERIFY(x.run("unzip", {"-p", zip, top + "/" + file}, &text));
        QVERIFY2(text.contains(phrase.toUtf8()), qPrintable(file));
    }

    // Uninstalling while the program runs: the uninstaller asks it to end,
    // it ends by its close path (the settings are written), and then nothing
    // of the installation is left, the registry included. The user's own
    // files stay unless asked to go. On the way: the installation's readme
    // and licences, and the lock file in the program's own per-user folder,
    // not the profile's root.
    void uninstallingEndsTheRunningProgramFirst_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<bool>("userFilesRemoved");
        QTest::newRow("user's files kept") << QStringList{} << false;
        QTest::newRow("user's files removed") << QStringList{"/REMOVEUSERDATA"} << true;
    }
    void uninstallingEndsTheRunningProgramFirst()
    {
        QFETCH(QStringList, options);
        QFETCH(bool, userFilesRemoved);
        if (packageFile("snipperhold-*-win64.exe").isEmpty())
            QSKIP("no installer built (cpack)");
        const QString log = userFilesRemoved ? "uninstalled-removing" : "uninstalled-keeping";
        QProcess* installed = installAndStart(log);
        QVERIFY(installed);
        for (const QString& file : documentation())
            QVERIFY2(QFile::exists(installDir() + "/" + file), qPrintable(file));

        const QStringList lockPattern{"snipperhold-*.lock"};
        QVERIFY(!QDir(userDataFolder()).entryList(lockPattern, QDir::Files).isEmpty());
        QCOMPARE(QDir(wine->driveC("users/" + wine->windowsUser())).entryList(lockPattern, QDir::Files), QStringList());

        QFile::remove(settingsFile());
        const int from = wine->lineCount(log + ".err");
        QElapsedTimer ended;
        ended.start();
        QVERIFY(uninstall(options));
        QVERIFY2(wine->waitForLine(log + ".err", "WM_CLOSE .*received: closing", from, 1000) >= 0,
                 qPrintable(wine->lines(log + ".err", from).join('\n')));
        // (It may have ended while the uninstaller was still at work.)
        QVERIFY2(installed->state() == QProcess::NotRunning || installed->waitForFinished(10000),
                 qPrintable(wine->lines(log + ".err", from).join('\n')));
        qInfo("uninstall /S of a running Snipperhold: %lld ms until the installation folder was gone",
              static_cast<long long>(ended.elapsed()));
        QVERIFY(!registryKeyExists("HKLM\\Software\\Snipperhold developers"));
        QVERIFY(!registryKeyExists("HKCU\\Software\\Snipperhold developers"));
        if (userFilesRemoved) {
            QVERIFY(!QDir(userDataFolder()).exists());
        } else {
            QFile settings(settingsFile());
            QVERIFY2(settings.open(QIODevice::ReadOnly), "the close path wrote no settings");
            QCOMPARE(settings.readAll(), QByteArray("Minimize=true\r\n"));
        }
    }

    // Installing over a running copy that the installer does not uninstall
    // first (an older version's uninstaller may not end it): the installer
    // ends it itself before it replaces the files.
    void installingOverARunningCopyEndsItFirst()
    {
        QProcess* installed = installAndStart("overinstalled");
        QVERIFY(installed);
        // The installer's own uninstall entry, "Snipperhold VERSION", gone:
        // the installer finds nothing to uninstall first.
        const QString version = QFileInfo(packageFile("snipperhold-*-win64.exe")).fileName().section('-', 1, 1);
        const QString key = "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Snipperhold " + version;
        QVERIFY(registryKeyExists(key));
        QVERIFY(wine->wine({"reg", "delete", key, "/f"}));

        const int from = wine->lineCount("overinstalled.err");
        QVERIFY(wine->wine({packageFile("snipperhold-*-win64.exe"), "/S"}, 120000));
        QVERIFY2(wine->waitForLine("overinstalled.err", "WM_CLOSE .*received: closing", from, 1000) >= 0,
                 qPrintable(wine->lines("overinstalled.err", from).join('\n')));
        QVERIFY(installed->state() == QProcess::NotRunning || installed->waitForFinished(10000));
        QVERIFY(QFile::exists(installDir() + "/bin/snipperhold.exe"));
        QVERIFY(uninstall());
    }

    // Installed and uninstalled as a user does, page by page: the finish
    // page's "Run Snipperhold" starts the program, and not as a child of the
    // installer (which runs elevated on Windows): Explorer, running as the
    // signed-in user, starts it. Then the uninstaller, started while the
    // program runs, with its box ticked to remove the user's files: the
    // program is ended, the installation and the user's files are gone.
    void installedAndUninstalledPageByPage()
    {
        const QString installer = packageFile("snipperhold-*-win64.exe");
        if (installer.isEmpty())
            QSKIP("no installer built (cpack)");
        QVERIFY(wine->start("setup", installer));
        QByteArray clicks;
        QVERIFY2(wine->wine({buildFile("clickthrough.exe"), "Snipperhold"}, 180000, &clicks), clicks.constData());
        const QByteArray installerPid = QRegularExpression("pid (\\d+)").match(QString::fromLatin1(clicks)).captured(1).toLatin1();
        QVERIFY2(!installerPid.isEmpty(), clicks.constData());
        QByteArray parent;
        QTRY_VERIFY_WITH_TIMEOUT(wine->wine({buildFile("parentprocess.exe"), "snipperhold.exe"}, 30000, &parent)
                                     && parent.startsWith("parent "),
                                 30000);
        qInfo("installer process %s; the started Snipperhold's %s", installerPid.constData(), parent.trimmed().constData());
        QVERIFY(parent.trimmed() != "parent " + installerPid);
        // Started: its lock is taken.
        QTRY_VERIFY_WITH_TIMEOUT(!QDir(userDataFolder()).entryList({"snipperhold-*.lock"}, QDir::Files).isEmpty(), 30000);
        x.screenshot(QDir::temp().filePath("snipperhold-windows-installed.png"));

        QVERIFY(wine->start("uninstall", "C:\\Program Files\\Snipperhold\\Uninstall.exe"));
        QVERIFY2(wine->wine({buildFile("clickthrough.exe"), "Snipperhold", "Also remove my clipboard history and settings"},
                            180000, &clicks),
                 clicks.constData());
        QVERIFY2(clicks.contains("ticked"), clicks.constData());
        QTRY_VERIFY_WITH_TIMEOUT(!QDir(installDir()).exists(), 30000);
        QVERIFY(wine->wine({buildFile("parentprocess.exe"), "snipperhold.exe"}, 30000, &parent));
        QCOMPARE(parent.trimmed(), QByteArray("not running"));
        QVERIFY(!QDir(userDataFolder()).exists());
    }

    // A running copy that does not end on the request (an older version
    // that knows none; here another program run as bin\\snipperhold.exe):
    // the silent uninstaller fails and leaves the installation whole,
    // rather than reporting success over half of it.
    void uninstallingFailsWhileACopyDoesNotEnd()
    {
        const QString installer = packageFile("snipperhold-*-win64.exe");
        if (installer.isEmpty())
            QSKIP("no installer built (cpack)");
        // A folder without spaces: the uninstaller runs in place (_?=, no
        // copy of itself) only when that option ends its command line
        // unquoted, and then its own exit status comes back.
        const QString folder = "C:\\SnipperholdInPlace";
        const QString installed = wine->driveC("SnipperholdInPlace");
        QVERIFY(wine->wine({installer, "/S", "/D=" + folder}, 120000));
        const QString exe = installed + "/bin/snipperhold.exe";
        QVERIFY(QFile::remove(exe));
        QVERIFY(QFile::copy(buildFile("pastetarget.exe"), exe));
        QProcess* standIn = wine->start("standin", folder + "\\bin\\snipperhold.exe", {}, installed + "/bin");
        QVERIFY(standIn);
        QVERIFY(wine->waitForLine("standin.out", "^active", 0, 15000) >= 0);
        QVERIFY(!wine->wine({folder + "\\Uninstall.exe", "/S", "_?=" + folder}, 120000));
        for (const char* part : {"bin/snipperhold.exe", "bin/Qt6Core.dll", "Uninstall.exe", "README.txt"})
            QVERIFY2(QFile::exists(installed + "/" + part), part);
        // Ended, the copy no longer holds the uninstaller back.
        standIn->kill();
        QVERIFY(standIn->waitForFinished(10000));
        QVERIFY(wine->wine({folder + "\\Uninstall.exe", "/S", "_?=" + folder}, 120000));
        QVERIFY(!QFile::exists(installed + "/bin/Qt6Core.dll"));
        QDir(installed).removeRecursively(); // the uninstaller run in place stays
    }

    // The title bar shows the program's own icon, not the generic one: the
    // .exe carries it under the name Qt looks for. The running window is
    // shown for the screenshot.
    void titleBarShowsTheProgramsIcon()
    {
        QByteArray answer;
        QVERIFY2(wine->wine({buildFile("iconresource.exe"), buildFile("snipperhold.exe")}, 30000, &answer),
                 answer.constData());
        QCOMPARE(answer.trimmed(), QByteArray("same"));

        QProcess* installed = installAndStart("iconed");
        QVERIFY(installed);
        // A second start shows the running one's window.
        const int from = wine->lineCount("iconed.err");
        QVERIFY(wine->wine({"C:\\Program Files\\Snipperhold\\bin\\snipperhold.exe"}, 30000));
        QVERIFY(wine->waitForLine("iconed.err", "brought to the front", from, 10000) >= 0);
        QTest::qWait(500);
        x.screenshot(QDir::temp().filePath("snipperhold-windows-titlebar.png"));
        exitFromPopup(installed, "iconed.err");
        QVERIFY(uninstall());
    }

    // Started where the Start menu starts it (the installation's root) or
    // where Explorer does (bin): the save dialog opens in Documents, not in
    // a folder of the installation.
    void saveDialogOpensInDocumentsWhenStartedInTheInstallation_data()
    {
        QTest::addColumn<QString>("startFolder");
        QTest::newRow("the installation's root (Start menu)") << "";
        QTest::newRow("bin (Explorer)") << "/bin";
    }
    void saveDialogOpensInDocumentsWhenStartedInTheInstallation()
    {
        QFETCH(QString, startFolder);
        const QString installer = packageFile("snipperhold-*-win64.exe");
        if (installer.isEmpty())
            QSKIP("no installer built (cpack)");
        QVERIFY(wine->wine({installer, "/S"}, 120000));
        const QString log = startFolder.isEmpty() ? "saving-root" : "saving-bin";
        QFile::remove(settingsFile());
        QProcess* installed =
            wine->start(log, "C:\\Program Files\\Snipperhold\\bin\\snipperhold.exe", {}, installDir() + startFolder);
        QVERIFY(installed);
        const auto ended = qScopeGuard([&] {
            if (installed->state() != QProcess::NotRunning) {
                installed->kill();
                installed->waitForFinished(5000);
            }
            uninstall();
        });
        QVERIFY(wine->waitForLine(log + ".err", "first tick", 0, 30000) >= 0);
        doubleClickTheTrayIcon(log + ".err");
        QTRY_VERIFY_WITH_TIMEOUT(keyboardIn("Snipperhold"), windowStateMs);
        const int from = wine->lineCount(log + ".err");
        // ファイル → テキストとして保存, by its keys.
        QVERIFY(xdotool({"sleep", "0.3", "key", "alt+f", "sleep", "0.3", "key", "a"}));
        const int shown = wine->waitForLine(log + ".err", "save dialog in", from);
        QVERIFY2(shown >= 0, qPrintable(wine->lines(log + ".err", from).join('\n')));
        const QString expected = QStringLiteral("C:\\users\\%1\\Documents").arg(wine->windowsUser());
        QVERIFY2(wine->lines(log + ".err", shown).first().endsWith("save dialog in " + expected, Qt::CaseInsensitive),
                 qPrintable(wine->lines(log + ".err", shown).first()));
        QVERIFY(xdotool({"sleep", "0.5", "key", "Escape"}));
        endRun(installed, log + ".err");
    }

    // The installer speaks the language it runs in, in its own question
    // whether to uninstall the installed copy first and in the Start-menu
    // entry of the uninstaller. Cancel leaves the installation as it is.
    void installerAsksAndNamesInItsLanguage_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("uninstallEntry");
        QTest::newRow("Japanese") << "ja_JP.UTF-8" << "Snipperhold は既にインストールされています。"
                                  << "アンインストール.lnk";
        QTest::newRow("English") << "C.UTF-8" << "Snipperhold is already installed." << "Uninstall.lnk";
    }
    void installerAsksAndNamesInItsLanguage()
    {
        QFETCH(QString, locale);
        QFETCH(QString, question);
        QFETCH(QString, uninstallEntry);
        const QString installer = packageFile("snipperhold-*-win64.exe");
        if (installer.isEmpty())
            QSKIP("no installer built (cpack)");
        // Wine takes its language from the Unix locale: one of the test's
        // own, made from the system's locale sources.
        QProcessEnvironment language;
        language.insert("LANG", locale);
        language.insert("LC_ALL", locale);
        if (locale.startsWith("ja")) {
            const QString folder = wine->file("locales");
            QVERIFY(QDir().mkpath(folder));
            if (!QFile::exists(folder + "/" + locale))
                QVERIFY(x.run("localedef", {"-i", "ja_JP", "-f", "UTF-8", folder + "/" + locale}));
            language.insert("LOCPATH", folder);
        }
        wine->setExtraEnvironment(language);
        const auto inTheUsualLanguage = qScopeGuard([&] { wine->setExtraEnvironment({}); });

        QVERIFY(wine->wine({installer, "/S"}, 120000));
        QStringList links;
        for (QDirIterator it(wine->driveC(""), {"Snipperhold.lnk"}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
            links << it.next();
        QCOMPARE(links.size(), 1);
        const QDir startMenuFolder = QFileInfo(links.first()).dir();
        QCOMPARE(startMenuFolder.entryList({"*.lnk"}, QDir::Files, QDir::Name),
                 QStringList({"Snipperhold.lnk", uninstallEntry}));

        // Again, as a user does: the question, answered with Cancel.
        QProcess* again = wine->start("reinstall-" + locale, installer);
        QVERIFY(again);
        QByteArray answer;
        QVERIFY2(wine->wine({buildFile("messageboxanswer.exe"), "Snipperhold", "cancel"}, 90000, &answer), answer.constData());
        QVERIFY2(QString::fromUtf8(answer).contains("text " + question), answer.constData());
        QVERIFY(again->waitForFinished(30000));
        QVERIFY(QFile::exists(installDir() + "/bin/snipperhold.exe"));

        QVERIFY(uninstall());
        // The uninstaller removes the Start menu's entries after the
        // installation folder, whose removal uninstall() waits for.
        QTRY_VERIFY_WITH_TIMEOUT(!startMenuFolder.exists() || startMenuFolder.entryList({"*.lnk"}, QDir::Files).isEmpty(),
                                 30000);
    }
};

QTEST_GUILESS_MAIN(WindowsEndToEnd)
#include "test_windows_e2e.moc"

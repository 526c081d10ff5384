// The real program on a private X server with a tray host, driven as a user
// drives it: other applications copy with xclip, keys and clicks come from
// xdotool, and what the program puts on the clipboard is read back with xclip.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

#include "handpaces.h"
#include "programrun.h"
#include "xvfbsession.h"
#include "testfiles.h"

using testfiles::readFile;
using testfiles::writeFile;

class EndToEnd : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<XvfbSession> x;
    std::unique_ptr<ProgramRun> app;

    bool xdotool(const QStringList& args, QByteArray* out = nullptr)
    {
        return x->run("xdotool", args, out);
    }
    // Starts the program with `settings` (none: null) and waits for its first tick.
    void startProgram(const QByteArray* settings)
    {
        app = std::make_unique<ProgramRun>(*x);
        if (settings)
            QVERIFY(writeFile(app->settingsFile(), *settings));
        QVERIFY(app->start());
        QVERIFY2(app->waitForLog("first tick", 0, 8000) >= 0, qPrintable(app->lines().join('\n')));
    }
    // A copy made by another application, and the capture that follows.
    void copyElsewhere(const QByteArray& text)
    {
        const int from = app->lineCount();
        QVERIFY(x->setClipboard(text));
        QVERIFY2(app->waitForLog("captured", from) >= 0, qPrintable(app->lines().join('\n')));
    }
    QString lastSlotOneLabel()
    {
        const QStringList lines = app->lines();
        for (int i = int(lines.size()) - 1; i >= 0; --i) {
            const qsizetype at = lines[i].indexOf("slot 1: ");
            if (lines[i].contains("captured") && at >= 0)
                return QString::fromUtf8(QByteArray::fromPercentEncoding(lines[i].mid(at + 8).toUtf8()));
        }
        return {};
    }
    // Ctrl held, then Shift pressed, then Ctrl let go first: the gesture is
    // complete on Ctrl's release.
    void hotkeyGesture()
    {
        QVERIFY(xdotool({"keydown", "ctrl"}));
        QTest::qWait(250);
        QVERIFY(xdotool({"keydown", "shift"}));
        QVERIFY(xdotool({"keyup", "ctrl"}));
        QVERIFY(xdotool({"keyup", "shift"}));
    }

    // Opens the hotkey popup at (x, y) and waits until it shows.
    void openPopupAt(int px, int py)
    {
        QVERIFY(xdotool({"mousemove", QString::number(px), QString::number(py)}));
        const int from = app->lineCount();
        QVERIFY(xdotool({"key", "ctrl", "shift"}));
        QVERIFY2(app->waitForLog("hotkey popup", from) >= 0, qPrintable(app->lines().join('\n')));
        QTest::qWait(200);
    }
    // Starts another application's window, titled `title`, which writes
    // whatever reaches it to `file`, and gives it the focus; returns its X id.
    QString startPasteTarget(QProcess& target, const QString& file, const QString& title = "paste target")
    {
        target.setProcessEnvironment(x->environment());
        target.start(QStringLiteral(PASTE_TARGET_BINARY), {file, title});
        if (!target.waitForStarted())
            return {};
        const QString id = waitForWindow(title);
        if (!id.isEmpty())
            xdotool({"windowfocus", "--sync", id});
        return id;
    }
    QString focusedWindow()
    {
        QByteArray focused;
        xdotool({"getwindowfocus"}, &focused);
        return QString::fromLatin1(focused.trimmed());
    }
    // The X id of the visible window titled `title`, waiting up to 20 s.
    QString waitForWindow(const QString& title)
    {
        QByteArray id;
        for (int i = 0; i < 400 && id.trimmed().isEmpty(); ++i) {
            QTest::qWait(50);
            xdotool({"search", "--onlyvisible", "--name", "^" + title + "$"}, &id);
        }
        return QString::fromLatin1(id.trimmed().split('\n').constFirst());
    }
    // Opens the main window's ファイル(&F) menu and chooses the item with
    // `key`. The key goes only once the menu is shown: pressed before, it
    // would be typed into the history pane.
    // Waits first until only the main window and the tray icon are shown: a
    // dialog just answered is still mapped for a moment, and Alt+F pressed
    // then reached the history pane as a plain "f" (seen under ASan).
    bool chooseFromFileMenu(const QString& window, const QString& key)
    {
        if (!QTest::qWaitFor([&] { return visibleWindows() == 2; }, 20000))
            return false;
        if (!xdotool({"windowfocus", "--sync", window}) || !xdotool({"key", "alt+f"}))
            return false;
        if (!QTest::qWaitFor([&] { return visibleWindows() > 2; }, 20000))
            return false;
        return xdotool({"key", key});
    }
    // The X ids of the program's mapped windows (main window, tray icon,
    // menus, dialogs, lists).
    QStringList programWindows()
    {
        QByteArray out;
        xdotool({"search", "--onlyvisible", "--pid", QString::number(app->pid())}, &out);
        return QString::fromLatin1(out).split('\n', Qt::SkipEmptyParts);
    }
    int visibleWindows() { return int(programWindows().size()); }

private slots:
    void init()
    {
        if (!XvfbSession::available())
            QSKIP("Xvfb is not installed");
        x = std::make_unique<XvfbSession>();
        QVERIFY(x->start(true));
    }
    void cleanup()
    {
        app.reset();
        x.reset();
    }

    void startupClipboardIsNotCapturedAndHotkeyRecallReturnsFocus()
    {
        QVERIFY(x->setClipboard("present at start-up"));
        QByteArray tray("Minimize=true\r\n");
        startProgram(&tray);
        QVERIFY(app->mainWindow(true).isEmpty()); // in the tray
        QTest::qWait(300);
        QCOMPARE(app->waitForLog("captured", 0, 10), -1);

        // Another application's window, with the focus.
        QProcess target;
        const QString pasted = app->file("pasted.txt");
        const QString id = startPasteTarget(target, pasted);
        QVERIFY(!id.isEmpty());

        copyElsewhere("A");
        copyElsewhere("B");
        copyElsewhere("C");
        QCOMPARE(lastSlotOneLabel(), "C(&0)");

        QVERIFY(xdotool({"mousemove", "300", "300"}));
        const int from = app->lineCount();
        hotkeyGesture();
        QVERIFY2(app->waitForLog("hotkey popup at QPoint\\(300,300\\)", from) >= 0,
                 qPrintable(app->lines().join('\n')));
        QTest::qWait(200);
        x->screenshot(QDir::temp().filePath("snipperhold-hotkey-popup.png"));
        const int beforeRecall = app->lineCount();
        QVERIFY(xdotool({"key", "2"}));
        QVERIFY(app->waitForLog("recall of entry 2", beforeRecall) >= 0);
        QTRY_COMPARE(x->clipboard(), QByteArray("A"));
        // The recalled text comes back as the newest entry.
        QVERIFY(app->waitForLog("captured", beforeRecall) >= 0);
        QCOMPARE(lastSlotOneLabel(), "A(&0)");

        // The focus is back in the window the user came from.
        QTRY_COMPARE(focusedWindow(), id);
        QVERIFY(xdotool({"key", "ctrl+v"}));
        QTRY_COMPARE(readFile(pasted), QByteArray("A"));
        target.kill();
        target.waitForFinished();
    }

    void ctrlHeldAloneNeverOpensThePopup()
    {
        QByteArray tray("Minimize=true\r\n");
        startProgram(&tray);
        const int from = app->lineCount();
        QVERIFY(xdotool({"keydown", "ctrl"}));
        QTest::qWait(600);
        QVERIFY(xdotool({"keyup", "ctrl"}));
        QTest::qWait(400);
        QCOMPARE(app->waitForLog("popup", from, 10), -1);
        // Shift pressed well after Ctrl was let go does nothing either.
        QVERIFY(xdotool({"key", "ctrl"}));
        QTest::qWait(400);
        QVERIFY(xdotool({"key", "shift"}));
        QTest::qWait(300);
        QCOMPARE(app->waitForLog("popup", from, 10), -1);
        // A quick Ctrl tap, then Shift, does open it.
        QVERIFY(xdotool({"key", "ctrl", "shift"}));
        QVERIFY(app->waitForLog("hotkey popup", from) >= 0);
        QVERIFY(xdotool({"key", "Escape"}));
    }

    // The keys as a hand presses them, apart and at human speed, each row
    // several times: every one opens the popup, on the Shift press.
    void everyHandPacedGestureOpensThePopup()
    {
        QByteArray shown("Minimize=false\r\n");
        startProgram(&shown);
        QProcess target;
        const QString typed = app->file("typed.txt");
        const QString id = startPasteTarget(target, typed);
        QVERIFY(!id.isEmpty());
        QVERIFY(xdotool({"mousemove", "200", "200"}));
        int madeAgain = 0;
        for (const HandPace& pace : handPaces()) {
            for (int attempt = 1; attempt <= 3; ++attempt) {
                const QString what = QStringLiteral("%1, attempt %2").arg(pace.name).arg(attempt);
                QTRY_COMPARE(focusedWindow(), id);
                const int from = app->lineCount();
                QVERIFY(xdotool(pace.keys));
                if (!pace.opens) {
                    QTest::qWait(300);
                    QVERIFY2(app->waitForLog("popup", from, 10) == -1, qPrintable(what));
                    continue;
                }
                if (app->waitForLog("hotkey popup at", from, 3000) < 0 && madeAgain < 3) {
                    // On a busy machine xdotool may press Shift later than
                    // asked: when the X server's times of the keys say so,
                    // the hand's pace was not what reached the program.
                    const QStringList late = app->lines().mid(from).filter("too late for the gesture");
                    if (!late.isEmpty()) {
                        qInfo("%s: %s; made again", qPrintable(what), qPrintable(late.first()));
                        ++madeAgain;
                        --attempt;
                        continue;
                    }
                }
                QVERIFY2(app->waitForLog("hotkey popup at", from, 10) >= 0,
                         qPrintable(what + "\n" + app->lines().mid(from).join(u'\n')));
                QVERIFY(xdotool({"key", "Escape"}));
                QVERIFY2(app->waitForLog("popup closed without a choice", from) >= 0, qPrintable(what));
            }
        }
        // The focus went back each time: what is typed now reaches the target.
        QTRY_COMPARE(focusedWindow(), id);
        QVERIFY(xdotool({"type", "--delay", "30", "ok"}));
        QTRY_COMPARE(readFile(typed), QByteArray("ok"));
        QCOMPARE(app->waitForLog("captured", 0, 10), -1);
        target.kill();
        target.waitForFinished();
    }

    // A Ctrl tap given up (a shortcut begun and left), then a word with a
    // capital typed at once: the popup opens at Shift's press, as the
    // gesture is, but the capital, typed while that Shift is held, chooses
    // nothing (C is クリア's, X 終了's): the popup closes and the letter, with
    // the keys after it, reaches the window the user types in. The history
    // and its kept file are as they were.
    void aCapitalAfterAGivenUpCtrlReachesTheWindow_data()
    {
        QTest::addColumn<bool>("windowShown");
        QTest::addColumn<QString>("letter");
        QTest::newRow("C, window in the tray") << false << "c";
        QTest::newRow("X, window in the tray") << false << "x";
        QTest::newRow("C, window shown") << true << "c";
        QTest::newRow("X, window shown") << true << "x";
    }
    void aCapitalAfterAGivenUpCtrlReachesTheWindow()
    {
        QFETCH(bool, windowShown);
        QFETCH(QString, letter);
        QTemporaryDir place;
        const QString data = place.filePath("data");
        const QString kept = data + "/snipperhold/history.txt";
        QVERIFY(writeFile(place.filePath("Snipperhold.ini"),
                          windowShown ? "Minimize=false\r\nKeepHistory=true\r\n" : "Minimize=true\r\nKeepHistory=true\r\n"));
        app = std::make_unique<ProgramRun>(*x);
        app->workingFolder = place.path();
        app->dataHome = data;
        QVERIFY(app->start());
        QVERIFY(app->waitForLog("first tick", 0, 8000) >= 0);
        copyElsewhere("kept one");
        copyElsewhere("kept two");
        const QByteArray history("-^&-^\r\nkept two\r\n-^&-^\r\nkept one\r\n-^&-^\r\n");
        QTRY_VERIFY_WITH_TIMEOUT(readFile(kept) == history, 8000);

        QProcess target;
        const QString typed = app->file("typed.txt");
        const QString id = startPasteTarget(target, typed);
        QVERIFY(!id.isEmpty());
        QVERIFY(xdotool({"mousemove", "300", "300"}));
        const int from = app->lineCount();
        // Ctrl tapped, and Shift down 60 ms later: the popup opens.
        QVERIFY(xdotool({"keydown", "ctrl", "sleep", "0.08", "keyup", "ctrl", "sleep", "0.06", "keydown", "shift"}));
        QVERIFY2(app->waitForLog("popup shown", from) >= 0, qPrintable(app->lines().mid(from).join('\n')));
        // The letter with Shift still held, then the rest of the word.
        QVERIFY(xdotool({"key", letter, "sleep", "0.05", "keyup", "shift", "sleep", "0.08", "key", "a", "sleep", "0.08",
                         "key", "t"}));
        const QByteArray word = letter.toUpper().toLatin1() + "at";
        QTRY_VERIFY2(readFile(typed) == word,
                     qPrintable(readFile(typed) + "\n" + app->lines().mid(from).join('\n')));
        QVERIFY2(app->waitForLog("popup closed without a choice", from) >= 0, qPrintable(app->lines().mid(from).join('\n')));
        QVERIFY(app->running());
        QCOMPARE(app->waitForLog("cleared|recall of entry", from, 10), -1);
        QTRY_COMPARE(focusedWindow(), id);
        // Nothing was written over the kept file, and the entries are there
        // to choose.
        QCOMPARE(readFile(kept), history);
        openPopupAt(300, 300);
        const int beforeRecall = app->lineCount();
        QVERIFY(xdotool({"key", "1"}));
        QVERIFY(app->waitForLog("recall of entry 1", beforeRecall) >= 0);
        QTRY_COMPARE(x->clipboard(), QByteArray("kept one"));
        target.kill();
        target.waitForFinished();
    }

    // Ctrl+click to add to a selection, Ctrl let go, then Shift+click for a
    // range; Ctrl+wheel to zoom, then Shift; Alt held with Ctrl, then Shift:
    // each Ctrl is part of a shortcut, and no popup opens. The gesture made
    // next opens it, once.
    void ctrlWithAClickTheWheelOrAltIsAShortcut_data()
    {
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("ctrl+click, then shift+click")
            << QStringList{"keydown", "ctrl", "sleep", "0.06", "click", "1", "sleep", "0.06", "keyup", "ctrl",
                           "sleep",   "0.08", "keydown", "shift", "sleep", "0.06", "click", "1", "sleep", "0.06",
                           "keyup",   "shift"};
        QTest::newRow("ctrl+wheel, then shift")
            << QStringList{"keydown", "ctrl", "sleep", "0.06", "click", "4", "sleep", "0.05", "click", "4",
                           "sleep",   "0.06", "keyup", "ctrl", "sleep", "0.06", "keydown", "shift", "sleep",
                           "0.08",    "keyup", "shift"};
        QTest::newRow("alt held with ctrl, then shift")
            << QStringList{"keydown", "alt", "sleep", "0.06", "keydown", "ctrl", "sleep", "0.08", "keyup", "ctrl",
                           "sleep",   "0.02", "keyup", "alt", "sleep", "0.04", "keydown", "shift", "sleep", "0.08",
                           "keyup",   "shift"};
        QTest::newRow("shift+click, no ctrl before")
            << QStringList{"keydown", "shift", "sleep", "0.06", "click", "1", "sleep", "0.06", "keyup", "shift"};
    }
    void ctrlWithAClickTheWheelOrAltIsAShortcut()
    {
        QFETCH(QStringList, keys);
        QByteArray tray("Minimize=true\r\n");
        startProgram(&tray);
        QProcess target;
        const QString id = startPasteTarget(target, app->file("typed.txt"));
        QVERIFY(!id.isEmpty());
        // Over the other application's window, which takes the clicks.
        QVERIFY(xdotool({"mousemove", "600", "450"}));
        const int from = app->lineCount();
        QVERIFY(xdotool(keys));
        // The keys are read in order: the gesture made after them, elsewhere,
        // opens the popup there, and it is the only popup since.
        QVERIFY(xdotool({"mousemove", "300", "300", "sleep", "0.1", "keydown", "ctrl", "sleep", "0.08", "keyup", "ctrl",
                         "sleep", "0.05", "keydown", "shift", "sleep", "0.08", "keyup", "shift"}));
        QVERIFY2(app->waitForLog("hotkey popup at QPoint\\(300,300\\)", from) >= 0,
                 qPrintable(app->lines().mid(from).join('\n')));
        QCOMPARE(app->lines().mid(from).filter("hotkey popup at").size(), 1);
        QVERIFY(app->waitForLog("popup shown", from) >= 0);
        QVERIFY(xdotool({"key", "Escape"}));
        QVERIFY(app->waitForLog("popup closed without a choice", from) >= 0);
        target.kill();
        target.waitForFinished();
    }

    // Closed without a choice, with the main window shown: the keyboard goes
    // back to the window the user came from, and the next key the user types
    // lands there, not in the history pane.
    void closingThePopupGivesTheKeyboardBack_data()
    {
        QTest::addColumn<QStringList>("close");
        QTest::newRow("Esc") << QStringList{"key", "Escape"};
        QTest::newRow("a click elsewhere") << QStringList{"mousemove", "1100", "700", "click", "1"};
    }
    void closingThePopupGivesTheKeyboardBack()
    {
        QFETCH(QStringList, close);
        QByteArray shown("Minimize=false\r\n");
        startProgram(&shown);
        copyElsewhere("kept entry");
        QProcess target;
        const QString typed = app->file("typed.txt");
        const QString id = startPasteTarget(target, typed);
        QVERIFY(!id.isEmpty());
        openPopupAt(200, 200);
        const int from = app->lineCount();
        QVERIFY(xdotool(close));
        QVERIFY2(app->waitForLog("popup closed without a choice", from) >= 0, qPrintable(app->lines().join('\n')));
        QTRY_COMPARE(focusedWindow(), id);
        QVERIFY(xdotool({"type", "--delay", "30", "xy"}));
        QTRY_COMPARE(readFile(typed), QByteArray("xy"));
        // The entry the pane had selected is still there to recall.
        const int beforeRecall = app->lineCount();
        openPopupAt(200, 200);
        QVERIFY(xdotool({"key", "0"}));
        QVERIFY(app->waitForLog("recall of entry 0", beforeRecall) >= 0);
        QTRY_COMPARE(x->clipboard(), QByteArray("kept entry"));
        target.kill();
        target.waitForFinished();
    }

    void settingsDecideWhetherTheWindowStaysShown_data()
    {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<bool>("shown");
        QTest::newRow("Minimize=false") << QByteArray("Minimize=false\r\n") << true;
        QTest::newRow("Minimize=true") << QByteArray("Minimize=true\r\n") << false;
    }
    void settingsDecideWhetherTheWindowStaysShown()
    {
        QFETCH(QByteArray, settings);
        QFETCH(bool, shown);
        app = std::make_unique<ProgramRun>(*x);
        QVERIFY(writeFile(app->settingsFile(), settings));
        QVERIFY(app->start());
        // Shown from the start until the first tick.
        QTRY_VERIFY(!app->mainWindow(true).isEmpty());
        QVERIFY(app->waitForLog("first tick", 0, 8000) >= 0);
        QTest::qWait(200);
        QCOMPARE(!app->mainWindow(true).isEmpty(), shown);
        // Never in a taskbar.
        QByteArray state;
        x->run("xprop", {"-id", app->mainWindow(false), "_NET_WM_STATE"}, &state);
        QVERIFY2(state.contains("_NET_WM_STATE_SKIP_TASKBAR"), state.constData());
    }

    // The first start, without a settings file, goes to the tray and says so
    // once, in a notification at the icon; a start with settings says
    // nothing.
    void firstStartSaysWhereTheProgramIs_data()
    {
        QTest::addColumn<bool>("firstStart");
        QTest::newRow("no settings file") << true;
        QTest::newRow("settings file, in the tray") << false;
    }
    void firstStartSaysWhereTheProgramIs()
    {
        QFETCH(bool, firstStart);
        QByteArray tray("Minimize=true\r\n");
        startProgram(firstStart ? nullptr : &tray);
        QVERIFY(app->mainWindow(true).isEmpty()); // in the tray
        const QString notice = "notice shown: Snipperhold \\| Snipperhold はタスクトレイで動作しています。 "
                               "Ctrl を押して離し、続けて Shift を押すと履歴が開きます。$";
        QCOMPARE(app->waitForLog(notice, 0, firstStart ? 5000 : 500) >= 0, firstStart);
        // What the user sees: the tray icon, and the balloon beside it.
        QTRY_COMPARE(visibleWindows(), firstStart ? 2 : 1);
        if (firstStart)
            x->screenshot(QDir::temp().filePath("snipperhold-first-start.png"));
        QTest::qWait(300);
        QCOMPARE(app->lines().filter("notice shown").size(), firstStart ? 1 : 0);
    }

    void trayIconOpensPopupAndDoubleClickRestores()
    {
        QByteArray tray("Minimize=true\r\n");
        startProgram(&tray);
        // The icon fills the tray host's panel once it is embedded.
        QTRY_VERIFY(x->trayArea().width() >= 16);
        const QPoint icon = x->trayArea().center();
        const QString x0 = QString::number(icon.x()), y0 = QString::number(icon.y());

        int from = app->lineCount();
        QVERIFY(xdotool({"mousemove", x0, y0, "click", "3"}));
        QVERIFY2(app->waitForLog("tray popup", from) >= 0, qPrintable(app->lines().join('\n')));
        QVERIFY(xdotool({"key", "Escape"}));
        QTest::qWait(200);

        from = app->lineCount();
        QVERIFY(xdotool({"mousemove", x0, y0, "click", "--repeat", "2", "--delay", "80", "1"}));
        QVERIFY2(app->waitForLog("restored from the tray", from) >= 0, qPrintable(app->lines().join('\n')));
        QTRY_VERIFY(!app->mainWindow(true).isEmpty());
    }

    void saveWritesExactBytesAndFailureKeepsTheOldFile()
    {
        QByteArray shown("Minimize=false\r\n");
        startProgram(&shown);
        copyElsewhere("one");
        copyElsewhere("two\nlines");
        const QString window = app->mainWindow(true);
        QVERIFY(!window.isEmpty());

        auto saveAs = [&](const QString& path) {
            const int asked = app->lineCount();
            QVERIFY(chooseFromFileMenu(window, "a"));
            QVERIFY2(app->waitForLog("save dialog in", asked, 20000) >= 0, qPrintable(app->lines().join('\n')));
            // The dialog opens with its name field focused; the name is typed
            // once the dialog holds the keyboard.
            QVERIFY(QTest::qWaitFor(
                [&] {
                    const QString focused = focusedWindow();
                    return focused != window && programWindows().contains(focused);
                },
                20000));
            QVERIFY(xdotool({"type", "--delay", "5", path}));
            QVERIFY(xdotool({"key", "Return"}));
        };
        const QString good = app->file("saved.txt");
        int from = app->lineCount();
        saveAs(good);
        QVERIFY2(app->waitForLog("saved", from) >= 0, qPrintable(app->lines().join('\n')));
        QCOMPARE(readFile(good), QByteArray("-^&-^\r\ntwo\r\nlines\r\n-^&-^\r\none\r\n-^&-^\r\n"));
        // Saved again under the same name: the name field's completer offers
        // the existing file while it is typed; its list goes with the dialog.
        // The program asks before it replaces the file: Enter takes the
        // default いいえ and keeps it, はい (Alt+Y) replaces it.
        QFile::remove(good);
        QVERIFY(writeFile(good, "older"));
        saveAs(good);
        QVERIFY(!waitForWindow("テキストとして保存").isEmpty());
        x->screenshot(QDir::temp().filePath("snipperhold-overwrite-question.png"));
        QVERIFY(xdotool({"key", "Return"}));
        QTest::qWait(300);
        QCOMPARE(readFile(good), QByteArray("older"));
        from = app->lineCount();
        saveAs(good);
        QVERIFY(!waitForWindow("テキストとして保存").isEmpty());
        QVERIFY(xdotool({"key", "alt+y"}));
        QVERIFY2(app->waitForLog("saved", from) >= 0, qPrintable(app->lines().join('\n')));
        QCOMPARE(readFile(good), QByteArray("-^&-^\r\ntwo\r\nlines\r\n-^&-^\r\none\r\n-^&-^\r\n"));
        QTest::qWait(300);
        x->screenshot(QDir::temp().filePath("snipperhold-after-save.png"));
        QCOMPARE(visibleWindows(), 2); // the main window and the tray icon

        // A read-only folder holding an older file.
        const QString folder = app->file("locked");
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(writeFile(folder + "/old.txt", "old content"));
        QVERIFY(x->run("bash", {"-c", QStringLiteral("mount --bind '%1' '%1' && mount -o remount,ro,bind '%1' || chmod 555 '%1'").arg(folder)}));
        from = app->lineCount();
        saveAs(folder + "/old.txt");
        QVERIFY(!waitForWindow("テキストとして保存").isEmpty());
        QVERIFY(xdotool({"key", "alt+y"}));
        const int error = app->waitForLog("ファイル .*old.txt を作成できません\\.", from);
        x->run("bash", {"-c", QStringLiteral("umount '%1' 2>/dev/null; chmod 755 '%1'").arg(folder)});
        QVERIFY2(error >= 0, qPrintable(app->lines().join('\n')));
        QCOMPARE(readFile(folder + "/old.txt"), QByteArray("old content"));
        QVERIFY(xdotool({"key", "Return"})); // closes the error box
        QTest::qWait(200);
        QVERIFY(app->running());

        // Clear, then save: the start-up content.
        from = app->lineCount();
        QVERIFY(chooseFromFileMenu(window, "c"));
        QVERIFY(app->waitForLog("cleared", from) >= 0);
        const QString cleared = app->file("cleared.txt");
        from = app->lineCount();
        saveAs(cleared);
        QVERIFY(app->waitForLog("saved", from) >= 0);
        QCOMPARE(readFile(cleared), QByteArray("-^&-^\r\n"));
        // The slots are disabled again: "1" in the popup recalls nothing.
        QVERIFY(x->setClipboard("untouched"));
        QVERIFY(app->waitForLog("captured", from) >= 0);
        from = app->lineCount();
        QVERIFY(xdotool({"key", "ctrl", "shift"}));
        QVERIFY(app->waitForLog("hotkey popup", from) >= 0);
        QTest::qWait(200);
        QVERIFY(xdotool({"key", "1"})); // slot 2: disabled after Clear and one capture
        QTest::qWait(300);
        QCOMPARE(app->waitForLog("recall", from, 10), -1);
        QVERIFY(xdotool({"key", "Escape"}));
    }

    void secondStartShowsTheRunningInstanceAndEnds()
    {
        QByteArray tray("Minimize=true\r\n");
        startProgram(&tray);
        QVERIFY(app->mainWindow(true).isEmpty());
        const int from = app->lineCount();
        ProgramRun second(*x);
        QVERIFY(second.start());
        QVERIFY(second.waitForExit(10000));
        QCOMPARE(second.exitCode(), 0);
        QVERIFY(app->waitForLog("restored from the tray", from) >= 0);
        QTRY_VERIFY(!app->mainWindow(true).isEmpty());
        QVERIFY(app->running());

        // A lock left by a killed instance does not block the next start.
        app->killHard();
        app = std::make_unique<ProgramRun>(*x);
        QVERIFY(app->start());
        QVERIFY2(app->waitForLog("first tick", 0, 8000) >= 0, qPrintable(app->lines().join('\n')));
        copyElsewhere("after a crash");
    }

    // Each tool window opened from the hotkey popup, used, and its copy
    // button: the copied text becomes the newest history entry.
    void toolWindowsFromThePopupCopyIntoTheHistory()
    {
        QByteArray tray("Minimize=true\r\n");
        startProgram(&tray);
        auto openFromPopup = [&](const char* key, const QString& title, QString& window) {
            const int from = app->lineCount();
            QVERIFY(xdotool({"mousemove", "100", "100"}));
            QVERIFY(xdotool({"key", "ctrl", "shift"}));
            QVERIFY(app->waitForLog("hotkey popup", from) >= 0);
            QTest::qWait(200);
            QVERIFY(xdotool({"key", key}));
            QByteArray id;
            for (int i = 0; i < 100 && id.trimmed().isEmpty(); ++i) {
                QTest::qWait(50);
                xdotool({"search", "--onlyvisible", "--name", "^" + title + "$"}, &id);
            }
            window = QString::fromLatin1(id.trimmed());
        };
        auto click = [&](const QString& window, int cx, int cy) {
            QVERIFY(xdotool({"mousemove", "--window", window, QString::number(cx), QString::number(cy), "click", "1"}));
            QTest::qWait(150);
        };

        QString increment;
        openFromPopup("i", "インクリメントウィンドウ", increment);
        QVERIFY(!increment.isEmpty());
        click(increment, 60, 176); // in1
        QVERIFY(xdotool({"type", "row"}));
        click(increment, 368, 313); // 作成
        int from = app->lineCount();
        click(increment, 468, 313); // コピー
        QVERIFY2(app->waitForLog("captured", from) >= 0, qPrintable(app->lines().join('\n')));
        QCOMPARE(lastSlotOneLabel(), "row;\r\n(&0)");
        QCOMPARE(x->clipboard(), QByteArray("row;\n"));
        x->screenshot(QDir::temp().filePath("snipperhold-increment-e2e.png"));
        QVERIFY(x->run(QStringLiteral(WMDELETE_BINARY), {increment}));

        QString indent;
        openFromPopup("o", "インデントあわせウィンドウ", indent);
        QVERIFY(!indent.isEmpty());
        click(indent, 140, 100); // memo
        QVERIFY(xdotool({"type", "{"}));
        QVERIFY(xdotool({"key", "Return"}));
        QVERIFY(xdotool({"type", "x;"}));
        QVERIFY(xdotool({"key", "Return"}));
        QVERIFY(xdotool({"type", "}"}));
        click(indent, 144, 404); // スペース・タブの挿入
        from = app->lineCount();
        click(indent, 244, 378); // コピー
        QVERIFY2(app->waitForLog("captured", from) >= 0, qPrintable(app->lines().join('\n')));
        QCOMPARE(lastSlotOneLabel(), "{\r\n\tx;\r\n}\r\n(&0)");
        QVERIFY(x->run(QStringLiteral(WMDELETE_BINARY), {indent}));
        QTest::qWait(300);
        QVERIFY(app->running());
    }

    // A digit in the popup chooses the enabled slot that carries it: also 0
    // while slot 10 still shows its start-up caption "10(&0)", and the digit
    // of an entry that holds ampersands of its own.
    void popupDigitsChooseTheirSlot_data()
    {
        QTest::addColumn<QList<QByteArray>>("copies"); // oldest first
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("recalled"); // entry index, -1: nothing
        QTest::newRow("0 with one entry") << QList<QByteArray>{"only"} << "0" << 0;
        QTest::newRow("0 with nine entries")
            << QList<QByteArray>{"e1", "e2", "e3", "e4", "e5", "e6", "e7", "e8", "e9"} << "0" << 0;
        QTest::newRow("1 on \"Tom & Jerry\"") << QList<QByteArray>{"Tom & Jerry", "newer"} << "1" << 1;
        QTest::newRow("0 on a URL with two &")
            << QList<QByteArray>{"https://example.org/?a=1&b=2&c"} << "0" << 0;
        QTest::newRow("2 after an entry with & in slot 1")
            << QList<QByteArray>{"third", "second", "R&D"} << "2" << 2;
        QTest::newRow("digit of a greyed slot") << QList<QByteArray>{"only"} << "4" << -1;
    }
    void popupDigitsChooseTheirSlot()
    {
        QFETCH(QList<QByteArray>, copies);
        QFETCH(QString, key);
        QFETCH(int, recalled);
        QByteArray tray("Minimize=true\r\n");
        startProgram(&tray);
        for (const QByteArray& text : copies)
            copyElsewhere(text);
        openPopupAt(300, 300);
        x->screenshot(QDir::temp().filePath("snipperhold-popup-digits.png"));
        const int from = app->lineCount();
        QVERIFY(xdotool({"key", key}));
        if (recalled < 0) {
            QTest::qWait(400);
            QCOMPARE(app->waitForLog("recall", from, 10), -1);
            QVERIFY(xdotool({"key", "Escape"}));
            return;
        }
        QVERIFY2(app->waitForLog(QStringLiteral("recall of entry %1").arg(recalled), from) >= 0,
                 qPrintable(app->lines().mid(from).join('\n')));
        QTRY_COMPARE(x->clipboard(), copies.at(copies.size() - 1 - recalled));
        QTest::qWait(200);
        QCOMPARE(visibleWindows(), 1); // the popup has closed: only the tray icon is left
    }

    // Another application's Ctrl+Shift shortcut, Ctrl let go before Shift,
    // opens no popup, and the letters typed next do nothing to the history;
    // the gesture itself opens it however its keys are rolled.
    void onlyTheGestureOpensThePopup_data()
    {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<bool>("opens");
        QTest::newRow("terminal paste Ctrl+Shift+V")
            << QStringList{"keydown", "ctrl", "keydown", "shift", "key", "v", "keyup", "ctrl", "keyup", "shift"} << false;
        QTest::newRow("new tab Ctrl+Shift+T")
            << QStringList{"keydown", "ctrl", "keydown", "shift", "key", "t", "keyup", "ctrl", "keyup", "shift"} << false;
        QTest::newRow("Ctrl+C, then a capital letter")
            << QStringList{"key", "ctrl+c", "keydown", "shift", "key", "h", "keyup", "shift"} << false;
        QTest::newRow("Ctrl then Shift, short taps") << QStringList{"key", "ctrl", "shift"} << true;
        QTest::newRow("Ctrl held, Shift rolled in, Ctrl let go first")
            << QStringList{"keydown", "ctrl", "sleep", "0.25", "keydown", "shift", "keyup", "ctrl", "keyup", "shift"} << true;
        QTest::newRow("a shortcut, then the gesture")
            << QStringList{"key", "ctrl+t", "sleep", "0.3", "key", "ctrl", "shift"} << true;
    }
    void onlyTheGestureOpensThePopup()
    {
        QFETCH(QStringList, keys);
        QFETCH(bool, opens);
        QByteArray tray("Minimize=true\r\n");
        startProgram(&tray);
        copyElsewhere("kept");
        const int from = app->lineCount();
        QVERIFY(xdotool(keys));
        const int popup = app->waitForLog("hotkey popup", from, opens ? 5000 : 600);
        QCOMPARE(popup >= 0, opens);
        if (opens) {
            QVERIFY(xdotool({"key", "Escape"}));
            return;
        }
        // What the user types next: Clear's and Exit's letters, and a digit.
        QVERIFY(xdotool({"type", "c0x"}));
        QTest::qWait(400);
        QCOMPARE(app->waitForLog("cleared|recall", from, 10), -1);
        QVERIFY(app->running());
        QCOMPARE(lastSlotOneLabel(), "kept(&0)");
    }

    // While a tool window is open, from the popup or from the main menu, the
    // hotkey, the tray icon and the capture go on working.
    void hotkeyAndTrayWorkWhileAToolWindowIsOpen_data()
    {
        QTest::addColumn<QString>("openedFrom");
        QTest::addColumn<QString>("title");
        QTest::newRow("increment from the popup") << "popup i" << "インクリメントウィンドウ";
        QTest::newRow("indent from the popup") << "popup o" << "インデントあわせウィンドウ";
        QTest::newRow("increment from the main menu") << "menu i" << "インクリメントウィンドウ";
        QTest::newRow("indent from the main menu") << "menu n" << "インデントあわせウィンドウ";
    }
    void hotkeyAndTrayWorkWhileAToolWindowIsOpen()
    {
        QFETCH(QString, openedFrom);
        QFETCH(QString, title);
        const bool fromPopup = openedFrom.startsWith("popup");
        const QString key = openedFrom.section(' ', 1);
        QByteArray settings(fromPopup ? "Minimize=true\r\n" : "Minimize=false\r\n");
        startProgram(&settings);
        if (fromPopup) {
            openPopupAt(100, 100);
        } else {
            QVERIFY(xdotool({"windowfocus", "--sync", app->mainWindow(true)}));
            QVERIFY(xdotool({"key", "alt+s"}));
            QTest::qWait(300);
        }
        QVERIFY(xdotool({"key", key}));
        const QString tool = waitForWindow(title);
        QVERIFY(!tool.isEmpty());

        for (int round = 0; round < 2; ++round) {
            openPopupAt(400, 400);
            QVERIFY(xdotool({"key", "Escape"}));
            QTest::qWait(200);
        }
        QTRY_VERIFY(x->trayArea().width() >= 16);
        const QPoint icon = x->trayArea().center();
        int from = app->lineCount();
        QVERIFY(xdotool({"mousemove", QString::number(icon.x()), QString::number(icon.y()), "click", "3"}));
        QVERIFY2(app->waitForLog("tray popup", from) >= 0, qPrintable(app->lines().mid(from).join('\n')));
        QTest::qWait(200);
        x->screenshot(QDir::temp().filePath("snipperhold-tray-with-tool.png"));
        QVERIFY(xdotool({"key", "Escape"}));
        copyElsewhere("tool open");
        QCOMPARE(lastSlotOneLabel(), "tool open(&0)");
        QVERIFY(x->run(QStringLiteral(WMDELETE_BINARY), {tool}));
    }

    // A second start brings the running window in front of the window that
    // has the focus, and gives it the focus.
    void secondStartBringsTheWindowForward()
    {
        QByteArray shown("Minimize=false\r\n");
        startProgram(&shown);
        const QString window = app->mainWindow(true);
        QVERIFY(!window.isEmpty());
        QProcess target;
        target.setProcessEnvironment(x->environment());
        target.start(QStringLiteral(PASTE_TARGET_BINARY), {app->file("pasted.txt")});
        QVERIFY(target.waitForStarted());
        const QString targetId = waitForWindow("paste target");
        QVERIFY(!targetId.isEmpty());
        QVERIFY(xdotool({"windowraise", targetId, "windowfocus", "--sync", targetId}));

        ProgramRun second(*x);
        QVERIFY(second.start());
        QVERIFY(second.waitForExit(10000));
        QByteArray focused;
        QTRY_VERIFY((xdotool({"getwindowfocus"}, &focused), QString::fromLatin1(focused.trimmed()) == window));
        // The root's children from the top of the stack down.
        QByteArray stacking;
        x->run("xwininfo", {"-root", "-children"}, &stacking);
        auto position = [&](const QString& id) {
            return stacking.indexOf("0x" + QByteArray::number(id.toULongLong(), 16) + " ");
        };
        QVERIFY(position(targetId) >= 0);
        QVERIFY2(position(window) < position(targetId), stacking.constData());
        target.kill();
        target.waitForFinished();
    }

    void everyExitPathWritesTheSettings_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("popup 終了(&X)") << "popup";
        QTest::newRow("閉じる(&X) Ctrl+D") << "ctrl+d";
        QTest::newRow("close box") << "closebox";
        QTest::newRow("SIGTERM (log-out, kill)") << "SIGTERM";
        QTest::newRow("SIGHUP") << "SIGHUP";
        QTest::newRow("SIGINT (Ctrl+C in a terminal)") << "SIGINT";
        QTest::newRow("SIGTERM with a tool window open") << "SIGTERM tool";
    }
    void everyExitPathWritesTheSettings()
    {
        QFETCH(QString, how);
        QByteArray shown("Minimize=false\r\n");
        startProgram(&shown);
        QFile::remove(app->settingsFile());
        const QString window = app->mainWindow(true);
        if (how == "popup") {
            const int from = app->lineCount();
            QVERIFY(xdotool({"key", "ctrl", "shift"}));
            QVERIFY(app->waitForLog("hotkey popup", from) >= 0);
            QTest::qWait(200);
            QVERIFY(xdotool({"key", "x"}));
        } else if (how == "ctrl+d") {
            QVERIFY(xdotool({"windowfocus", "--sync", window}));
            QVERIFY(xdotool({"key", "ctrl+d"}));
        } else if (how.startsWith("SIG")) {
            if (how.endsWith("tool")) {
                openPopupAt(100, 100);
                QVERIFY(xdotool({"key", "i"}));
                QVERIFY(!waitForWindow("インクリメントウィンドウ").isEmpty());
            }
            QVERIFY(x->run("kill", {"-s", how.section(' ', 0, 0), QString::number(app->pid())}));
        } else {
            QVERIFY(x->run(QStringLiteral(WMDELETE_BINARY), {window}));
        }
        QVERIFY(app->waitForExit());
        QCOMPARE(app->exitCode(), 0);
        QCOMPARE(readFile(app->settingsFile()), QByteArray("Minimize=false\r\n"));
    }
    // A termination request never waits for a click: when the settings
    // cannot be written then, the program says so on standard error and ends.
    void terminationWithUnwritableSettingsEndsWithoutABox_data()
    {
        QTest::addColumn<QString>("signal");
        QTest::newRow("SIGTERM (log-out, kill)") << "SIGTERM";
        QTest::newRow("SIGINT (Ctrl+C in a terminal)") << "SIGINT";
    }
    void terminationWithUnwritableSettingsEndsWithoutABox()
    {
        QFETCH(QString, signal);
        QByteArray shown("Minimize=false\r\n");
        startProgram(&shown);
        const QString settings = app->settingsFile();
        QVERIFY(QFile::remove(settings));
        QVERIFY(QDir().mkdir(settings)); // a folder where the file should be
        QVERIFY(x->run("kill", {"-s", signal, QString::number(app->pid())}));
        QVERIFY2(app->waitForExit(5000), qPrintable(app->lines().join('\n')));
        QCOMPARE(app->exitCode(), 0);
        QVERIFY2(app->waitForLog("^snipperhold: ファイル /\\S*/Snipperhold.ini を作成できません\\.$", 0, 0) >= 0,
                 qPrintable(app->lines().join('\n')));
    }

    // Keeping on: the copies survive a kill -9 (once the kept file has been
    // written), and after the next start the popup recalls them at once.
    // 選んだら貼り付ける on: the entry chosen with its digit lands in the
    // window the user came from, once; off, nothing is sent there.
    void chosenEntryIsPastedWhereTheUserWas_data()
    {
        QTest::addColumn<bool>("settingOn");
        QTest::newRow("setting on") << true;
        QTest::newRow("setting off") << false;
    }
    void chosenEntryIsPastedWhereTheUserWas()
    {
        QFETCH(bool, settingOn);
        QByteArray settings(settingOn ? "Minimize=true\r\nPasteAfterChoosing=true\r\n" : "Minimize=true\r\n");
        startProgram(&settings);
        copyElsewhere("first & only");
        copyElsewhere("second");
        QProcess target;
        const QString typed = app->file("typed.txt");
        QVERIFY(!startPasteTarget(target, typed).isEmpty());
        openPopupAt(200, 200);
        const int from = app->lineCount();
        QVERIFY(xdotool({"key", "1"}));
        QVERIFY(app->waitForLog("recall of entry 1", from) >= 0);
        if (settingOn) {
            QVERIFY2(app->waitForLog("paste sent", from) >= 0, qPrintable(app->lines().mid(from).join('\n')));
            QTRY_COMPARE(readFile(typed), QByteArray("first & only"));
        }
        // One paste, or none: nothing more arrives.
        QTest::qWait(1000);
        QCOMPARE(readFile(typed), settingOn ? QByteArray("first & only") : QByteArray());
        if (!settingOn)
            QCOMPARE(app->waitForLog("paste", from, 10), -1);
        target.kill();
        target.waitForFinished();
    }

    // 検索 in the popup over another application's window: words typed at
    // a hand's pace narrow the list to an entry older than the tenth, Enter
    // chooses it, and the keyboard is the window's again (with the entry
    // pasted there when 選んだら貼り付ける is on); Esc closes the box with no
    // choice and gives the keyboard back too.
    void searchFromThePopupFindsAnOlderEntry_data()
    {
        QTest::addColumn<QString>("settings");
        QTest::addColumn<QString>("keys");        // typed into the box, then the key that ends it
        QTest::addColumn<int>("found");           // entries listed for the typed words
        QTest::addColumn<int>("chosen");          // -1: none
        QTest::addColumn<QByteArray>("arrived");  // in the window, after "z" typed there
        QTest::newRow("Enter chooses") << "Minimize=true\r\n" << "oldest|Return" << 1 << 13 << QByteArray("z");
        QTest::newRow("chosen and pasted") << "Minimize=true\r\nPasteAfterChoosing=true\r\n" << "COPY oldest|Return"
                                           << 1 << 13 << QByteArray("the oldest copy & onez");
        QTest::newRow("arrows, then Enter") << "Minimize=false\r\n" << "number 1|Down Down Down Down Return" << 5
                                            << 12 << QByteArray("z");
        QTest::newRow("Esc closes") << "Minimize=true\r\n" << "number|Escape" << 13 << -1 << QByteArray("z");
        // Another application copies while the box is open: the entry
        // chosen, now one further down, is still the one recalled.
        QTest::newRow("a copy while the box is open") << "Minimize=true\r\n" << "oldest|+Return" << 1 << 13
                                                      << QByteArray("z");
    }
    void searchFromThePopupFindsAnOlderEntry()
    {
        QFETCH(QString, settings);
        QFETCH(QString, keys);
        QFETCH(int, found);
        QFETCH(int, chosen);
        QFETCH(QByteArray, arrived);
        const QByteArray settingsBytes = settings.toUtf8();
        startProgram(&settingsBytes);
        copyElsewhere("the oldest copy & one");
        for (int i = 1; i <= 13; ++i)
            copyElsewhere("entry number " + QByteArray::number(i));
        QProcess target;
        const QString typed = app->file("typed.txt");
        const QString targetId = startPasteTarget(target, typed);
        QVERIFY(!targetId.isEmpty());
        openPopupAt(200, 200);
        const int from = app->lineCount();
        QVERIFY(xdotool({"key", "f"}));
        const int boxOpen = app->waitForLog("search field has the keyboard", from);
        QVERIFY2(boxOpen >= 0, qPrintable(app->lines().mid(from).join('\n')));
        const QStringList parts = keys.split('|');
        QVERIFY(xdotool({"sleep", "0.15", "type", "--delay", "120", parts[0]}));
        // The list follows each letter; the words typed list these.
        QVERIFY2(app->waitForLog(QStringLiteral("search: %1 of 14$").arg(found), boxOpen + 1) >= 0,
                 qPrintable(app->lines().mid(boxOpen).join('\n')));
        const bool copyWhileOpen = parts[1].startsWith('+');
        if (copyWhileOpen)
            copyElsewhere("copied while searching");
        QStringList endKeys;
        for (const QString& key : parts[1].mid(copyWhileOpen ? 1 : 0).split(' '))
            endKeys << "sleep" << "0.15" << "key" << key;
        QVERIFY(xdotool(endKeys));
        if (chosen >= 0) {
            QVERIFY2(app->waitForLog(QStringLiteral("search chose entry %1$").arg(chosen), from) >= 0,
                     qPrintable(app->lines().mid(from).join('\n')));
            QVERIFY(app->waitForLog(QStringLiteral("recall of entry %1$").arg(chosen + (copyWhileOpen ? 1 : 0)), from) >= 0);
            QTRY_COMPARE(x->clipboard(),
                         chosen == 13 ? QByteArray("the oldest copy & one") : "entry number " + QByteArray::number(13 - chosen));
        } else {
            QVERIFY(app->waitForLog("search closed without a choice", from) >= 0);
        }
        QTRY_COMPARE(focusedWindow(), targetId);
        if (settings.contains("Paste"))
            QVERIFY2(app->waitForLog("paste sent", from) >= 0, qPrintable(app->lines().mid(from).join('\n')));
        QVERIFY(xdotool({"sleep", "0.15", "type", "--delay", "120", "z"}));
        QTRY_COMPARE(readFile(typed), arrived);
        target.kill();
        target.waitForFinished();
    }

    // Phrases written by hand (LF breaks, a Japanese one, one with "&"),
    // chosen from the popup's 定型文 submenu by its accelerators, or found
    // with 検索: the phrase on the clipboard, the focus back in the window
    // the user came from, and with 選んだら貼り付ける the phrase pasted there.
    void phraseChosenFromThePopupByItsKeys_data()
    {
        QTest::addColumn<QString>("key");  // in the submenu; empty: searched for
        QTest::addColumn<QString>("words"); // typed into 検索's box, then Enter
        QTest::addColumn<int>("index");
        QTest::addColumn<QByteArray>("phrase");
        QTest::addColumn<bool>("paste");
        QTest::newRow("0: the first") << "0" << "" << 0 << QByteArray("Best regards,\nSnipper") << false;
        QTest::newRow("1: Japanese, pasted") << "1" << "" << 1 << QByteArray("お世話になっております。") << true;
        QTest::newRow("a: the eleventh") << "a" << "" << 10 << QByteArray("R&D eleven") << false;
        QTest::newRow("found with 検索") << "" << "r&d" << 10 << QByteArray("R&D eleven") << false;
    }
    void phraseChosenFromThePopupByItsKeys()
    {
        QFETCH(QString, key);
        QFETCH(QString, words);
        QFETCH(int, index);
        QFETCH(QByteArray, phrase);
        QFETCH(bool, paste);
        QByteArray settings(paste ? "Minimize=true\r\nPasteAfterChoosing=true\r\n" : "Minimize=true\r\n");
        app = std::make_unique<ProgramRun>(*x);
        QByteArray file("-^&-^\nBest regards,\nSnipper\n-^&-^\nお世話になっております。\n");
        for (int i = 2; i < 10; ++i)
            file += "-^&-^\nphrase " + QByteArray::number(i) + "\n";
        file += "-^&-^\nR&D eleven\n-^&-^\n";
        QVERIFY(writeFile(QFileInfo(app->settingsFile()).dir().filePath("phrases.txt"), file));
        QVERIFY(writeFile(app->settingsFile(), settings));
        QVERIFY(app->start());
        QVERIFY2(app->waitForLog("phrases loaded: 11", 0, 8000) >= 0, qPrintable(app->lines().join('\n')));
        QVERIFY(app->waitForLog("first tick", 0, 8000) >= 0);
        copyElsewhere("an entry");

        QProcess target;
        const QString typed = app->file("typed.txt");
        const QString id = startPasteTarget(target, typed);
        QVERIFY(!id.isEmpty());
        openPopupAt(300, 300);
        const int from = app->lineCount();
        if (words.isEmpty()) {
            // 定型文 by its key, then the phrase by its own, at a hand's pace.
            QVERIFY(xdotool({"key", "--delay", "150", "t", key}));
        } else {
            QVERIFY(xdotool({"key", "f"}));
            QVERIFY(app->waitForLog("search field has the keyboard", from) >= 0);
            QVERIFY(xdotool({"sleep", "0.15", "type", "--delay", "120", words}));
            // The phrase is listed (marked) before the entries.
            QVERIFY2(app->waitForLog("search: 1 of 12$", from) >= 0, qPrintable(app->lines().mid(from).join('\n')));
            QVERIFY(xdotool({"sleep", "0.15", "key", "Return"}));
            QVERIFY(app->waitForLog(QStringLiteral("search chose phrase %1$").arg(index), from) >= 0);
        }
        QVERIFY2(app->waitForLog(QStringLiteral("recall of phrase %1").arg(index), from) >= 0,
                 qPrintable(app->lines().mid(from).join('\n')));
        QTRY_COMPARE(x->clipboard(), phrase);
        // It comes back as the newest entry, as a recalled entry does.
        QVERIFY(app->waitForLog("captured", from) >= 0);
        QTRY_COMPARE(focusedWindow(), id);
        if (paste) {
            QVERIFY2(app->waitForLog("paste sent", from) >= 0, qPrintable(app->lines().mid(from).join('\n')));
            QTRY_COMPARE(readFile(typed), phrase);
        } else {
            QCOMPARE(readFile(typed), QByteArray());
        }
        QCOMPARE(visibleWindows(), 1); // the popup and its submenu have closed
        target.kill();
        target.waitForFinished();
    }

    // A terminal from Debian, waiting at a prompt: the entry arrives there
    // (with the terminal's Ctrl+Shift+V), and Enter sends it on.
    void chosenEntryIsPastedIntoATerminal()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("xfce4-terminal")).isEmpty())
            QSKIP("xfce4-terminal is not installed");
        QByteArray settings("Minimize=true\r\nPasteAfterChoosing=true\r\n");
        startProgram(&settings);
        copyElsewhere("echo 'from the history'");
        const QString line = app->file("line.txt");
        QProcess terminal;
        terminal.setProcessEnvironment(x->environment());
        terminal.start(QStringLiteral("xfce4-terminal"),
                       {"--disable-server", "--title=paste terminal", "-x", "bash", "-c",
                        "IFS= read -r line; printf %s \"$line\" > " + line});
        QVERIFY(terminal.waitForStarted());
        const QString id = waitForWindow("paste terminal");
        QVERIFY(!id.isEmpty());
        QVERIFY(xdotool({"windowfocus", "--sync", id}));
        openPopupAt(200, 200);
        const int from = app->lineCount();
        QVERIFY(xdotool({"key", "0"}));
        QVERIFY2(app->waitForLog("paste sent .*Xfce4-terminal", from) >= 0, qPrintable(app->lines().mid(from).join('\n')));
        QTest::qWait(300);
        QVERIFY(xdotool({"key", "Return"}));
        QTRY_COMPARE(readFile(line), QByteArray("echo 'from the history'"));
        terminal.kill();
        terminal.waitForFinished();
    }

    // The window the user came from closes while the popup is open: the
    // keys go nowhere, and no other window gets them.
    void aTargetClosedBeforeTheRecallGetsNothing()
    {
        QByteArray settings("Minimize=true\r\nPasteAfterChoosing=true\r\n");
        startProgram(&settings);
        copyElsewhere("entry");
        QProcess other;
        const QString otherTyped = app->file("other.txt");
        QVERIFY(!startPasteTarget(other, otherTyped, "other window").isEmpty());
        QProcess target;
        QVERIFY(!startPasteTarget(target, app->file("typed.txt")).isEmpty());
        openPopupAt(200, 200);
        target.kill();
        target.waitForFinished();
        const int from = app->lineCount();
        QVERIFY(xdotool({"key", "0"}));
        QVERIFY(app->waitForLog("recall of entry 0", from) >= 0);
        QVERIFY2(app->waitForLog("paste not sent", from, 3000) >= 0, qPrintable(app->lines().mid(from).join('\n')));
        QCOMPARE(app->waitForLog("paste sent", from, 10), -1);
        QTest::qWait(300);
        QCOMPARE(readFile(otherTyped), QByteArray());
        other.kill();
        other.waitForFinished();
    }

    void keptHistoryComesBackAfterAKill()
    {
        QTemporaryDir place;
        const QString data = place.filePath("data");
        const QString kept = data + "/snipperhold/history.txt";
        QVERIFY(writeFile(place.filePath("Snipperhold.ini"), "Minimize=true\r\nKeepHistory=true\r\n"));
        app = std::make_unique<ProgramRun>(*x);
        app->workingFolder = place.path();
        app->dataHome = data;
        QVERIFY(app->start());
        QVERIFY(app->waitForLog("first tick", 0, 8000) >= 0);
        for (const QByteArray& text : {QByteArray("alpha"), QByteArray("beta"), QByteArray("R&D")})
            copyElsewhere(text);
        QTRY_VERIFY_WITH_TIMEOUT(readFile(kept).startsWith("-^&-^\r\nR&D\r\n"), 8000);
        QCOMPARE(readFile(kept), "-^&-^\r\nR&D\r\n-^&-^\r\nbeta\r\n-^&-^\r\nalpha\r\n-^&-^\r\n");
        QCOMPARE(QFile::permissions(kept) & 0x0077, QFileDevice::Permissions()); // no group, no others
        app->killHard();

        app = std::make_unique<ProgramRun>(*x);
        app->workingFolder = place.path();
        app->dataHome = data;
        QVERIFY(app->start());
        const int restored = app->waitForLog("kept history restored", 0, 8000);
        QVERIFY2(restored >= 0, qPrintable(app->lines().join('\n')));
        const QString line = app->lines().at(restored);
        QVERIFY2(line.contains("3 captures"), qPrintable(line));
        QCOMPARE(QByteArray::fromPercentEncoding(line.mid(line.indexOf("slot 1: ") + 8).toUtf8()), "R&D(&0)");
        QVERIFY(app->waitForLog("first tick", 0, 8000) >= 0);
        openPopupAt(300, 300);
        x->screenshot(QDir::temp().filePath("snipperhold-kept-popup.png"));
        const int from = app->lineCount();
        QVERIFY(xdotool({"key", "2"}));
        QVERIFY(app->waitForLog("recall of entry 2", from) >= 0);
        QTRY_COMPARE(x->clipboard(), QByteArray("alpha"));
    }

    // The X server gone (a crash, a session ended without a signal) right
    // after a copy, whose write into the kept history was still seconds
    // away: the program ends with status 1, saying why, and the kept history
    // and the settings hold what they would after a close.
    void aLostDisplayLosesNoCopy()
    {
        XvfbSession display;
        QVERIFY(display.start(true));
        QTemporaryDir place;
        const QString data = place.filePath("data");
        const QString kept = data + "/snipperhold/history.txt";
        QVERIFY(writeFile(place.filePath("Snipperhold.ini"), "Minimize=true\r\nKeepHistory=true\r\n"));
        ProgramRun run(display);
        run.workingFolder = place.path();
        run.dataHome = data;
        QVERIFY(run.start());
        QVERIFY(run.waitForLog("first tick", 0, 8000) >= 0);
        for (const QByteArray& text : {QByteArray("kept a while ago"), QByteArray("copied just before")}) {
            const int from = run.lineCount();
            QVERIFY(display.setClipboard(text));
            QVERIFY(run.waitForLog("captured", from) >= 0);
        }
        QFile::remove(run.settingsFile());
        display.killServer();
        QVERIFY(run.waitForExit(15000));
        QCOMPARE(run.exitCode(), 1);
        QVERIFY2(!run.lines().filter("the connection to the desktop's display was lost").isEmpty(),
                 qPrintable(run.lines().join('\n')));
        QCOMPARE(readFile(kept), "-^&-^\r\ncopied just before\r\n-^&-^\r\nkept a while ago\r\n-^&-^\r\n");
        QCOMPARE(readFile(run.settingsFile()), "Minimize=true\r\nKeepHistory=true\r\n");
    }

    // Among 1,000 kept entries, Ctrl+F and a typed word find the one entry
    // that holds it; Esc gives the pane the focus, and Ctrl+C copies the match.
    void findBarFindsAWordAmongAThousandEntries()
    {
        QTemporaryDir place;
        QByteArray text;
        for (int k = 1000; k >= 1; --k)
            text += "-^&-^\r\n" + (k == 137 ? QByteArray("the Needle entry") : "entry " + QByteArray::number(k)) + "\r\n";
        text += "-^&-^\r\n";
        QVERIFY(QDir().mkpath(place.filePath("data/snipperhold")));
        QVERIFY(writeFile(place.filePath("data/snipperhold/history.txt"), text));
        QVERIFY(writeFile(place.filePath("Snipperhold.ini"), "Minimize=false\r\nKeepHistory=true\r\n"));
        app = std::make_unique<ProgramRun>(*x);
        app->workingFolder = place.path();
        app->dataHome = place.filePath("data");
        QVERIFY(app->start());
        QVERIFY(app->waitForLog("kept history restored", 0, 8000) >= 0);
        QVERIFY(app->waitForLog("first tick", 0, 8000) >= 0);
        const QString window = app->mainWindow(true);
        QVERIFY(!window.isEmpty());
        QVERIFY(xdotool({"windowfocus", "--sync", window}));
        QVERIFY(xdotool({"key", "ctrl+f"}));
        QTest::qWait(200);
        QVERIFY(xdotool({"type", "needle"}));
        QVERIFY(xdotool({"key", "Return"}));
        QTest::qWait(300);
        x->screenshot(QDir::temp().filePath("snipperhold-find-bar.png"));
        QVERIFY(xdotool({"key", "Escape"}));
        int from = app->lineCount();
        QVERIFY(xdotool({"key", "ctrl+c"}));
        QVERIFY2(app->waitForLog("captured", from) >= 0, qPrintable(app->lines().mid(from).join('\n')));
        QTRY_COMPARE(x->clipboard(), QByteArray("Needle"));

        // Ctrl+C in the field, none of whose text is selected, copies the
        // match as well, and the copy is captured as any copy is.
        copyElsewhere("something else");
        QVERIFY(xdotool({"key", "ctrl+f"}));
        QTest::qWait(200);
        QVERIFY(xdotool({"type", "needle"})); // over the field's selected text: nothing stays selected
        QVERIFY(xdotool({"key", "Return"}));
        QTest::qWait(300);
        x->screenshot(QDir::temp().filePath("snipperhold-find-bar-copy.png"));
        from = app->lineCount();
        QVERIFY(xdotool({"key", "ctrl+c"}));
        QVERIFY2(app->waitForLog("captured", from) >= 0, qPrintable(app->lines().mid(from).join('\n')));
        QTRY_COMPARE(x->clipboard(), QByteArray("Needle"));
    }

    // Copies that arrive while the user types in the main window's find
    // field: every key goes on into the field, Ctrl+A included, and the
    // history holds the copies and nothing typed.
    void copiesArrivingWhileTypingInTheMainWindowTakeNoKeys()
    {
        QByteArray settings("Minimize=false\r\nKeepHistory=true\r\n");
        startProgram(&settings);
        for (const QByteArray& text : {QByteArray("first entry"), QByteArray("second entry"), QByteArray("third entry")})
            copyElsewhere(text);
        const QString window = app->mainWindow(true);
        QVERIFY(!window.isEmpty());
        QVERIFY(xdotool({"windowfocus", "--sync", window}));
        int from = app->lineCount();
        QVERIFY(xdotool({"key", "ctrl+f"}));
        QVERIFY2(app->waitForLog("find bar open", from) >= 0, qPrintable(app->lines().mid(from).join('\n')));
        QVERIFY(xdotool({"type", "--delay", "120", "zq"}));
        copyElsewhere("copied meanwhile");
        QVERIFY(xdotool({"type", "--delay", "120", "wv"}));
        QVERIFY(xdotool({"key", "--delay", "120", "ctrl+a"}));
        copyElsewhere("copied after Ctrl+A");
        QVERIFY(xdotool({"type", "--delay", "120", "ux"}));
        x->screenshot(QDir::temp().filePath("snipperhold-typing-during-copies.png"));

        // SIGTERM writes the kept history: exactly the five copies.
        QVERIFY(x->run("kill", {"-s", "SIGTERM", QString::number(app->pid())}));
        QVERIFY(app->waitForExit());
        const QByteArray kept = readFile(app->folder() + "/data/snipperhold/history.txt");
        QCOMPARE(kept, QByteArray("-^&-^\r\ncopied after Ctrl+A\r\n-^&-^\r\ncopied meanwhile\r\n-^&-^\r\nthird entry\r\n"
                                  "-^&-^\r\nsecond entry\r\n-^&-^\r\nfirst entry\r\n-^&-^\r\n"));
    }

    // The settings and the kept history belong to the user, not to the
    // folder the program is started from: kept in one start folder, they
    // are there at a start from another, and a copy there adds to them.
    void keptHistoryFollowsTheUserAcrossStartFolders()
    {
        QTemporaryDir home;
        QVERIFY(QDir(home.path()).mkpath("folder A") && QDir(home.path()).mkpath("folder B"));
        auto startIn = [&](const QString& folder) {
            app = std::make_unique<ProgramRun>(*x);
            app->workingFolder = home.filePath(folder);
            app->configHome = home.filePath("config");
            app->dataHome = home.filePath("data");
            QVERIFY(app->start());
            QVERIFY2(app->waitForLog("first tick", 0, 8000) >= 0, qPrintable(app->lines().join('\n')));
        };
        // An earlier version's settings in the start folder are taken over.
        QVERIFY(writeFile(home.filePath("folder A/Snipperhold.ini"), "Minimize=true\r\nKeepHistory=true\r\n"));
        startIn("folder A");
        copyElsewhere("copied from folder A");
        copyElsewhere("also from folder A");
        QVERIFY(x->run("kill", {"-s", "SIGTERM", QString::number(app->pid())}));
        QVERIFY(app->waitForExit());
        const QString settings = home.filePath("config/snipperhold/Snipperhold.ini");
        QCOMPARE(readFile(settings), QByteArray("Minimize=true\r\nKeepHistory=true\r\n"));

        startIn("folder B");
        const int restored = app->waitForLog("kept history restored", 0, 0);
        QVERIFY2(restored >= 0, qPrintable(app->lines().join('\n')));
        QVERIFY2(app->lines().at(restored).contains("2 captures"), qPrintable(app->lines().at(restored)));
        copyElsewhere("copied from folder B");
        QVERIFY(x->run("kill", {"-s", "SIGTERM", QString::number(app->pid())}));
        QVERIFY(app->waitForExit());
        QCOMPARE(readFile(home.filePath("data/snipperhold/history.txt")),
                 QByteArray("-^&-^\r\ncopied from folder B\r\n-^&-^\r\nalso from folder A\r\n"
                            "-^&-^\r\ncopied from folder A\r\n-^&-^\r\n"));
        QVERIFY(!QFile::exists(home.filePath("folder B/Snipperhold.ini")));
        QCOMPARE(readFile(home.filePath("folder A/Snipperhold.ini")), QByteArray("Minimize=true\r\nKeepHistory=true\r\n"));
    }
};

QTEST_GUILESS_MAIN(EndToEnd)

#include "test_e2e.moc"

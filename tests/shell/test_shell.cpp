// The main window through its widgets and handlers, on the offscreen platform
// with a scripted desktop.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "controls/apperror.h"
#include "controls/plaintextpane.h"
#include "history/programstate.h"
#include "platform/userfiles.h"
#include "shell/settingsfile.h"
#include "shell/singleinstance.h"
#include "shell/slotactions.h"
#include "shell/tform1.h"
#include "tools/increment/incrementwindow.h"
#include "tools/indent/indentwindow.h"
#include "support/messageboxcatcher.h"
#include "support/scripteddesktop.h"

namespace {

// Test classes run one after another from main() in one QApplication, covering the settings file,
// the main window and the single-instance lock. The settings tests pass bytes in and compare
// results. The window tests push input through the clipboard, menu actions, scripted key states
// and direct calls of the tick handler, then read the outcome from widgets, program-wide variables
// such as captureSlot and windowShown, and the calls the scripted desktop recorded. Because those
// variables outlive a window, init() resets them before it builds a new form, and cleanup() tears
// the form down before the desktop it uses. Blocking dialogs and modal windows are answered by
// timers armed before the call that blocks.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    // The marker text keeps a file that cannot be opened apart from an empty one when a test
    // compares contents.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Without QIODevice::Text no line ends are translated, so the bytes land on disk as given. A
// failing QVERIFY returns from this helper alone: the failure is recorded, but the calling test
// runs on.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

// Works on bytes and temporary folders, without a window. Each slot ending in _data fills the
// table for the slot of the same name, which QTest then runs once per row.
class SettingsFileTest : public QObject {
    Q_OBJECT
private slots:
    void parseFollowsTheFirstMinimizeLine_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("minimize");
        QTest::newRow("as written, on") << QByteArray("Minimize=true\r\n") << true;
        QTest::newRow("as written, off") << QByteArray("Minimize=false\r\n") << false;
        QTest::newRow("key in any case") << QByteArray("mINIMIZE=true") << true;
        // The key matches in any case but the value does not: "True" is not "true", so the setting
        // reads as off.
        QTest::newRow("value compared exactly") << QByteArray("Minimize=True\r\n") << false;
        QTest::newRow("space before =") << QByteArray("Minimize =true\r\n") << false;
        QTest::newRow("space after =") << QByteArray("Minimize= true\r\n") << false;
        QTest::newRow("trailing space") << QByteArray("Minimize=true \r\n") << false;
        QTest::newRow("empty file") << QByteArray() << false;
        QTest::newRow("no Minimize line") << QByteArray("Other=true\r\n") << false;
        // The first Minimize line decides even when a later one contradicts it.
        QTest::newRow("first of two counts") << QByteArray("Minimize=true\nMinimize=false\n") << true;
        QTest::newRow("lone CR splits") << QByteArray("x=1\rMinimize=true\rMinimize=false") << true;
        QTest::newRow("lone LF splits") << QByteArray("x\nMinimize=true") << true;
        // The explicit length is needed because a QByteArray made from a plain C string would stop
        // at the NUL. Here 4 bytes up to and including the NUL plus 13 for "Minimize=true" make
        // 17, and the part behind the NUL must not count.
        QTest::newRow("text ends at NUL") << QByteArray("a=b\0Minimize=true", 17) << false;
        QTest::newRow("NUL after the value") << QByteArray("Minimize=true\0junk", 18) << true;
        // The first = ends the key, so the value is "true=x", which is not exactly "true".
        QTest::newRow("second = is value") << QByteArray("Minimize=true=x") << false;
        QTest::newRow("line without =") << QByteArray("Minimize\r\nMinimize=true") << true;
        QTest::newRow("binary") << QByteArray("\xff\xfe\x01Minimize=true") << false;
        // A lone lead byte must still count as part of the value. If decoding dropped it silently,
        // "true" would remain and the setting would read as on.
        QTest::newRow("incomplete UTF-8 after the value") << QByteArray("Minimize=true\xcc") << false;
    }
    void parseFollowsTheFirstMinimizeLine()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, minimize);
        QCOMPARE(settingsfile::parseMinimize(bytes), minimize);
    }

    void writesExactBytesWholeOrNotAtAll()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("Snipperhold.ini");
        settingsfile::save(true, path);
        QCOMPARE(readFile(path), QByteArray("Minimize=true\r\n"));
        settingsfile::save(false, path);
        QCOMPARE(readFile(path), QByteArray("Minimize=false\r\n"));
        // Saving does not create the missing folder; the failure comes out as an AppError.
        QVERIFY_THROWS_EXCEPTION(AppError, settingsfile::save(true, dir.filePath("missing/Snipperhold.ini")));
        // The listing would also show a visible temporary file left behind by a save, whether that
        // save succeeded or threw.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"Snipperhold.ini"});
    }

    // The file is read in pieces only as far as the answer; a line cut
    // between two pieces must read as one.
    void loadReadsLinesAcrossPieces_data()
    {
        QTest::addColumn<int>("filler");
        QTest::addColumn<QByteArray>("tail");
        QTest::addColumn<bool>("minimize");
        // The sizes put the interesting bytes on different sides of offset 65536. With 65530
        // filler bytes and CR LF, "Minimize" starts at 65532, so a cut at 65536 falls between
        // "Mini" and "mize"; with 65536 the cut comes just before the CR, and with 65540 inside
        // the filler line itself.
        for (int filler : {0, 65530, 65536, 65540, 200000}) {
            const QByteArray name = QByteArray::number(filler);
            QTest::newRow(name + " then on") << filler << QByteArray("\r\nMinimize=true\r\n") << true;
            // The last line has no line end. A reader that answered as soon as it had seen
            // "Minimize=true" would miss the x and report on.
            QTest::newRow(name + " then off") << filler << QByteArray("\r\nMinimize=truex") << false;
            // A NUL ends the text for load() too, so the Minimize line after it is ignored however
            // many bytes come before.
            QTest::newRow(name + " then NUL") << filler << QByteArray("\0\r\nMinimize=true", 17) << false;
            QTest::newRow(name + " lone CRs") << filler << QByteArray("\rMinimize=true\rMinimize=false") << true;
        }
    }
    void loadReadsLinesAcrossPieces()
    {
        QFETCH(int, filler);
        QFETCH(QByteArray, tail);
        QFETCH(bool, minimize);
        QTemporaryDir dir;
        const QString path = dir.filePath("Snipperhold.ini");
        QByteArray bytes(filler, 'f');
        bytes += tail;
        writeFile(path, bytes);
        const settingsfile::LoadResult result = settingsfile::load(path);
        QCOMPARE(result.status, settingsfile::LoadStatus::Loaded);
        QCOMPARE(result.minimize, minimize);
        // Ties the piecewise reader to the whole-text parser: both must give the same answer for
        // the same bytes.
        QCOMPARE(result.minimize, settingsfile::parseMinimize(bytes));
    }

    void loadTellsMissingFromUnreadable()
    {
        QTemporaryDir dir;
        QCOMPARE(settingsfile::load(dir.filePath("Snipperhold.ini")).status, settingsfile::LoadStatus::Missing);
        // A folder with the file's name exists but cannot be opened as a file. This provokes the
        // unreadable case without permission bits, which an administrator account would bypass.
        QVERIFY(QDir(dir.path()).mkdir("Snipperhold.ini"));
        QCOMPARE(settingsfile::load(dir.filePath("Snipperhold.ini")).status, settingsfile::LoadStatus::Unreadable);
    }
};

// Fixture around one TForm1 per test. Most tests call a handler or trigger an action directly
// instead of waiting for real timers or real keys.
class MainWindowTest : public QObject {
    Q_OBJECT
private:
    // Members are destroyed in reverse order, so the form goes before the desktop it refers to,
    // and the folder goes last.
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<ScriptedDesktop> desktop;
    std::unique_ptr<TForm1> form;
    // Counts calls of the endApplication hook, which init() replaces so that an exit under test
    // does not quit the test program.
    int ended = 0;

    // Returns once the capture has arrived, which shows as captureSlot moving up by one. The wait
    // runs the event loop, so the text is an entry in the menus when the next line of the test
    // runs. It needs capturing to be active; otherwise the wait times out and the test fails.
    void copyFromOtherApplication(const QString& text)
    {
        const int before = captureSlot;
        QGuiApplication::clipboard()->setText(text);
        QTRY_COMPARE(captureSlot, before + 1);
    }
    // The default of 10 covers the slot items, which come first in the popup; separators and
    // commands follow them there. The menu must hold at least count actions.
    QStringList captions(QMenu* menu, int count = 10)
    {
        QStringList list;
        for (int k = 0; k < count; ++k)
            list << menu->actions().at(k)->text();
        return list;
    }
    // Runs the first tick with `settings` in the settings folder (none: null).
    void runFirstTick(const QByteArray* settings)
    {
        if (settings)
            writeFile(settingsfile::defaultPath(), *settings);
        // Called directly, so no test waits for the 1000 ms startup interval.
        form->timeTimer();
    }
    // Closes every menu as soon as it opens, counting the openings.
    int closeMenusAsTheyOpen(QMenu* menu)
    {
        // The counter lives on the heap because the lambda uses it long after this function has
        // returned. m_openings keeps it for the test to read and for cleanup() to delete.
        auto* count = new int(0);
        connect(menu, &QMenu::aboutToShow, menu, [menu, count] {
            ++*count;
            // aboutToShow comes before the menu is visible, so closing it right here would have no
            // effect. The zero timer closes it from the event loop, which also lets a menu run
            // with exec() return.
            QTimer::singleShot(0, menu, [menu] { menu->close(); });
        });
        m_openings = count;
        return 0;
    }
    int* m_openings = nullptr;

    // Types `path` into the save dialog once it shows, and confirms.
    void answerSaveDialog(const QString& path)
    {
        auto* poll = new QTimer(form.get());
        connect(poll, &QTimer::timeout, form.get(), [this, path, poll] {
            if (!form->savedia || !form->savedia->isVisible())
                return;
            // Deletion is deferred because the timer is still delivering its own timeout signal.
            poll->deleteLater();
            // This is the object name of the name field in Qt's own file dialog. A native dialog
            // has no such child, and the QVERIFY would then fail.
            auto* name = form->savedia->findChild<QLineEdit*>("fileNameEdit");
            QVERIFY(name);
            name->setText(path);
            // accept() is protected in QFileDialog, but as a slot it can still be invoked by name.
            QMetaObject::invokeMethod(form->savedia, "accept");
        });
        poll->start(20);
    }

private slots:
    // QTest runs this before each test function and each data row. The working folder changes
    // first because the settings path can be relative to it, and the program state is reset before
    // the form is built, so nothing from the previous test reaches the new window.
    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(QDir::setCurrent(dir->path()));
        resetProgramState();
        desktop = std::make_unique<ScriptedDesktop>();
        form = std::make_unique<TForm1>(*desktop);
        Form1 = form.get();
        ended = 0;
        form->endApplication = [this] { ++ended; };
        form->show();
    }
    // Runs after each test, also after a failed one. The form must go before the desktop, whose
    // reference it was given.
    void cleanup()
    {
        form.reset();
        desktop.reset();
        // Where the settings folder is not the working folder (Windows), it
        // is the test-mode folder of QStandardPaths.
        QDir(settingsfile::defaultPath()).removeRecursively();
        // Some tests put a folder at the settings path and others leave a file there, so both
        // kinds of removal are tried; the one that does not apply does nothing.
        QFile::remove(settingsfile::defaultPath());
        // Leaves the temporary folder before it is deleted, since Windows refuses to remove a
        // process's current folder.
        QDir::setCurrent(QDir::tempPath());
        dir.reset();
        // The menu whose lambda writes to this counter was destroyed with the form above, so
        // nothing can touch it any more.
        delete m_openings;
        m_openings = nullptr;
    }

    void startsWithItsDescribedMenusAndState()
    {
        QCOMPARE(form->windowTitle(), "Snipperhold");
        // The widget reports line breaks as a bare LF, while the pane's text() gives the same
        // content with CR LF.
        QCOMPARE(form->edit->toPlainText(), "-^&-^\n");
        QCOMPARE(form->pane().text(), "-^&-^\r\n");
        // The access key is the slot index modulo 10, so the first and the tenth item both carry
        // 0.
        QCOMPARE(captions(form->pop),
                 (QStringList{"1(&0)", "2(&1)", "3(&2)", "4(&3)", "5(&4)", "6(&5)", "7(&6)", "8(&7)",
                              "9(&8)", "10(&0)"}));
        QCOMPARE(captions(form->sentaku),
                 (QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
        for (QAction* action : form->pop->actions().mid(0, 10) + form->sentaku->actions())
            QVERIFY(!action->isEnabled());
        QStringList popupRest;
        for (QAction* action : form->pop->actions().mid(10))
            popupRest << (action->isSeparator() ? "-" : action->text());
        QCOMPARE(popupRest, (QStringList{"-", "クリア(&C)", "-", "インクリメント(&I)", "インデント(&O)", "-",
                                         "メニューを閉じる(&E)", "最小化(&N)", "元に戻す(&R)", "終了(&X)"}));
        QStringList topMenus;
        for (QAction* action : form->menuBar()->actions())
            topMenus << action->text();
        QCOMPARE(topMenus, (QStringList{"ファイル(&F)", "選択(&C)", "特別(&S)", "サイズ(&I)"}));
        QCOMPARE(form->C1->shortcut(), QKeySequence("Ctrl+A"));
        QCOMPARE(form->Close1->shortcut(), QKeySequence("Ctrl+D"));
        QVERIFY(form->saisyou->isChecked());
        QVERIFY(form->time->isActive());
        QCOMPARE(form->time->interval(), 1000);
        QVERIFY(!form->ti->isActive());
        QCOMPARE(form->ti->interval(), 5);
        QCOMPARE(desktop->hiddenFromTaskbar, 1);
        // The offscreen platform may have no focus window at all, in which case focus on the edit
        // cannot be demanded.
        QVERIFY(form->edit->hasFocus() || !QApplication::focusWindow());
    }

    void clipboardChangesBecomeEntriesAndRecallReturnsThem()
    {
        copyFromOtherApplication("A");
        copyFromOtherApplication("B");
        copyFromOtherApplication("C");
        // The newest entry comes first: after A, B, C the items at index 0, 1 and 2 show C, B and
        // A.
        QCOMPARE(form->id0->text(), "C(&0)");
        QCOMPARE(form->m2->text(), "A(&2)");
        QVERIFY(form->id2->isEnabled() && form->m2->isEnabled() && !form->id3->isEnabled());

        previousForeground = 0x777;
        form->id2->trigger(); // slot 3: A
        QCOMPARE(QGuiApplication::clipboard()->text(), "A");
        // A recall must not leave capturing switched off, or its own copy and later copies would
        // never become entries.
        QVERIFY(!captureSuppressed);
        QCOMPARE(desktop->windows.activated.back(), WindowHandle(0x777));
        // The copy comes back as the newest entry.
        QTRY_COMPARE(captureSlot, 3);
        QCOMPARE(form->id0->text(), "A(&0)");
        QCOMPARE(form->id1->text(), "C(&1)");
        QCOMPARE(form->m3->text(), "A(&3)");

        // The recall has made the order A, C, B, A, so index 1 now holds C.
        form->m1->trigger(); // main menu, slot 2: C
        QCOMPARE(QGuiApplication::clipboard()->text(), "C");
    }

    void multiLineEntryIsRecalledWithPlatformBreaks()
    {
        copyFromOtherApplication("one\ntwo");
        // The stored caption keeps the real CR LF; the action's text shows a return arrow in its
        // place so the entry stays on one line.
        QCOMPARE(form->slotItems().caption(SlotItems::Menu::Popup, 0), "one\r\ntwo(&0)");
        QCOMPARE(form->id0->text(), QString::fromUtf8("one\u21b5two(&0)"));
        // Replaces the clipboard so that the final check can pass only through the recall. No
        // event loop runs before the trigger, and the test relies on index 0 still holding the
        // two-line entry.
        QGuiApplication::clipboard()->setText("other");
        form->id0->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), "one\ntwo");
    }

    void recallFromPaneWithoutDelimiterCopiesNothing()
    {
        copyFromOtherApplication("A");
        form->pane().setText("user removed everything");
        QGuiApplication::clipboard()->setText("kept");
        // Lets the capture of "kept" settle, so the slot number read next changes only if the
        // recall itself copies something.
        QTest::qWait(20);
        const int slot = captureSlot;
        previousForeground = 0x42;
        form->id0->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), "kept");
        // Focus goes back to the previous window even though there was nothing to copy.
        QCOMPARE(desktop->windows.activated.back(), WindowHandle(0x42));
        QVERIFY(!captureSuppressed);
        QCOMPARE(captureSlot, slot);
    }

    void clearRestoresStartupContentAndPlainCaptions()
    {
        copyFromOtherApplication("A");
        copyFromOtherApplication("B");
        previousForeground = 0x99;
        // Set by hand to show that clearing switches capturing back on.
        captureSuppressed = true;
        form->C1->trigger();
        QCOMPARE(form->pane().text(), "-^&-^\r\n");
        QCOMPARE(captions(form->pop), (QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
        QCOMPARE(captions(form->sentaku), (QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
        for (QAction* action : form->pop->actions().mid(0, 10) + form->sentaku->actions())
            QVERIFY(!action->isEnabled());
        // -1 stands for no entry yet; the next capture moves it to 0.
        QCOMPARE(captureSlot, -1);
        QVERIFY(!captureSuppressed);
        QCOMPARE(desktop->windows.activated.back(), WindowHandle(0x99));
        copyFromOtherApplication("C");
        QVERIFY(form->id0->isEnabled());
        QVERIFY(!form->id1->isEnabled());
        QCOMPARE(form->id0->text(), "C(&0)");
    }

    void firstTickAppliesTheSettingsFile_data()
    {
        QTest::addColumn<QByteArray>("settings");
        // An empty byte array appears both for no file and for an empty file, so this column tells
        // them apart. A missing file keeps the default, which is on; an empty one is read and
        // turns the setting off.
        QTest::addColumn<bool>("present");
        QTest::addColumn<bool>("shown");
        QTest::newRow("first start: no file, to the tray") << QByteArray() << false << false;
        QTest::newRow("Minimize=false stays shown") << QByteArray("Minimize=false\r\n") << true << true;
        QTest::newRow("Minimize=true to the tray") << QByteArray("Minimize=true\r\n") << true << false;
        QTest::newRow("empty file turns it off") << QByteArray() << true << true;
    }
    void firstTickAppliesTheSettingsFile()
    {
        QFETCH(QByteArray, settings);
        QFETCH(bool, present);
        QFETCH(bool, shown);
        MessageBoxCatcher boxes;
        runFirstTick(present ? &settings : nullptr);
        QCOMPARE(windowShown, shown);
        QCOMPARE(form->isVisible(), shown);
        QCOMPARE(form->saisyou->isChecked(), !shown);
        QCOMPARE(minimizeOnStart, !shown);
        // The first tick shortens the interval from 1000 to 100 ms, because later ticks poll the
        // keys.
        QCOMPARE(form->time->interval(), 100);
        QVERIFY(!firstTick);
        QVERIFY(boxes.boxes.isEmpty());
    }

    void unreadableSettingsAreReportedOnceAndDefaultsHold()
    {
        QVERIFY(QDir().mkdir(settingsfile::defaultPath()));
        MessageBoxCatcher boxes;
        // With the timer stopped, the one tick is the signal emitted below. It is emitted from the
        // event loop, so the wait that follows is already running when the message box opens.
        form->time->stop();
        QTimer::singleShot(0, form.get(), [this] { form->time->timeout({}); });
        QTRY_COMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes[0].text, "ファイル Snipperhold.ini は開けません.");
        QCOMPARE(boxes.boxes[0].title, "Snipperhold");
        QCOMPARE(boxes.boxes[0].icon, QMessageBox::Critical);
        QVERIFY(!firstTick);
        QVERIFY(minimizeOnStart);
        QVERIFY(!form->isVisible());
        QCOMPARE(form->time->interval(), 100);
        // Later ticks poll the hotkey; they do not read the file again.
        form->timeTimer();
        form->timeTimer();
        QTest::qWait(50);
        QCOMPARE(boxes.boxes.size(), 1);
    }

    void hotkeyGestureOpensPopupAtCursor_data()
    {
        // One character a tick: C = Ctrl reported, S = Shift reported (Ctrl
        // not), B = both reported, . = neither.
        QTest::addColumn<QString>("ticks");
        QTest::addColumn<int>("openings");
        QTest::newRow("ctrl then shift") << "CS" << 1;
        QTest::newRow("ctrl held alone") << "CCCC." << 0;
        QTest::newRow("shift alone") << "SS" << 0;
        // The tick with neither key reported drops the latched Ctrl, so the Shift after it counts
        // as Shift alone.
        QTest::newRow("shift one tick too late") << "C.S" << 0;
        QTest::newRow("both then shift after ctrl released") << "BS" << 1;
        QTest::newRow("ctrl and shift reported together only") << "BB." << 0;
        QTest::newRow("twice") << "CSCS" << 2;
    }
    void hotkeyGestureOpensPopupAtCursor()
    {
        QFETCH(QString, ticks);
        QFETCH(int, openings);
        QByteArray off("Minimize=false\r\n");
        // Uses up the first tick, which reads the settings and does not look at the keys.
        runFirstTick(&off);
        closeMenusAsTheyOpen(form->pop);
        desktop->windows.front = 0x1234;
        for (QChar tick : ticks) {
            desktop->keys.control.push_back(tick == 'C' || tick == 'B');
            // Shift is queried only on ticks where Ctrl is not reported.
            if (tick == 'S' || tick == '.')
                desktop->keys.shift.push_back(tick == 'S');
            form->timeTimer();
        }
        QCOMPARE(*m_openings, openings);
        // No gesture may end half done: the latch is clear after a completed gesture and after a
        // tick with no key.
        QVERIFY(!ctrlLatched);
        if (openings > 0) {
            QCOMPARE(previousForeground, WindowHandle(0x1234));
            // The main window was made the foreground window first.
            QCOMPARE(desktop->windows.activated.front(), WindowHandle(0x5151));
        }
    }

    void noGestureBeforeTheFirstTick()
    {
        closeMenusAsTheyOpen(form->pop);
        desktop->keys.control = {true};
        desktop->keys.shift = {true};
        MessageBoxCatcher boxes;
        form->timeTimer(); // first tick: settings only
        form->timeTimer(); // Ctrl reported
        QCOMPARE(*m_openings, 0);
        // Two ticks but one Ctrl query proves that the first tick never polled the keys.
        QCOMPARE(desktop->keys.controlQueries, 1);
    }

    void closeMenuItemInjectsEscAndHandsFocusBack()
    {
        previousForeground = 0x31;
        form->N8->trigger();
        QCOMPARE(desktop->injector.escapes, 1);
        QCOMPARE(desktop->windows.activated.back(), WindowHandle(0x31));
    }

    void trayAndWindowState()
    {
        QByteArray off("Minimize=false\r\n");
        runFirstTick(&off);
        QVERIFY(windowShown);
        // The enabled states are brought up to date when the popup is about to open, so the
        // handler runs before they are checked.
        form->popPopup();
        QVERIFY(form->in->isEnabled() && form->N3->isEnabled() && !form->moto->isEnabled());
        form->in->trigger();
        QVERIFY(!windowShown);
        QVERIFY(!form->isVisible());
        form->S1Click();
        QVERIFY(!form->in->isEnabled() && !form->N3->isEnabled() && form->moto->isEnabled());
        form->moto->trigger();
        QVERIFY(windowShown);
        QVERIFY(form->isVisible());
        form->talDblClick(); // restoring a shown window changes nothing else
        QVERIFY(form->isVisible());
        // The minimize box sends the window to the tray.
        form->setWindowState(Qt::WindowMinimized);
        // The window is hidden in response to the state change, which may arrive through the event
        // loop, hence the wait.
        QTRY_VERIFY(!form->isVisible());
        QVERIFY(!windowShown);
        form->talDblClick();
        QVERIFY(form->isVisible());
        QVERIFY(windowShown);
    }

    void beforeFirstTickPopupOffersRestore()
    {
        // The window is visible here, yet the popup offers to restore it: the menu follows the
        // program's own state, not isVisible().
        QVERIFY(form->isVisible());
        form->popPopup();
        QVERIFY(!form->in->isEnabled());
        QVERIFY(form->moto->isEnabled());
    }

    void saveWritesTheBufferWithCrLf()
    {
        copyFromOtherApplication("first");
        copyFromOtherApplication(QString::fromUtf8("二行\nの日本語"));
        // The name has no suffix, and the file is expected under the same name with .txt added.
        // Its content is the newest entry first, with a delimiter line before, between and after
        // the entries.
        const QString path = dir->filePath("history");
        answerSaveDialog(path);
        form->S2->trigger();
        // The file's encoding is the platform's (userfiles::encodeText).
        QCOMPARE(readFile(path + ".txt"),
                 userfiles::encodeText(QString::fromUtf8("-^&-^\r\n二行\r\nの日本語\r\n-^&-^\r\nfirst\r\n-^&-^\r\n")));
    }

    void saveFailureIsReportedAndNothingWritten()
    {
        MessageBoxCatcher boxes;
        const QString path = dir->filePath("no/such/folder/out.txt");
        answerSaveDialog(path);
        form->S2->trigger();
        QTRY_COMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes[0].text, QStringLiteral("ファイル %1 を作成できません.").arg(path));
        QVERIFY(!QFile::exists(path));
    }

    void everyExitWritesTheSettings_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("popup 終了") << "Exit1";
        QTest::newRow("閉じる (Ctrl+D)") << "Close1";
        QTest::newRow("close box") << "close";
    }
    void everyExitWritesTheSettings()
    {
        QFETCH(QString, how);
        // Moves the setting away from its default of true, so "false" in the file shows that the
        // value in memory was written.
        form->saisyouClick(); // off, in memory only
        QVERIFY(!QFile::exists(settingsfile::defaultPath()));
        if (how == "Exit1")
            form->Exit1->trigger();
        else if (how == "Close1")
            form->Close1->trigger();
        else
            form->close();
        QCOMPARE(readFile(settingsfile::defaultPath()), QByteArray("Minimize=false\r\n"));
        QVERIFY(captureSuppressed);
        // Exactly one: whichever way out is taken, the end of the program is requested once.
        QCOMPARE(ended, 1);
    }

    void unwritableSettingsAreReportedAndTheProgramStillEnds()
    {
        // A folder at the settings path makes the save fail; the program must still end.
        QVERIFY(QDir().mkdir(settingsfile::defaultPath()));
        MessageBoxCatcher boxes;
        form->Exit1->trigger();
        // The settings folder's path: on Linux the working folder's, so just the name.
        QCOMPARE(boxes.texts(), QStringList{"ファイル " + settingsfile::defaultPath() + " を作成できません."});
        QCOMPARE(ended, 1);
    }

    // Tool windows are modal, made fresh for each opening and destroyed after;
    // the popup item of an open one is disabled, the other kind can open on top.
    void toolWindowsOpenOneAtATimePerKind()
    {
        QStringList seen;
        // Collects text instead of checking at once, because a failed check inside a nested lambda
        // would leave just that lambda. The whole sequence is compared after both windows have
        // closed.
        auto state = [&](const QString& when) {
            seen << QStringLiteral("%1: inc %2, indent %3, sub_f %4, s_f %5")
                        .arg(when)
                        .arg(form->inc->isEnabled())
                        .arg(form->indent->isEnabled())
                        .arg(sub_f && sub_f->isVisible())
                        .arg(s_f && s_f->isVisible());
        };
        // Fires inside the increment window's modal loop, while the trigger further down has not
        // yet returned.
        QTimer::singleShot(100, form.get(), [&] {
            state("increment open");
            // Must be armed before the next trigger, which blocks until this timer rejects the
            // inner window.
            QTimer::singleShot(100, form.get(), [&] {
                state("indent on top");
                s_f->reject();
            });
            form->indent->trigger(); // returns when the indent window closes
            state("indent closed");
            sub_f->reject();
        });
        form->inc->trigger();
        state("both closed");
        QCOMPARE(seen, (QStringList{"increment open: inc 0, indent 1, sub_f 1, s_f 0",
                                    "indent on top: inc 0, indent 0, sub_f 1, s_f 1",
                                    "indent closed: inc 0, indent 1, sub_f 1, s_f 0",
                                    "both closed: inc 1, indent 1, sub_f 0, s_f 0"}));
        // Each window was destroyed when it closed.
        QCOMPARE(form->findChildren<Tsub_f*>().size(), 0);
        QCOMPARE(form->findChildren<Ts_f*>().size(), 0);
    }

    void quitWhileToolWindowIsOpenEndsCleanly()
    {
        // The exit is triggered from within the modal loop, so the outer trigger returns only
        // after the tool window has been closed by it.
        QTimer::singleShot(100, form.get(), [this] {
            QVERIFY(s_f && s_f->isVisible());
            form->Exit1->trigger();
        });
        form->N6->trigger();
        QCOMPARE(ended, 1);
        QVERIFY(!s_f);
        QVERIFY(form->indent->isEnabled());
        // The setting was not touched, so the default of true is what gets written.
        QCOMPARE(readFile(settingsfile::defaultPath()), QByteArray("Minimize=true\r\n"));
    }

    void saisyouTogglesInMemory()
    {
        form->saisyouClick();
        QVERIFY(!minimizeOnStart);
        QVERIFY(!form->saisyou->isChecked());
        // Going through the action must toggle exactly once, just like the direct call above.
        form->saisyou->trigger();
        QVERIFY(minimizeOnStart);
        QVERIFY(form->saisyou->isChecked());
    }
};

// Plants a lock file by hand and then claims the same session through SingleInstance.
class SingleInstanceTest : public QObject {
    Q_OBJECT
private slots:
    // A killed instance's lock, naming the process id this process has been
    // given since (Windows reuses ids; Wine restarts them with each session).
    void takesOverALockLeftUnderItsOwnProcessId()
    {
        // The process id in the session name keeps this lock apart from those of other test runs.
        const QString session = QStringLiteral("test-%1").arg(QCoreApplication::applicationPid());
        QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        if (folder.isEmpty())
            folder = QDir::tempPath();
        // The path has to be the one SingleInstance uses for this session; otherwise claim() would
        // succeed without ever meeting the planted lock.
        const QString lock = QDir(folder).filePath("snipperhold-" + session + ".lock");
        QFile file(lock);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray::number(QCoreApplication::applicationPid()) + '\n'
                   + QCoreApplication::applicationName().toUtf8() + '\n' + QSysInfo::machineHostName().toUpper().toUtf8() + '\n');
        // Closing flushes the lines to disk before claim() reads them.
        file.close();
        {
            // The inner block ends the instance before the lock file is removed.
            SingleInstance instance(session);
            QVERIFY(instance.claim());
        }
        QFile::remove(lock);
    }
};

// The QApplication comes first because widgets and the clipboard need it, and test mode is set
// before any test asks for the settings path.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // A settings folder of the system's (Windows) is never the user's own.
    QStandardPaths::setTestModeEnabled(true);
    int failures = 0;
    SettingsFileTest settings;
    failures += QTest::qExec(&settings, argc, argv);
    MainWindowTest window;
    failures += QTest::qExec(&window, argc, argv);
    SingleInstanceTest instance;
    failures += QTest::qExec(&instance, argc, argv);
    // qExec returns a count of failures. It is reduced to 0 or 1 because many systems keep only
    // the low 8 bits of an exit code, where 256 failures would look like success.
    return failures == 0 ? 0 : 1;
}

#include "test_shell.moc"

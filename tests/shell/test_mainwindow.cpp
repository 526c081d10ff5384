// The main window through its menus and handlers, on the offscreen platform
// with a scripted desktop.
#include <source_location>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QMenu>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTimer>
#include <QScopeGuard>
#include <QtTest>

#include "controls/linerows.h"
#include "controls/plaintextpane.h"
#include "platform/panelmenu.h"
#include "platform/trayicon.h"
#include "platform/userfiles.h"
#include "settings/settingsfile.h"
#include "settings/textfile.h"
#include "shell/chosenentrypaster.h"
#include "shell/hotkeygesture.h"
#include "app/program.h"
#include "shell/mainwindow.h"
#include "shell/phrasemenu.h"
#include "shell/slotactions.h"
#include "phrases/phraselist.h"
#include "tools/increment/incrementwindow.h"
#include "tools/indent/indentwindow.h"
#include "support/errorreports.h"
#include "support/findchild.h"
#include "support/scripteddesktop.h"
#include "support/testfiles.h"
#include "support/windowactions.h"

using testfiles::readFile;
using testfiles::writeFile;

class MainWindowTest : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<ScriptedDesktop> desktop;
    std::unique_ptr<Program> program;
    MainWindow* form = nullptr;
    int ended = 0;

    void copyFromOtherApplication(const QString& text)
    {
        const int before = program->captureCount();
        QGuiApplication::clipboard()->setText(text);
        QTRY_COMPARE(program->captureCount(), before + 1);
    }
    QAction* action(const char* name) { return actionNamed(form, QLatin1String(name)); }
    // How a message names a file: its full path, with the system's separators.
    static QString fullNativePath(const QString& path)
    {
        return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    }
    QMenu* menu(const char* name, std::source_location where = std::source_location::current())
    {
        return child<QMenu>(form, QLatin1String(name), where);
    }
    // The program's timers and its parts' (the capture's).
    QTimer* timer(const char* name)
    {
        if (auto* found = program->findChild<QTimer*>(QLatin1String(name)))
            return found;
        return program->capture().findChild<QTimer*>(QLatin1String(name));
    }
    HotkeyGesture* gesture() { return &program->gesture(); }
    // Shown or in the tray, as the window's own menu items tell it.
    bool windowShown()
    {
        emit menu("historyPopup")->aboutToShow();
        const bool shown = action("popupMinimize")->isEnabled();
        if (action("popupRestore")->isEnabled() == shown)
            qWarning("最小化 and 元に戻す are both %s", shown ? "enabled" : "disabled");
        return shown && !action("popupRestore")->isEnabled();
    }
    // Makes the gesture while `front` is the window in front, and closes the
    // popup it opens: the window a recall hands the focus back to.
    void noteForeground(WindowHandle front)
    {
        desktop->windows.front = front;
        gesture()->start();
        closeWhenShown(menu("historyPopup"));
        desktop->keys.type("C+0 C-80 S+120 S-200");
        // Closed without a choice, the popup gave the front back; the main
        // window had taken it when shown.
        QTRY_VERIFY(!desktop->windows.activated.empty() && desktop->windows.activated.back() == front);
        QCOMPARE(desktop->windows.activated.size(), size_t(form->isVisible() ? 2 : 1));
        desktop->windows.activated.clear();
    }
    // Closes the menu once, as soon as it next opens.
    void closeWhenShown(QMenu* menu)
    {
        connect(
            menu, &QMenu::aboutToShow, menu, [menu] { QTimer::singleShot(0, menu, [menu] { menu->close(); }); },
            Qt::SingleShotConnection);
    }
    QStringList captions(QMenu* menu, int count = 10)
    {
        QStringList list;
        for (int k = 0; k < count; ++k)
            list << menu->actions().at(k)->text();
        return list;
    }
    // A new window, as at a new start: it reads the settings folder as it
    // is now.
    void restartWindow()
    {
        form = nullptr;
        program.reset();
        program = std::make_unique<Program>(*desktop);
        form = &program->window();
        program->endApplication = [this] { ++ended; };
        form->show();
    }
    // Runs the start-up tick with `settings` in the settings folder (none:
    // null), which the window read when it started.
    void runFirstTick(const QByteArray* settings)
    {
        if (settings) {
            QVERIFY(writeFile(settingsfile::defaultPath(), *settings));
            restartWindow();
        }
        timer("startupTimer")->stop();
        emit timer("startupTimer")->timeout({});
    }
    // Closes every menu as soon as it opens, counting the openings.
    int closeMenusAsTheyOpen(QMenu* menu)
    {
        auto* count = new int(0);
        connect(menu, &QMenu::aboutToShow, menu, [menu, count] {
            ++*count;
            QTimer::singleShot(0, menu, [menu] { menu->close(); });
        });
        m_openings = count;
        return 0;
    }
    int* m_openings = nullptr;

    // The phrase file, beside the settings file.
    static QString phrasePath() { return QFileInfo(settingsfile::defaultPath()).dir().filePath("phrases.txt"); }
    static void removePhraseFiles()
    {
        QFile::remove(phrasePath());
        QFile::remove(phrasePath() + ".bak");
    }
    QStringList phraseMenuTexts()
    {
        QStringList texts;
        for (QAction* item : menu("phraseMenu")->actions())
            texts << item->text();
        return texts;
    }
    // Runs `step` once a modal window named `name` is up (a dialog's exec()
    // runs its own loop, so the test's next keys must be waiting for it).
    void whenModal(const QString& name, std::function<void(QWidget*)> step)
    {
        auto* poll = new QTimer(this);
        poll->setInterval(10);
        connect(poll, &QTimer::timeout, this, [poll, name, step] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || modal->objectName() != name || !modal->isVisible())
                return;
            poll->stop();
            poll->deleteLater();
            // Its keys (Esc, Ctrl+Enter) work in the active window.
            modal->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(modal));
            step(modal);
        });
        poll->start();
    }

    // Answers the save dialog's question with `path`, as a user who types it.
    void answerSaveDialog(const QString& path)
    {
        form->askSavePath = [path] { return path; };
    }

private slots:
    void initTestCase()
    {
        // A settings folder of the system's (Windows) is never the user's own.
        QStandardPaths::setTestModeEnabled(true);
    }
    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(QDir::setCurrent(dir->path()));
        desktop = std::make_unique<ScriptedDesktop>();
        ended = 0;
        removePhraseFiles();
        restartWindow();
    }
    void cleanup()
    {
        form = nullptr;
        program.reset();
        desktop.reset();
        // Where the settings folder is not the working folder (Windows), it
        // is the test-mode folder of QStandardPaths.
        QDir(settingsfile::defaultPath()).removeRecursively();
        QFile::remove(settingsfile::defaultPath());
        removePhraseFiles();
        QDir::setCurrent(QDir::tempPath());
        dir.reset();
        delete m_openings;
        m_openings = nullptr;
    }

    void startsWithItsDescribedMenusAndState()
    {
        QCOMPARE(form->windowTitle(), "Snipperhold");
        QCOMPARE(form->findChild<QPlainTextEdit*>("historyPane")->toPlainText(), "-^&-^\n");
        QCOMPARE(form->pane().text(), "-^&-^\r\n");
        QCOMPARE(captions(menu("historyPopup")),
                 (QStringList{"1(&0)", "2(&1)", "3(&2)", "4(&3)", "5(&4)", "6(&5)", "7(&6)", "8(&7)",
                              "9(&8)", "10(&0)"}));
        QCOMPARE(captions(menu("selectMenu")),
                 (QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
        for (QAction* action : menu("historyPopup")->actions().mid(0, 10) + menu("selectMenu")->actions().mid(0, 10))
            QVERIFY(!action->isEnabled());
        QStringList popupRest;
        for (QAction* action : menu("historyPopup")->actions().mid(10))
            if (action->isVisible()) // the overlay's 定型文 is not
                popupRest << (action->isSeparator() ? "-" : action->text());
        QCOMPARE(popupRest, (QStringList{"検索(&F)", "定型文(&T)", "-", "クリア(&C)", "-", "インクリメント(&I)", "インデント(&O)", "-",
                                         "メニューを閉じる(&E)", "最小化(&N)", "元に戻す(&R)", "終了(&X)"}));
        QStringList topMenus;
        for (QAction* action : form->menuBar()->actions())
            topMenus << action->text();
        QCOMPARE(topMenus, (QStringList{"ファイル(&F)", "選択(&C)", "特別(&S)", "サイズ(&I)"}));
        QCOMPARE(action("clearAction")->shortcut(), QKeySequence("Ctrl+A"));
        QCOMPARE(action("closeAction")->shortcut(), QKeySequence("Ctrl+D"));
        QVERIFY(action("minimizeOnStartAction")->isChecked());
        QVERIFY(timer("startupTimer")->isActive());
        QCOMPARE(timer("startupTimer")->interval(), 1000);
        QVERIFY(!gesture()->isStarted());
        QVERIFY(!timer("captureDelay")->isActive());
        QCOMPARE(timer("captureDelay")->interval(), 5);
        QCOMPARE(desktop->hiddenFromTaskbar, 1);
        QVERIFY(form->findChild<QPlainTextEdit*>("historyPane")->hasFocus() || !QApplication::focusWindow());
    }

    // A copy that arrives while the user works in the shown window leaves the
    // keyboard where it was and the user's cursor, selection and view on the
    // text they were on: the next keys go where they would have gone without
    // the copy, and no entry is overwritten by them.
    void captureLeavesTheUsersFocusSelectionAndView_data()
    {
        QTest::addColumn<QString>("work");
        QTest::newRow("typing in the find field") << "find";
        QTest::newRow("a word selected in the pane") << "select";
        QTest::newRow("everything selected with Ctrl+A") << "all";
        QTest::newRow("the pane scrolled to older entries") << "scroll";
    }
    void captureLeavesTheUsersFocusSelectionAndView()
    {
        QFETCH(QString, work);
        const QByteArray shown("Minimize=false\r\n");
        runFirstTick(&shown);
        QVERIFY(form->isVisible());
        auto* pane = form->findChild<QPlainTextEdit*>("historyPane");
        for (int i = 1; i <= 40; ++i)
            copyFromOtherApplication(QStringLiteral("entry %1").arg(i, 2, 10, QLatin1Char('0')));
        const QString before = form->pane().text();
        if (work == "find") {
            triggerAction(form, "findAction");
            QTest::keyClicks(child<QLineEdit>(form, "findField"), "zz");
        } else if (work == "select") {
            pane->setFocus();
            QTextCursor cursor(pane->document()->findBlockByNumber(21));
            cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
            pane->setTextCursor(cursor);
        } else if (work == "all") {
            pane->setFocus();
            triggerAction(form, "selectAllAction");
        } else {
            pane->setFocus();
            pane->setTextCursor(QTextCursor(pane->document()->findBlockByNumber(30)));
            pane->verticalScrollBar()->setValue(25);
        }
        QWidget* const focus = form->focusWidget();
        const QString selected = pane->textCursor().selectedText();
        const bool hadSelection = pane->textCursor().hasSelection();
        QCoreApplication::processEvents();
        const QString topLine = pane->cursorForPosition(QPoint(0, 0)).block().text();
        const int horizontal = pane->horizontalScrollBar()->value();

        copyFromOtherApplication("new copy");

        QVERIFY(form->isVisible());
        QCOMPARE(form->focusWidget(), focus);
        QCOMPARE(pane->textCursor().hasSelection(), hadSelection);
        QCOMPARE(pane->textCursor().selectedText(), selected);
        QCOMPARE(pane->horizontalScrollBar()->value(), horizontal);
        if (work == "scroll")
            QCOMPARE(pane->cursorForPosition(QPoint(0, 0)).block().text(), topLine);
        if (work == "find")
            QCOMPARE(child<QLineEdit>(form, "findField")->text(), "zz");
        // The user's next key goes where it was going; the new entry and every
        // entry the user did not select stay whole.
        QTest::keyClicks(focus, "Q");
        const QString after = form->pane().text();
        QVERIFY2(after.startsWith("-^&-^\r\nnew copy\r\n"), qPrintable(after.left(60)));
        if (work == "find") {
            QCOMPARE(child<QLineEdit>(form, "findField")->text(), "zzQ");
            QCOMPARE(after, "-^&-^\r\nnew copy\r\n" + before);
        } else if (work == "all") {
            QCOMPARE(after, "-^&-^\r\nnew copy\r\nQ");
        } else if (work == "select") {
            QCOMPARE(after, "-^&-^\r\nnew copy\r\n" + QString(before).replace("entry 30\r\n", "Q\r\n"));
        }
    }

    // However the window goes to the tray, the next gesture opens the popup,
    // also when a key held meanwhile had its release reported to nobody (the
    // Ctrl of Ctrl+S: Windows reports keys only while a window is in front).
    void gestureAfterGoingToTheTrayWithAKeyHeld_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("Ctrl+S") << "ctrl+s";
        QTest::newRow("サイズ → タスクトレイにいれる") << "sendToTrayAction";
        QTest::newRow("最小化 in the popup") << "popupMinimize";
    }
    void gestureAfterGoingToTheTrayWithAKeyHeld()
    {
        QFETCH(QString, way);
        const QByteArray shown("Minimize=false\r\n");
        runFirstTick(&shown);
        QVERIFY(form->isVisible());
        desktop->keys.type("C+1000 x+1050 x-1120"); // Ctrl+S; the Ctrl release never comes
        if (way == "ctrl+s") {
            QShortcut* toTray = form->findChild<QShortcut*>();
            QVERIFY(toTray && toTray->key() == QKeySequence("Ctrl+S"));
            emit toTray->activated();
        } else
            triggerAction(form, way);
        QTRY_VERIFY(!form->isVisible());
        int openings = 0;
        connect(menu("historyPopup"), &QMenu::aboutToShow, this, [&] {
            ++openings;
            QTimer::singleShot(0, menu("historyPopup"), [this] { menu("historyPopup")->close(); });
        });
        desktop->keys.type("C+3000 C-3080 S+3140 S-3220");
        QTRY_COMPARE(openings, 1);
    }

    void clipboardChangesBecomeEntriesAndRecallReturnsThem()
    {
        copyFromOtherApplication("A");
        copyFromOtherApplication("B");
        copyFromOtherApplication("C");
        QCOMPARE(action("popupSlot0")->text(), "C(&0)");
        QCOMPARE(action("menuSlot2")->text(), "A(&2)");
        QVERIFY(action("popupSlot2")->isEnabled() && action("menuSlot2")->isEnabled() && !action("popupSlot3")->isEnabled());

        noteForeground(0x777);
        triggerAction(form, "popupSlot2"); // slot 3: A
        QCOMPARE(QGuiApplication::clipboard()->text(), "A");
        QCOMPARE(desktop->windows.activated.back(), WindowHandle(0x777));
        // The copy comes back as the newest entry.
        QTRY_COMPARE(program->captureCount(), 4);
        QCOMPARE(action("popupSlot0")->text(), "A(&0)");
        QCOMPARE(action("popupSlot1")->text(), "C(&1)");
        QCOMPARE(action("menuSlot3")->text(), "A(&3)");

        action("menuSlot1")->trigger(); // main menu, slot 2: C
        QCOMPARE(QGuiApplication::clipboard()->text(), "C");
    }

    void multiLineEntryIsRecalledWithPlatformBreaks()
    {
        copyFromOtherApplication("one\ntwo");
        QCOMPARE(program->slotItems().caption(SlotItems::Menu::Popup, 0), "one\r\ntwo(&0)");
        QCOMPARE(action("popupSlot0")->text(), QString::fromUtf8("one\u21b5two(&0)"));
        QGuiApplication::clipboard()->setText("other");
        triggerAction(form, "popupSlot0");
        QCOMPARE(QGuiApplication::clipboard()->text(), "one\ntwo");
    }

    // Entries the user deleted by hand are no longer offered: the slots
    // show what the pane holds when the popup opens.
    void entriesDeletedByHandAreNoLongerOffered()
    {
        copyFromOtherApplication("A");
        copyFromOtherApplication("kept");
        form->pane().setText("-^&-^\r\nonly this one\r\n-^&-^\r\n");
        const int count = program->captureCount();
        noteForeground(0x42);
        QCOMPARE(captions(menu("historyPopup"), 3), (QStringList{"only this one(&0)", "2", "3(&2)"}));
        QVERIFY(action("popupSlot0")->isEnabled());
        QVERIFY(!action("popupSlot1")->isEnabled());
        QCOMPARE(action("menuSlot0")->text(), "only this one(&0)");
        triggerAction(form, "popupSlot1");
        QCOMPARE(QGuiApplication::clipboard()->text(), "kept");
        triggerAction(form, "popupSlot0");
        QCOMPARE(QGuiApplication::clipboard()->text(), "only this one");
        QCOMPARE(desktop->windows.activated.back(), WindowHandle(0x42));
        QTRY_COMPARE(program->captureCount(), count + 1);
        form->pane().setText("user removed everything");
        emit menu("selectMenu")->aboutToShow();
        QVERIFY(!action("menuSlot0")->isEnabled());
    }

    // Cleared from the popup, the keyboard goes back to the window noted
    // when it opened; from the window's own menu it stays in the window.
    void clearRestoresStartupContentAndPlainCaptions_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<bool>("focusBack");
        QTest::newRow("the popup's クリア") << "popupClear" << true;
        QTest::newRow("ファイル → クリア") << "clearAction" << false;
    }
    void clearRestoresStartupContentAndPlainCaptions()
    {
        QFETCH(QString, item);
        QFETCH(bool, focusBack);
        copyFromOtherApplication("A");
        copyFromOtherApplication("B");
        noteForeground(0x99);
        triggerAction(form, item);
        QCOMPARE(form->pane().text(), "-^&-^\r\n");
        QCOMPARE(captions(menu("historyPopup")), (QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
        QCOMPARE(captions(menu("selectMenu")), (QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
        for (QAction* action : menu("historyPopup")->actions().mid(0, 10) + menu("selectMenu")->actions().mid(0, 10))
            QVERIFY(!action->isEnabled());
        QCOMPARE(program->captureCount(), 0);
        QCOMPARE(desktop->windows.activated, focusBack ? std::vector<WindowHandle>{0x99} : std::vector<WindowHandle>{});
        copyFromOtherApplication("C");
        QVERIFY(action("popupSlot0")->isEnabled());
        QVERIFY(!action("popupSlot1")->isEnabled());
        QCOMPARE(action("popupSlot0")->text(), "C(&0)");
    }

    void firstTickAppliesTheSettingsFile_data()
    {
        QTest::addColumn<QByteArray>("settings");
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
        ErrorReports boxes;
        runFirstTick(present ? &settings : nullptr);
        QCOMPARE(windowShown(), shown);
        QCOMPARE(form->isVisible(), shown);
        QCOMPARE(action("minimizeOnStartAction")->isChecked(), !shown);
        QVERIFY(gesture()->isStarted());
        QVERIFY(boxes.shown.isEmpty());
    }

    void unreadableSettingsAreReportedOnceAndDefaultsHold()
    {
        QVERIFY(QDir().mkdir(settingsfile::defaultPath()));
        restartWindow();
        ErrorReports boxes;
        runFirstTick(nullptr);
        QCOMPARE(boxes.shown.size(), 1);
        // The file's full path, with the system's separators.
        QCOMPARE(boxes.shown[0].text, "ファイル " + fullNativePath(settingsfile::defaultPath()) + " は開けません.");
        QCOMPARE(boxes.shown[0].title, "Snipperhold");
        QCOMPARE(boxes.shown[0].icon, int(QMessageBox::Critical));
        QVERIFY(action("minimizeOnStartAction")->isChecked());
        QVERIFY(!form->isVisible());
        // Later ticks poll the hotkey; they do not read the file again.
        QVERIFY(gesture()->isStarted());
        QVERIFY(!timer("startupTimer")->isActive());
        QTest::qWait(250);
        QCOMPARE(boxes.shown.size(), 1);
    }

    void hotkeyGestureOpensPopupAtCursor_data()
    {
        // The keys as in keyscript.h; the rule itself is the recogniser's.
        QTest::addColumn<QString>("keys");
        QTest::addColumn<int>("openings");
        QTest::newRow("ctrl then shift") << "C+0 C-80 S+120 S-200" << 1;
        QTest::newRow("shift rolled in") << "C+0 S+60 C-100 S-150" << 1;
        QTest::newRow("shift too late") << "C+0 C-80 S+400 S-500" << 0;
        QTest::newRow("twice") << "C+0 C-50 S+80 S-150 C+400 C-450 S+500 S-560" << 2;
        QTest::newRow("another application's ctrl+shift+key") << "C+0 S+50 x+100 x-150 C-200 S-250" << 0;
    }
    void hotkeyGestureOpensPopupAtCursor()
    {
        QFETCH(QString, keys);
        QFETCH(int, openings);
        QByteArray off("Minimize=false\r\n");
        runFirstTick(&off);
        closeMenusAsTheyOpen(menu("historyPopup"));
        desktop->windows.front = 0x1234;
        for (const QString& event : keys.split(u' ')) {
            desktop->keys.type(event);
            // The popup of one gesture closes before the next one's keys.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        }
        QCOMPARE(*m_openings, openings);
        if (openings > 0) {
            // The main window was made the foreground window first.
            QCOMPARE(desktop->windows.activated.front(), WindowHandle(0x5151));
            // "メニューを閉じる" hands the focus back to the window that was in front.
            triggerAction(form, "popupCloseMenu");
            QCOMPARE(desktop->windows.activated.back(), WindowHandle(0x1234));
        }
    }

    // A Ctrl tap given up, then a capital letter typed at once: the popup
    // opens at Shift's press, but a key typed while that Shift is still held
    // chooses nothing (C is クリア's, X 終了's): the popup closes, the focus
    // goes back, and the key is typed again there, once the focus is back.
    // After Shift's release, keys choose as before.
    void aKeyTypedWithTheGesturesShiftChoosesNothing_data()
    {
        QTest::addColumn<QString>("between"); // keys between the gesture and the letter
        QTest::addColumn<char>("letter");
        QTest::addColumn<bool>("typedOn");
        QTest::newRow("C, Shift held") << "" << 'C' << true;
        QTest::newRow("X, Shift held") << "" << 'X' << true;
        QTest::newRow("1, Shift held") << "" << '1' << true;
        QTest::newRow("C after Shift's release") << "S-1300" << 'C' << false;
        QTest::newRow("C with Shift pressed again") << "S-1300 S+1400" << 'C' << false;
    }
    void aKeyTypedWithTheGesturesShiftChoosesNothing()
    {
        QFETCH(QString, between);
        QFETCH(char, letter);
        QFETCH(bool, typedOn);
        QByteArray shown("Minimize=false\r\n");
        runFirstTick(&shown);
        copyFromOtherApplication("older");
        copyFromOtherApplication("newest");
        const QString history = form->pane().text();
        desktop->windows.front = 0x1234;
        desktop->windows.frontFollowsActivation = true;
        auto* popup = menu("historyPopup");
        bool keyTaken = false;
        connect(
            popup, &QMenu::aboutToShow, popup,
            [&] {
                QTimer::singleShot(0, popup, [&] {
                    // A failed check returns early: the popup closes even so,
                    // or its loop would hold every step after this one.
                    const auto closeAnyway = qScopeGuard([&] {
                        if (!keyTaken)
                            popup->close();
                    });
                    // The main window took the front for the popup.
                    QCOMPARE(desktop->windows.front, WindowHandle(0x5151));
                    desktop->keys.type(between);
                    QTest::keyClick(popup, letter, Qt::ShiftModifier);
                    keyTaken = true;
                });
            },
            Qt::SingleShotConnection);
        desktop->keys.type("C+1000 C-1080 S+1140");
        QTRY_VERIFY(keyTaken);
        QTRY_VERIFY(!popup->isVisible());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        if (typedOn) {
            QTRY_COMPARE(desktop->injector.retyped.size(), size_t(1));
            QVERIFY(desktop->injector.retyped[0].shift);
            QCOMPARE(desktop->windows.front, WindowHandle(0x1234));
            QCOMPARE(form->pane().text(), history);
            QCOMPARE(program->captureCount(), 2);
            QCOMPARE(ended, 0);
            QVERIFY(form->isVisible());
        } else {
            // クリア chosen.
            QTRY_COMPARE(program->captureCount(), 0);
            QVERIFY(desktop->injector.retyped.empty());
        }
        desktop->keys.type("S-3000");
    }

    void noGestureBeforeTheFirstTick()
    {
        closeMenusAsTheyOpen(menu("historyPopup"));
        ErrorReports boxes;
        QVERIFY(!gesture()->isStarted());
        desktop->keys.type("C+0 C-80 S+120 S-200");
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        QCOMPARE(*m_openings, 0);
        runFirstTick(nullptr);
        QVERIFY(gesture()->isStarted());
        desktop->keys.type("C+1000 C-1080 S+1120 S-1200");
        QTRY_COMPARE(*m_openings, 1);
    }

    void popupClosedWithoutAChoiceHandsTheFocusBack_data()
    {
        QTest::addColumn<bool>("windowShown");
        QTest::addColumn<bool>("fromTray");
        QTest::newRow("gesture, window shown") << true << false;
        QTest::newRow("gesture, window in the tray") << false << false;
        QTest::newRow("tray icon, window shown") << true << true;
        QTest::newRow("tray icon, window in the tray") << false << true;
    }
    void popupClosedWithoutAChoiceHandsTheFocusBack()
    {
        QFETCH(bool, windowShown);
        QFETCH(bool, fromTray);
        QByteArray settings(windowShown ? "Minimize=false\r\n" : "Minimize=true\r\n");
        runFirstTick(&settings);
        // An earlier gesture noted another window.
        noteForeground(0x111);
        desktop->windows.front = 0x222;
        closeWhenShown(menu("historyPopup"));
        if (fromTray)
            emit (&program->trayIcon())->rightPressed();
        else
            desktop->keys.type("C+5000 C-5080 S+5120 S-5200");
        QTRY_VERIFY(!desktop->windows.activated.empty() && desktop->windows.activated.back() == 0x222);
        // The main window took the front only when it is shown.
        QCOMPARE(desktop->windows.activated.size(), size_t(windowShown ? 2 : 1));
    }

    void traySlotHandsTheFocusToTheWindowInFrontAtTheClick_data()
    {
        QTest::addColumn<bool>("panelMenu");
        QTest::newRow("the program's popup") << false;
        QTest::newRow("a menu the panel draws") << true;
    }
    void traySlotHandsTheFocusToTheWindowInFrontAtTheClick()
    {
        QFETCH(bool, panelMenu);
        copyFromOtherApplication("A");
        noteForeground(0x111);
        desktop->windows.front = 0x333;
        if (panelMenu) {
            // The panel shows the exported items and asks the menu to prepare.
            emit menu("historyPopup")->aboutToShow();
        } else {
            closeWhenShown(menu("historyPopup"));
            emit (&program->trayIcon())->rightPressed();
        }
        desktop->windows.front = 0x444; // the popup itself, or whatever came up meanwhile
        triggerAction(form, "popupSlot0");
        QCOMPARE(QGuiApplication::clipboard()->text(), "A");
        QCOMPARE(desktop->windows.activated.back(), WindowHandle(0x333));
    }

    // With 選んだら貼り付ける on, a slot chosen from the gesture's popup is
    // pasted into the window the user came from, with that window's keys.
    void pasteAfterChoosingSendsTheWindowsKeys_data()
    {
        QTest::addColumn<QString>("windowClass");
        QTest::addColumn<int>("keys"); // -1: nothing sent
        QTest::newRow("an ordinary window") << "Gedit" << int(KeyInjector::Paste::ControlV);
        QTest::newRow("a window of no class") << "" << int(KeyInjector::Paste::ControlV);
        QTest::newRow("a terminal") << "Xfce4-terminal" << int(KeyInjector::Paste::ControlShiftV);
        QTest::newRow("a terminal, other letter case") << "gnome-terminal" << int(KeyInjector::Paste::ControlShiftV);
        QTest::newRow("xterm, which pastes the primary selection") << "XTerm" << -1;
        QTest::newRow("mintty") << "mintty" << int(KeyInjector::Paste::ShiftInsert);
        QTest::newRow("the Windows console") << "ConsoleWindowClass" << int(KeyInjector::Paste::ControlV);
    }
    void pasteAfterChoosingSendsTheWindowsKeys()
    {
        QFETCH(QString, windowClass);
        QFETCH(int, keys);
        triggerAction(form, "pasteAfterChoosingAction");
        copyFromOtherApplication("A");
        desktop->windows.frontFollowsActivation = true;
        desktop->windows.classes[0x777] = windowClass;
        noteForeground(0x777);
        triggerAction(form, "popupSlot0");
        QCOMPARE(QGuiApplication::clipboard()->text(), "A");
        if (keys < 0) {
            QTest::qWait(100);
            QVERIFY(desktop->injector.pastes.empty());
        } else {
            QTRY_COMPARE(desktop->injector.pastes.size(), size_t(1));
            QCOMPARE(int(desktop->injector.pastes[0]), keys);
        }
    }

    // Nothing is sent where no window was noted by the gesture, where the
    // setting is off, to the program's own window, or to a window that does
    // not take the focus.
    void pasteAfterChoosingOnlyIntoTheWindowOfTheGesture_data()
    {
        QTest::addColumn<bool>("settingOn");
        QTest::addColumn<QString>("chosenFrom");
        QTest::addColumn<WindowHandle>("noted");
        QTest::addColumn<bool>("windowTakesTheFocus");
        QTest::addColumn<bool>("pasted");
        QTest::newRow("the gesture's popup") << true << "gesture" << WindowHandle(0x777) << true << true;
        QTest::newRow("setting off") << false << "gesture" << WindowHandle(0x777) << true << false;
        QTest::newRow("the main menu") << true << "main menu" << WindowHandle(0x777) << true << false;
        QTest::newRow("the tray icon's popup") << true << "tray" << WindowHandle(0x777) << true << false;
        QTest::newRow("the program's own window") << true << "gesture" << WindowHandle(0x5151) << true << false;
        QTest::newRow("a window that does not take the focus") << true << "gesture" << WindowHandle(0x777) << false << false;
    }
    void pasteAfterChoosingOnlyIntoTheWindowOfTheGesture()
    {
        QFETCH(bool, settingOn);
        QFETCH(QString, chosenFrom);
        QFETCH(WindowHandle, noted);
        QFETCH(bool, windowTakesTheFocus);
        QFETCH(bool, pasted);
        if (settingOn)
            triggerAction(form, "pasteAfterChoosingAction");
        copyFromOtherApplication("A");
        desktop->windows.frontFollowsActivation = windowTakesTheFocus;
        if (chosenFrom == "tray") {
            desktop->windows.front = noted;
            closeWhenShown(menu("historyPopup"));
            emit (&program->trayIcon())->rightPressed();
        } else {
            noteForeground(noted);
        }
        if (!windowTakesTheFocus)
            desktop->windows.front = 0x888;
        triggerAction(form, chosenFrom == "main menu" ? "menuSlot0" : "popupSlot0");
        QCOMPARE(QGuiApplication::clipboard()->text(), "A");
        if (pasted) {
            QTRY_COMPARE(desktop->injector.pastes.size(), size_t(1));
        } else {
            QTest::qWait(ChosenEntryPaster::focusWaitMs + 200);
            QVERIFY(desktop->injector.pastes.empty());
        }
    }

    // The paste waits for what would make it find nothing: the window
    // handed the focus back in front before its program has focused its
    // control, or another program holding the clipboard open. A window that
    // never focuses a control gets the keys itself once the wait is over.
    void pasteWaitsUntilItCanLand_data()
    {
        QTest::addColumn<QString>("obstacle");
        QTest::addColumn<bool>("goesAway");
        QTest::newRow("control focused a moment later") << "focus" << true;
        QTest::newRow("clipboard held open a moment") << "clipboard" << true;
        QTest::newRow("no control ever focused") << "focus" << false;
    }
    void pasteWaitsUntilItCanLand()
    {
        QFETCH(QString, obstacle);
        QFETCH(bool, goesAway);
        triggerAction(form, "pasteAfterChoosingAction");
        copyFromOtherApplication("A");
        desktop->windows.frontFollowsActivation = true;
        noteForeground(0x777);
        if (obstacle == "focus")
            desktop->windows.focusNotInside.insert(0x777);
        else
            desktop->clipboardOpen = true;
        QElapsedTimer waited;
        waited.start();
        triggerAction(form, "popupSlot0");
        QTest::qWait(100);
        QVERIFY(desktop->injector.pastes.empty());
        if (goesAway) {
            desktop->windows.focusNotInside.clear();
            desktop->clipboardOpen = false;
        }
        QTRY_COMPARE(desktop->injector.pastes.size(), size_t(1));
        if (!goesAway)
            QVERIFY(waited.elapsed() >= ChosenEntryPaster::focusWaitMs);
    }

    // The choice is written at once, as a line of its own only while it is
    // on, and read back at the next start.
    void pasteAfterChoosingIsKeptInTheSettingsFile()
    {
        QVERIFY(!action("pasteAfterChoosingAction")->isChecked());
        triggerAction(form, "pasteAfterChoosingAction");
        QVERIFY(action("pasteAfterChoosingAction")->isChecked());
        QCOMPARE(readFile(settingsfile::defaultPath()), QByteArray("Minimize=true\r\nPasteAfterChoosing=true\r\n"));

        Program next(*desktop);
        next.endApplication = [] {};
        QVERIFY(actionNamed(&next.window(), QStringLiteral("pasteAfterChoosingAction"))->isChecked());

        triggerAction(form, "pasteAfterChoosingAction");
        QCOMPARE(readFile(settingsfile::defaultPath()), QByteArray("Minimize=true\r\n"));
    }

    // The digit that chose the slot, or a modifier, still down: the keys go
    // once the user has let go, so that nothing turns them into another
    // shortcut.
    void pasteWaitsForTheUsersKeysToBeUp()
    {
        triggerAction(form, "pasteAfterChoosingAction");
        copyFromOtherApplication("A");
        desktop->windows.frontFollowsActivation = true;
        noteForeground(0x777);
        desktop->keys.type("x+9000");
        triggerAction(form, "popupSlot0");
        QTest::qWait(100);
        QVERIFY(desktop->injector.pastes.empty());
        desktop->keys.type("x-9200");
        QTRY_COMPARE(desktop->injector.pastes.size(), size_t(1));
    }

    void closeMenuItemInjectsEscAndHandsFocusBack()
    {
        noteForeground(0x31);
        triggerAction(form, "popupCloseMenu");
        QCOMPARE(desktop->injector.escapes, 1);
        QCOMPARE(desktop->windows.activated.back(), WindowHandle(0x31));
    }

    // 元に戻す in the popup shows the window as the tray icon's double
    // click does, and then takes the foreground for it, with the pane
    // focused: the popup may have been opened over another window.
    void popupRestoreBringsTheWindowToTheFront()
    {
        runFirstTick(nullptr);
        QVERIFY(!form->isVisible());
        noteForeground(0x222);
        triggerAction(form, "popupRestore");
        QVERIFY(form->isVisible());
        QTRY_VERIFY(!desktop->windows.activated.empty());
        QCOMPARE(desktop->windows.activated, std::vector<WindowHandle>{0x5151});
        QTRY_VERIFY(form->findChild<QPlainTextEdit*>("historyPane")->hasFocus());
    }

    // The window brought forward while a tool window is open (modal to
    // it): the tool window comes forward above it and is the active one.
    void aToolWindowComesForwardWithTheWindow_data()
    {
        QTest::addColumn<QString>("item");
        QTest::newRow("インクリメント") << "popupIncrement";
        QTest::newRow("インデント") << "popupIndent";
    }
    void aToolWindowComesForwardWithTheWindow()
    {
        QFETCH(QString, item);
        runFirstTick(nullptr);
        QString active; // the active window's name, while the tool window is open
        QTimer::singleShot(100, form, [&] {
            QDialog* tool = item == "popupIncrement" ? static_cast<QDialog*>(form->findChild<IncrementWindow*>())
                                                     : static_cast<QDialog*>(form->findChild<IndentWindow*>());
            QVERIFY(tool && tool->isVisible());
            emit (&program->trayIcon())->doubleClicked();
            QVERIFY(form->isVisible());
            QTRY_VERIFY(QApplication::activeWindow() != nullptr);
            active = QApplication::activeWindow()->objectName();
            tool->reject();
        });
        triggerAction(form, item); // returns when the tool window closes
        QCOMPARE(active, QLatin1String(item == "popupIncrement" ? "incrementWindow" : "indentWindow"));
    }

    void trayAndWindowState()
    {
        QByteArray off("Minimize=false\r\n");
        runFirstTick(&off);
        QVERIFY(windowShown());
        QVERIFY(action("popupMinimize")->isEnabled() && action("sendToTrayAction")->isEnabled() && !action("popupRestore")->isEnabled());
        triggerAction(form, "popupMinimize");
        QVERIFY(!windowShown());
        QVERIFY(!form->isVisible());
        emit menu("sizeMenu")->aboutToShow();
        QVERIFY(!action("popupMinimize")->isEnabled() && !action("sendToTrayAction")->isEnabled() && action("popupRestore")->isEnabled());
        triggerAction(form, "popupRestore");
        QVERIFY(windowShown());
        QVERIFY(form->isVisible());
        emit (&program->trayIcon())->doubleClicked(); // restoring a shown window changes nothing else
        QVERIFY(form->isVisible());
        // The minimize box sends the window to the tray.
        form->setWindowState(Qt::WindowMinimized);
        QTRY_VERIFY(!form->isVisible());
        QVERIFY(!windowShown());
        emit (&program->trayIcon())->doubleClicked();
        QVERIFY(form->isVisible());
        QVERIFY(windowShown());
    }

    void beforeFirstTickPopupOffersRestore()
    {
        QVERIFY(form->isVisible());
        QVERIFY(!windowShown());
    }

    void saveWritesTheBufferWithCrLf()
    {
        copyFromOtherApplication("first");
        copyFromOtherApplication(QString::fromUtf8("二行\nの日本語"));
        const QString path = dir->filePath("history.txt");
        answerSaveDialog(path);
        triggerAction(form, "saveAsAction");
        // The file's encoding is the platform's (userfiles::encodeText).
        QCOMPARE(readFile(path),
                 userfiles::encodeText(QString::fromUtf8("-^&-^\r\n二行\r\nの日本語\r\n-^&-^\r\nfirst\r\n-^&-^\r\n")));
    }

    // Multi-megabyte copies are kept, saved and recalled whole, and the
    // slots of the entries around them stay right, whether the pane is shown
    // (and lays the text out) or not.
    void hugeEntriesAreSavedAndRecalledWhole_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("shown");
        QTest::newRow("5 MB on one line, window in the tray")
            << QStringLiteral("function(a,b){return a+b;};").repeated(185000) << false;
        QTest::newRow("Japanese, surrogate pairs and tabs on one line, window shown")
            << QString::fromUtf8("日本語\t😀テキスト\t").repeated(50000) << true;
        QString lines;
        for (int i = 0; i < 50000; ++i)
            lines += QStringLiteral("line %1\n").arg(i);
        QTest::newRow("many short lines, window shown") << lines << true;
    }
    void hugeEntriesAreSavedAndRecalledWhole()
    {
        QFETCH(QString, entry);
        QFETCH(bool, shown);
        if (shown) {
            const QByteArray settings("Minimize=false\r\n");
            runFirstTick(&settings);
            QVERIFY(form->isVisible());
        }
        copyFromOtherApplication("older");
        copyFromOtherApplication(entry);
        const QString crlfEntry = QString(entry).replace("\n", "\r\n");
        QCOMPARE(program->slotItems().caption(SlotItems::Menu::Popup, 0), crlfEntry.left(20) + "...(&0)");
        QCOMPARE(program->slotItems().caption(SlotItems::Menu::Popup, 1), "older(&1)");
        QVERIFY(action("popupSlot1")->isEnabled() && !action("popupSlot2")->isEnabled());

        const QString path = dir->filePath("history.txt");
        answerSaveDialog(path);
        triggerAction(form, "saveAsAction");
        QVERIFY2(readFile(path) == userfiles::encodeText("-^&-^\r\n" + crlfEntry + "\r\n-^&-^\r\nolder\r\n-^&-^\r\n"),
                 "the saved history differs from the copies");

        const int captures = program->captureCount();
        triggerAction(form, "popupSlot0");
        QVERIFY2(QGuiApplication::clipboard()->text() == entry,
                 qPrintable(QStringLiteral("%1 of %2 characters recalled")
                                .arg(QGuiApplication::clipboard()->text().size())
                                .arg(entry.size())));
        // The recalled copy comes back as the newest entry.
        QTRY_COMPARE(program->captureCount(), captures + 1);
        QCOMPARE(program->slotItems().caption(SlotItems::Menu::Popup, 0), crlfEntry.left(20) + "...(&0)");
    }

    // A copy of many lines goes in a piece at a time while the user types in
    // the shown pane: the letters land where the user's cursor was, the copy
    // comes in whole above, and the slots show both once it is in.
    void typingGoesOnWhileAHugeCopyGoesIn()
    {
        const QByteArray settings("Minimize=false\r\n");
        runFirstTick(&settings);
        copyFromOtherApplication("older");
        auto* pane = form->findChild<QPlainTextEdit*>("historyPane");
        pane->setFocus();
        QTextCursor cursor = pane->document()->find("older");
        cursor.setPosition(cursor.selectionStart() + 3);
        pane->setTextCursor(cursor);
        QString lines;
        for (int i = 0; i < 200000; ++i)
            lines += QStringLiteral("line %1\n").arg(i);
        const int before = program->captureCount();
        QGuiApplication::clipboard()->setText(lines);
        QTRY_VERIFY(timer("nextPiece")->isActive());
        QTest::keyClicks(pane, "typed");
        QCOMPARE(program->captureCount(), before);
        QTRY_COMPARE_WITH_TIMEOUT(program->captureCount(), before + 1, 60000);
        QVERIFY2(pane->toPlainText() == "-^&-^\n" + lines + "\n-^&-^\noldtypeder\n-^&-^\n",
                 qPrintable(pane->toPlainText().right(60)));
        QCOMPARE(program->slotItems().caption(SlotItems::Menu::Popup, 1), "oldtypeder(&1)");
        triggerAction(form, "popupSlot0");
        QVERIFY(QGuiApplication::clipboard()->text() == lines);
    }

    // The shown pane keeps its width however long the history grows: a
    // change of width lays every line of the history out anew.
    void thePaneKeepsItsWidthAsTheHistoryGrows()
    {
        const QByteArray shown("Minimize=false\r\n");
        runFirstTick(&shown);
        auto* pane = form->findChild<QPlainTextEdit*>("historyPane");
        QCoreApplication::processEvents();
        const int width = pane->viewport()->width();
        copyFromOtherApplication("short");
        QCoreApplication::processEvents();
        QCOMPARE(pane->viewport()->width(), width);
        copyFromOtherApplication(QStringLiteral("a line\n").repeated(200));
        QCoreApplication::processEvents();
        QCOMPARE(pane->viewport()->width(), width);
    }

    void saveFailureIsReportedAndNothingWritten()
    {
        ErrorReports boxes;
        const QString path = dir->filePath("no/such/folder/out.txt");
        answerSaveDialog(path);
        triggerAction(form, "saveAsAction");
        QTRY_COMPARE(boxes.shown.size(), 1);
        QCOMPARE(boxes.shown[0].text, QStringLiteral("ファイル %1 を作成できません.").arg(QDir::toNativeSeparators(path)));
        QVERIFY(!QFile::exists(path));
    }

    // Saving onto an existing file asks first; declining leaves the file as
    // it was. A new name is written without a question.
    void saveOntoAnExistingFileAsksFirst_data()
    {
        QTest::addColumn<bool>("exists");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("replaced");
        QTest::newRow("new file") << false << false << true;
        QTest::newRow("existing, overwrite") << true << true << true;
        QTest::newRow("existing, declined") << true << false << false;
    }
    void saveOntoAnExistingFileAsksFirst()
    {
        QFETCH(bool, exists);
        QFETCH(bool, answer);
        QFETCH(bool, replaced);
        copyFromOtherApplication("history");
        const QString path = dir->filePath("notes.txt");
        if (exists)
            QVERIFY(writeFile(path, "my important notes"));
        QStringList asked;
        form->confirmOverwrite = [&](const QString& about) {
            asked << about;
            return answer;
        };
        answerSaveDialog(path);
        triggerAction(form, "saveAsAction");
        QCOMPARE(asked, exists ? QStringList{path} : QStringList{});
        QCOMPARE(readFile(path), replaced ? userfiles::encodeText("-^&-^\r\nhistory\r\n-^&-^\r\n")
                                          : QByteArray("my important notes"));
    }
    // The question itself: a message box in Japanese naming the file by its
    // full path; "いいえ" is the default and keeps the file.
    void overwriteQuestionNamesTheFileAndDefaultsToNo()
    {
        const QString path = dir->filePath("notes.txt");
        QVERIFY(writeFile(path, "my important notes"));
        answerSaveDialog(path);
        QString text;
        bool noIsDefault = false;
        QTimer::singleShot(0, form, [&] {
            auto* box = form->findChild<QMessageBox*>(QStringLiteral("overwriteQuestion"));
            QVERIFY(box);
            text = box->text();
            noIsDefault = static_cast<QAbstractButton*>(box->defaultButton()) == box->button(QMessageBox::No);
            QTest::keyClick(box, Qt::Key_Return);
        });
        triggerAction(form, "saveAsAction");
        QCOMPARE(text, QDir::toNativeSeparators(path) + " は既に存在します。\n上書きしますか?");
        QVERIFY(noIsDefault);
        QCOMPARE(readFile(path), QByteArray("my important notes"));
    }

    // The user's edits and クリア are undone by Ctrl+Z or the pane's
    // 元に戻す(&U) and redone by Ctrl+Y or やり直し(&R); the slots offer what
    // the pane then holds.
    void editsAndClearAreUndoneAndRedone_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<bool>("byKeys");
        for (const char* edit : {"typed over an entry", "wiped by hand", "クリア"}) {
            QTest::addRow("%s, keys", edit) << QString::fromUtf8(edit) << true;
            QTest::addRow("%s, menu", edit) << QString::fromUtf8(edit) << false;
        }
    }
    void editsAndClearAreUndoneAndRedone()
    {
        QFETCH(QString, edit);
        QFETCH(bool, byKeys);
        auto* paneMenu = menu("paneMenu");
        QCOMPARE(paneMenu->actions().mid(0, 2), (QList<QAction*>{action("undoAction"), action("redoAction")}));
        QCOMPARE(action("undoAction")->text(), "元に戻す(&U)");
        QCOMPARE(action("redoAction")->text(), "やり直し(&R)");
        auto* paneWidget = form->findChild<QPlainTextEdit*>(QStringLiteral("historyPane"));
        copyFromOtherApplication("older");
        copyFromOtherApplication("newest");
        const QString before = form->pane().text();
        QVERIFY(!action("undoAction")->isEnabled());

        if (edit == "typed over an entry") {
            form->pane().setSelStart(7);
            form->pane().setSelLength(6);
            QTest::keyClicks(paneWidget, "typed");
        } else if (edit == "wiped by hand") {
            paneWidget->selectAll();
            QTest::keyClick(paneWidget, Qt::Key_Delete);
        } else {
            triggerAction(form, "clearAction");
        }
        const QString after = form->pane().text();
        QVERIFY(after != before);
        QVERIFY(action("undoAction")->isEnabled());

        if (byKeys)
            QTest::keyClick(paneWidget, Qt::Key_Z, Qt::ControlModifier);
        else
            triggerAction(form, "undoAction");
        QCOMPARE(form->pane().text(), before);
        QVERIFY(action("redoAction")->isEnabled());
        triggerAction(form, "menuSlot1");
        QCOMPARE(QGuiApplication::clipboard()->text(), "older");
        triggerAction(form, "menuSlot0");
        QCOMPARE(QGuiApplication::clipboard()->text(), "newest");

        if (byKeys)
            QTest::keyClick(paneWidget, Qt::Key_Y, Qt::ControlModifier);
        else
            triggerAction(form, "redoAction");
        QCOMPARE(form->pane().text(), after);
        if (edit == "クリア")
            QVERIFY(!action("menuSlot0")->isEnabled());
    }
    // A capture is no undo step: it ends the undo of the edits before it,
    // and Ctrl+Z then leaves the history as it is.
    void aCaptureEndsTheUndoOfEarlierEdits()
    {
        auto* paneWidget = form->findChild<QPlainTextEdit*>(QStringLiteral("historyPane"));
        copyFromOtherApplication("first");
        form->pane().setSelStart(7);
        QTest::keyClicks(paneWidget, "edit ");
        QVERIFY(action("undoAction")->isEnabled());
        copyFromOtherApplication("second");
        QVERIFY(!action("undoAction")->isEnabled());
        const QString captured = form->pane().text();
        QTest::keyClick(paneWidget, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(form->pane().text(), captured);
        QCOMPARE(program->captureCount(), 2);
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
        triggerAction(form, "minimizeOnStartAction"); // off, in memory only
        QVERIFY(!QFile::exists(settingsfile::defaultPath()));
        if (how == "Exit1")
            triggerAction(form, "popupExit");
        else if (how == "Close1")
            triggerAction(form, "closeAction");
        else
            form->close();
        QCOMPARE(readFile(settingsfile::defaultPath()), QByteArray("Minimize=false\r\n"));
        QCOMPARE(ended, 1);
    }

    void unwritableSettingsAreReportedAndTheProgramStillEnds()
    {
        QVERIFY(QDir().mkdir(settingsfile::defaultPath()));
        ErrorReports boxes;
        triggerAction(form, "popupExit");
        // The settings file's full path, in the working folder on Linux.
        QCOMPARE(boxes.texts(), QStringList{"ファイル " + fullNativePath(settingsfile::defaultPath()) + " を作成できません."});
        QCOMPARE(ended, 1);
    }

    // A request from outside to end (log-out, kill) never waits for a click:
    // the settings that cannot be written are not reported in a box.
    void anEndOnRequestShowsNoBoxWhenTheSettingsCannotBeWritten()
    {
        QVERIFY(QDir().mkdir(settingsfile::defaultPath()));
        ErrorReports boxes;
        program->endOnRequest();
        QCOMPARE(boxes.texts(), QStringList{});
        QCOMPARE(ended, 1);
        QVERIFY(!form->isVisible());
    }

    // Tool windows are modal, made fresh for each opening and destroyed after;
    // the popup item of an open one is disabled, the other kind can open on top.
    void toolWindowsOpenOneAtATimePerKind()
    {
        QStringList seen;
        auto open = [this](auto* window) { return window && window->isVisible(); };
        auto state = [&](const QString& when) {
            seen << QStringLiteral("%1: inc %2, indent %3, sub_f %4, s_f %5")
                        .arg(when)
                        .arg(action("popupIncrement")->isEnabled())
                        .arg(action("popupIndent")->isEnabled())
                        .arg(open(form->findChild<IncrementWindow*>()))
                        .arg(open(form->findChild<IndentWindow*>()));
        };
        QTimer::singleShot(100, form, [&] {
            state("increment open");
            QTimer::singleShot(100, form, [&] {
                state("indent on top");
                form->findChild<IndentWindow*>()->reject();
            });
            triggerAction(form, "popupIndent"); // returns when the indent window closes
            state("indent closed");
            form->findChild<IncrementWindow*>()->reject();
        });
        triggerAction(form, "popupIncrement");
        state("both closed");
        QCOMPARE(seen, (QStringList{"increment open: inc 0, indent 1, sub_f 1, s_f 0",
                                    "indent on top: inc 0, indent 0, sub_f 1, s_f 1",
                                    "indent closed: inc 0, indent 1, sub_f 1, s_f 0",
                                    "both closed: inc 1, indent 1, sub_f 0, s_f 0"}));
        // Each window was destroyed when it closed.
        QCOMPARE(form->findChildren<IncrementWindow*>().size(), 0);
        QCOMPARE(form->findChildren<IndentWindow*>().size(), 0);
    }

    void quitWhileToolWindowIsOpenEndsCleanly()
    {
        QTimer::singleShot(100, form, [this] {
            auto* indent = form->findChild<IndentWindow*>();
            QVERIFY(indent && indent->isVisible());
            triggerAction(form, "popupExit");
        });
        triggerAction(form, "showIndentAction");
        QCOMPARE(ended, 1);
        QVERIFY(form->findChildren<IndentWindow*>().isEmpty());
        QVERIFY(action("popupIndent")->isEnabled());
        QCOMPARE(readFile(settingsfile::defaultPath()), QByteArray("Minimize=true\r\n"));
    }

    // What a slot's menu item shows: the entry's ampersands literally, so the
    // accelerator is always the caption's closing digit.
    void slotItemsShowEntryAmpersandsLiterally_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("accelerator"); // empty: none
        QTest::newRow("start-up") << "10(&0)" << "10(&0)" << "0";
        QTest::newRow("plain after Clear") << "7" << "7" << "";
        QTest::newRow("one ampersand") << "Tom & Jerry(&1)" << "Tom && Jerry(&1)" << "1";
        QTest::newRow("cut URL") << "https://a.jp/?a=1&b=...(&4)" << "https://a.jp/?a=1&&b=...(&4)" << "4";
        QTest::newRow("the delimiter itself") << "-^&-^\r(&0)" << QString::fromUtf8("-^&&-^\u21b5(&0)") << "0";
        QTest::newRow("ampersand last in the entry") << "R&(&9)" << "R&&(&9)" << "9";
        QTest::newRow("tab") << "a\tb(&2)" << QString::fromUtf8("a\u2192b(&2)") << "2";
    }
    void slotItemsShowEntryAmpersandsLiterally()
    {
        QFETCH(QString, caption);
        QFETCH(QString, shown);
        QFETCH(QString, accelerator);
        program->slotItems().setCaption(SlotItems::Menu::Popup, 3, caption);
        program->slotItems().setCaption(SlotItems::Menu::Main, 3, caption);
        QCOMPARE(program->slotItems().caption(SlotItems::Menu::Popup, 3), caption);
        for (QAction* item : {action("popupSlot3"), action("menuSlot3")}) {
            QCOMPARE(item->text(), shown);
            const QKeySequence mnemonic = QKeySequence::mnemonic(item->text());
            QCOMPARE(mnemonic.isEmpty() ? QString() : QString(QChar(mnemonic[0].key())), accelerator);
        }
    }

    // A key typed in the open popup chooses the one enabled item that carries
    // it; greyed items take no part.
    void popupKeysChooseEnabledItemsOnly_data()
    {
        QTest::addColumn<int>("captures");
        QTest::addColumn<char>("key");
        QTest::addColumn<QString>("chosen"); // the item's text, empty: none
        QTest::newRow("0 beside a greyed 10(&0)") << 1 << '0' << "e1(&0)";
        QTest::newRow("0 after nine captures") << 9 << '0' << "e9(&0)";
        QTest::newRow("9 with ten entries") << 10 << '9' << "e1(&9)";
        QTest::newRow("greyed slot's digit") << 2 << '5' << "";
        QTest::newRow("letter of an item") << 0 << 'e' << QString::fromUtf8("メニューを閉じる(&E)");
        QTest::newRow("letter of a greyed item") << 0 << 'n' << ""; // 最小化 while the window is in the tray
    }
    void popupKeysChooseEnabledItemsOnly()
    {
        QFETCH(int, captures);
        QFETCH(char, key);
        QFETCH(QString, chosen);
        for (int i = 1; i <= captures; ++i)
            copyFromOtherApplication(QStringLiteral("e%1").arg(i));
        emit menu("historyPopup")->aboutToShow();
        QString triggered;
        connect(menu("historyPopup"), &QMenu::triggered, form, [&](QAction* item) { triggered = item->text(); });
        menu("historyPopup")->popup(QPoint(10, 10));
        QVERIFY(QTest::qWaitForWindowExposed(menu("historyPopup")));
        QTest::keyClick(menu("historyPopup"), key);
        QCOMPARE(triggered, chosen);
        QCOMPARE(menu("historyPopup")->isVisible(), chosen.isEmpty());
        menu("historyPopup")->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    }

    // ---- Fixed phrases ------------------------------------------------------

    // The phrase file beside the settings file, read at start, fills the
    // popup's 定型文 submenu: labelled as the slots, keys 0 to 9 then a to z;
    // without phrases, one greyed line that says how to add one.
    void phraseFileFillsThePopupSubmenu_data()
    {
        QTest::addColumn<QByteArray>("file"); // "<none>": no file
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("no file") << QByteArray("<none>") << QStringList{PhraseMenu::emptyHint()} << false;
        QTest::newRow("no phrases") << QByteArray("-^&-^\r\n") << QStringList{PhraseMenu::emptyHint()} << false;
        QTest::newRow("a saved history, LF")
            << QByteArray("-^&-^\nTom & Jerry\n-^&-^\nline one\nline two\n-^&-^\n")
            << QStringList{"Tom && Jerry(&0)", QString::fromUtf8("line one\u21b5line two(&1)")} << true;
        QByteArray twelve;
        QStringList texts;
        for (int i = 0; i < 12; ++i) {
            const QString phrase = QStringLiteral("定型文その%1、とても長いあいさつの文です。").arg(i);
            twelve += "-^&-^\r\n" + phrase.toUtf8() + "\r\n";
            texts << phrase.left(20) + QStringLiteral("...(&%1)").arg(i < 10 ? QChar(u'0' + i) : QChar(u'a' + i - 10));
        }
        QTest::newRow("twelve long ones") << twelve + "-^&-^\r\n" << texts << true;
    }
    void phraseFileFillsThePopupSubmenu()
    {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, texts);
        QFETCH(bool, enabled);
        if (file != "<none>")
            QVERIFY(writeFile(phrasePath(), file));
        restartWindow();
        QCOMPARE(action("popupPhrases")->text(), "定型文(&T)");
        QCOMPARE(action("popupPhrases")->menu(), menu("phraseMenu"));
        QCOMPARE(phraseMenuTexts(), texts);
        for (QAction* item : menu("phraseMenu")->actions())
            QCOMPARE(item->isEnabled(), enabled);
        // Read, never written, at start.
        QCOMPARE(readFile(phrasePath()), file == "<none>" ? QByteArray("<missing>") : file);
    }

    // A phrase chosen by its keys in the gesture's popup goes the way of a
    // chosen entry: on the clipboard (back as the newest entry), the focus
    // back to the window the user came from, pasted there when 選んだら貼り
    // 付ける is on.
    void phraseChosenByItsKeysGoesTheWayOfAnEntry_data()
    {
        QTest::addColumn<char>("key");
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("paste");
        QTest::newRow("0, the first") << '0' << 0 << false;
        QTest::newRow("9, pasted") << '9' << 9 << true;
        QTest::newRow("b, the twelfth") << 'b' << 11 << true;
    }
    void phraseChosenByItsKeysGoesTheWayOfAnEntry()
    {
        QFETCH(char, key);
        QFETCH(int, index);
        QFETCH(bool, paste);
        QByteArray file;
        for (int i = 0; i < 12; ++i)
            file += "-^&-^\r\nphrase " + QByteArray::number(i) + "\r\nsecond line\r\n";
        QVERIFY(writeFile(phrasePath(), file + "-^&-^\r\n"));
        const QByteArray settings(paste ? "Minimize=true\r\nPasteAfterChoosing=true\r\n" : "Minimize=true\r\n");
        runFirstTick(&settings);
        copyFromOtherApplication("an entry");
        desktop->windows.front = 0x777;
        desktop->windows.frontFollowsActivation = true;
        auto* popup = menu("historyPopup");
        auto* phrases = menu("phraseMenu");
        connect(
            popup, &QMenu::aboutToShow, popup,
            [popup] { QTimer::singleShot(0, popup, [popup] { QTest::keyClick(popup, 't'); }); },
            Qt::SingleShotConnection);
        connect(
            phrases, &QMenu::aboutToShow, phrases,
            [phrases, key] { QTimer::singleShot(0, phrases, [phrases, key] { QTest::keyClick(phrases, key); }); },
            Qt::SingleShotConnection);
        gesture()->start();
        desktop->keys.type("C+0 C-80 S+120 S-200");
        const QString phrase = QStringLiteral("phrase %1\nsecond line").arg(index);
        QTRY_COMPARE(QGuiApplication::clipboard()->text(), phrase);
        QTRY_COMPARE(program->captureCount(), 2);
        QCOMPARE(form->pane().text(), "-^&-^\r\n" + QString(phrase).replace("\n", "\r\n") + "\r\n-^&-^\r\nan entry\r\n-^&-^\r\n");
        QVERIFY(!popup->isVisible() && !phrases->isVisible());
        QTRY_VERIFY(!desktop->windows.activated.empty() && desktop->windows.activated.back() == WindowHandle(0x777));
        if (paste) {
            QTRY_COMPARE(desktop->injector.pastes.size(), size_t(1));
        } else {
            QTest::qWait(ChosenEntryPaster::focusWaitMs + 200);
            QVERIFY(desktop->injector.pastes.empty());
        }
    }

    // A panel that draws the icon's menu itself (a StatusNotifierItem host)
    // gets the 定型文 submenu too, kept as the phrases change; choosing there
    // chooses the phrase.
    void panelsCopyOfThePopupCarriesThePhrases()
    {
        PanelMenu copy(menu("historyPopup"));
        auto panelPhrases = [&] {
            QMenu* submenu = nullptr;
            for (QAction* item : copy.actions()) {
                if (item->menu() && item->text() == "定型文(&T)")
                    submenu = item->menu();
            }
            return submenu;
        };
        QVERIFY(panelPhrases());
        QCOMPARE(panelPhrases()->actions().size(), 1);
        QVERIFY(!panelPhrases()->actions().constFirst()->isEnabled());
        program->phrases().add("R&D");
        program->phrases().add("second");
        QStringList texts;
        for (QAction* item : panelPhrases()->actions())
            texts << item->text();
        QCOMPARE(texts, (QStringList{QString::fromUtf8("R\uff06D(&0)"), "second(&1)"}));
        panelPhrases()->actions().at(1)->trigger();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        QCOMPARE(QGuiApplication::clipboard()->text(), "second");
    }

    // クリア (from the popup and the menu, and its undo) and the capacity's
    // trim leave the phrases as they were, in the menu and in their file.
    void historysOwnActionsLeaveThePhrases()
    {
        const QByteArray file("-^&-^\r\nkept phrase\r\n-^&-^\r\n");
        QVERIFY(writeFile(phrasePath(), file));
        restartWindow();
        runFirstTick(nullptr);
        const QStringList texts{"kept phrase(&0)"};
        QCOMPARE(phraseMenuTexts(), texts);
        copyFromOtherApplication("A");
        triggerAction(form, "popupClear");
        triggerAction(form, "clearAction");
        QCOMPARE(form->pane().text(), "-^&-^\r\n");
        QCOMPARE(phraseMenuTexts(), texts);
        emit form->undoRequested();
        // Entries past the capacity are dropped from the pane only.
        form->pane().setMaxLength(60);
        for (int i = 0; i < 8; ++i)
            copyFromOtherApplication(QStringLiteral("entry number %1").arg(i));
        QVERIFY(form->pane().textLength() <= 60);
        QVERIFY(!form->pane().text().contains("entry number 0"));
        QCOMPARE(phraseMenuTexts(), texts);
        QCOMPARE(program->phrases().phrases(), QStringList{"kept phrase"});
        QCOMPARE(readFile(phrasePath()), file);
    }

    // A long line is shown in rows: 定型文に追加 at the cursor in one of its
    // rows takes the whole entry, its line breaks and nothing more.
    void addingAnEntryShownInRowsTakesItWhole()
    {
        const QByteArray shown("Minimize=false\r\n");
        runFirstTick(&shown);
        copyFromOtherApplication("older");
        const QString longLine = QStringLiteral("0123456789").repeated(1000);
        copyFromOtherApplication("head\n" + longLine + "\ntail");
        copyFromOtherApplication("newer");
        auto* pane = form->findChild<QPlainTextEdit*>("historyPane");
        QTextBlock row = pane->document()->begin();
        while (row.isValid() && !linerows::continuesLine(row))
            row = row.next();
        QVERIFY2(row.isValid(), "the long line is not in rows");
        pane->setTextCursor(QTextCursor(row));
        triggerAction(form, "selectAddPhraseAction");
        QTRY_COMPARE(program->phrases().phrases(), QStringList{"head\r\n" + longLine + "\r\ntail"});
    }

    // 定型文に追加 takes the selection, or else the entry at the right click
    // (context menu) or at the text cursor (選択 menu); it is in the file at
    // once and in the submenu.
    void addingTakesTheSelectionOrTheEntryAtTheCursor_data()
    {
        QTest::addColumn<QString>("from"); // "context menu" or "select menu"
        QTest::addColumn<QString>("selected"); // empty: nothing selected
        QTest::addColumn<QString>("added");
        QTest::newRow("context menu, entry under the click") << "context menu" << "" << "middle one\r\nsecond line";
        QTest::newRow("context menu, selection") << "context menu" << "dle o" << "dle o";
        QTest::newRow("select menu, entry at the cursor") << "select menu" << "" << "middle one\r\nsecond line";
        QTest::newRow("select menu, selection over an entry's break")
            << "select menu" << "one\r\nsecond" << "one\r\nsecond";
    }
    void addingTakesTheSelectionOrTheEntryAtTheCursor()
    {
        QFETCH(QString, from);
        QFETCH(QString, selected);
        QFETCH(QString, added);
        const QByteArray shown("Minimize=false\r\n");
        runFirstTick(&shown);
        QVERIFY(QTest::qWaitForWindowExposed(form));
        copyFromOtherApplication("oldest");
        copyFromOtherApplication("middle one\nsecond line");
        copyFromOtherApplication("newest");
        auto* pane = form->findChild<QPlainTextEdit*>("historyPane");
        // The cursor on the middle entry's second line; the click on it too.
        const QTextBlock secondLine = pane->document()->findBlockByNumber(4);
        QCOMPARE(secondLine.text(), "second line");
        QTextCursor cursor(secondLine);
        pane->setTextCursor(cursor);
        if (!selected.isEmpty()) {
            const int at = form->pane().text().indexOf(selected);
            form->pane().setSelStart(at);
            form->pane().setSelLength(int(selected.size()));
        }
        if (from == "context menu") {
            // Elsewhere than the cursor: the click decides.
            pane->setTextCursor(QTextCursor(pane->document()->findBlockByNumber(1)));
            if (!selected.isEmpty()) {
                const int at = form->pane().text().indexOf(selected);
                form->pane().setSelStart(at);
                form->pane().setSelLength(int(selected.size()));
            }
            auto* paneMenu = menu("paneMenu");
            connect(
                paneMenu, &QMenu::aboutToShow, paneMenu,
                [paneMenu] { QTimer::singleShot(0, paneMenu, [paneMenu] { QTest::keyClick(paneMenu, 'k'); }); },
                Qt::SingleShotConnection);
            emit pane->customContextMenuRequested(pane->cursorRect(cursor).center());
        } else {
            triggerAction(form, "selectAddPhraseAction");
        }
        QTRY_COMPARE(program->phrases().phrases(), QStringList{added});
        QCOMPARE(readFile(phrasePath()), textfile::encode("-^&-^\r\n" + added + "\r\n-^&-^\r\n"));
        const QString label = added.size() > 20 ? added.left(20) + "..." : added;
        QCOMPARE(phraseMenuTexts(), QStringList{SlotActions::displayText(label + "(&0)")});
        QVERIFY(menu("phraseMenu")->actions().constFirst()->isEnabled());
    }

    // A selection with a delimiter line in it cannot be a phrase: the user
    // is told why, and nothing changes.
    void aSelectionOverADelimiterLineIsRefused()
    {
        copyFromOtherApplication("older");
        copyFromOtherApplication("newer");
        form->pane().selectAll();
        ErrorReports reports;
        triggerAction(form, "selectAddPhraseAction");
        QCOMPARE(reports.shown.size(), 1);
        QVERIFY2(reports.texts().constFirst().contains("-^&-^"), qPrintable(reports.texts().constFirst()));
        QVERIFY(program->phrases().phrases().isEmpty());
        QCOMPARE(readFile(phrasePath()), QByteArray("<missing>"));
    }

    // A phrase file that is not of the shape: one message naming the file
    // and the line, the file untouched until the phrases change, then kept
    // as phrases.txt.bak.
    void aBrokenPhraseFileIsReportedAndKeptAside()
    {
        const QByteArray broken("my greeting\r\n-^&-^\r\n");
        QVERIFY(writeFile(phrasePath(), broken));
        ErrorReports reports;
        restartWindow();
        runFirstTick(nullptr);
        restartWindow();
        runFirstTick(nullptr);
        QCOMPARE(reports.shown.size(), 2); // once per start
        QVERIFY2(reports.texts().constFirst().contains(fullNativePath(phrasePath())), qPrintable(reports.texts().constFirst()));
        QVERIFY2(reports.texts().constFirst().contains(" 1 行目"), qPrintable(reports.texts().constFirst()));
        QCOMPARE(readFile(phrasePath()), broken);
        QCOMPARE(phraseMenuTexts(), QStringList{PhraseMenu::emptyHint()});
        copyFromOtherApplication("a new phrase");
        auto* pane = form->findChild<QPlainTextEdit*>("historyPane");
        pane->setTextCursor(QTextCursor(pane->document()->firstBlock()));
        triggerAction(form, "selectAddPhraseAction");
        QCOMPARE(readFile(phrasePath() + ".bak"), broken);
        QCOMPARE(program->phrases().phrases(), QStringList{"a new phrase"});
    }

    // The window of the phrases, by keys alone: Tab through the list and
    // its buttons, Ctrl+Down moves, Delete asks and removes, Enter edits in
    // a multi-line editor (Ctrl+Enter keeps, a delimiter line is refused),
    // Enter on 追加 adds, Esc closes. Each change is in the file at once.
    void phraseEditorWindowByKeys()
    {
        QVERIFY(writeFile(phrasePath(), "-^&-^\r\none\r\n-^&-^\r\ntwo\r\n-^&-^\r\nthree\r\n-^&-^\r\n"));
        const QByteArray shown("Minimize=false\r\n");
        runFirstTick(&shown);
        QVERIFY(QTest::qWaitForWindowExposed(form));
        // UTF-8, with a byte-order mark on Windows.
        auto fileNow = [] { return QString(QStringDecoder(QStringDecoder::Utf8).decode(readFile(phrasePath()))); };
        QStringList tabStops;
        QStringList steps;
        bool closed = false;
        whenModal("phraseEditorWindow", [&](QWidget* window) {
            auto* list = window->findChild<QWidget*>("phraseListView");
            QCOMPARE(window->focusWidget(), list);
            QTest::keyClick(list, Qt::Key_Down); // "two"
            for (int i = 0; i < 7; ++i) {
                tabStops << window->focusWidget()->objectName();
                QTest::keyClick(window->focusWidget(), Qt::Key_Tab);
            }
            QCOMPARE(window->focusWidget(), list);
            QTest::keyClick(list, Qt::Key_Down, Qt::ControlModifier);
            QCOMPARE(fileNow(), "-^&-^\r\none\r\n-^&-^\r\nthree\r\n-^&-^\r\ntwo\r\n-^&-^\r\n");
            steps << "moved";
            whenModal("removePhraseQuestion", [&](QWidget* question) {
                QTest::keyClick(question, Qt::Key_Return); // はい, the default
            });
            QTest::keyClick(list, Qt::Key_Delete);
            QCOMPARE(fileNow(), "-^&-^\r\none\r\n-^&-^\r\nthree\r\n-^&-^\r\n");
            steps << "removed";
            QTest::keyClick(list, Qt::Key_Up); // "one"
            whenModal("phraseTextDialog", [&](QWidget* dialog) {
                auto* text = dialog->findChild<QWidget*>("phraseTextEdit");
                QCOMPARE(dialog->focusWidget(), text);
                QTest::keyClicks(text, " more");
                QTest::keyClick(text, Qt::Key_Return);
                QTest::keyClicks(text, "-^&-^");
                whenModal("phraseRefusedBox", [&](QWidget* box) { QTest::keyClick(box, Qt::Key_Return); });
                QTest::keyClick(text, Qt::Key_Return, Qt::ControlModifier);
                steps << "refused";
                QVERIFY(dialog->isVisible());
                // Back in the editor, as the desktop gives it the keyboard again.
                dialog->activateWindow();
                QVERIFY(QTest::qWaitForWindowActive(dialog));
                QTest::keyClick(text, Qt::Key_Backspace);
                QTest::keyClick(text, Qt::Key_Return, Qt::ControlModifier);
            });
            QTest::keyClick(list, Qt::Key_Return);
            QCOMPARE(fileNow(), "-^&-^\r\none more\r\n-^&-\r\n-^&-^\r\nthree\r\n-^&-^\r\n");
            steps << "edited";
            QTest::keyClick(list, Qt::Key_Tab); // 追加
            whenModal("phraseTextDialog", [&](QWidget* dialog) {
                auto* text = dialog->findChild<QWidget*>("phraseTextEdit");
                QTest::keyClicks(text, "a");
                // Tab moves on to the buttons; Enter presses the one that has the focus.
                QWidget* ok = dialog->findChild<QWidget*>("okButton");
                for (int i = 0; i < 3 && dialog->focusWidget() != ok; ++i)
                    QTest::keyClick(dialog->focusWidget(), Qt::Key_Tab);
                QCOMPARE(dialog->focusWidget(), ok);
                QTest::keyClick(ok, Qt::Key_Return);
            });
            QTest::keyClick(window->focusWidget(), Qt::Key_Return);
            QCOMPARE(fileNow(), "-^&-^\r\none more\r\n-^&-\r\n-^&-^\r\nthree\r\n-^&-^\r\na\r\n-^&-^\r\n");
            steps << "added";
            QTest::keyClick(window->focusWidget(), Qt::Key_Escape);
            closed = true;
        });
        triggerAction(form, "editPhrasesAction");
        QVERIFY(closed);
        QCOMPARE(tabStops,
                 (QStringList{"phraseListView", "addButton", "editButton", "removeButton", "upButton", "downButton",
                              "closeButton"}));
        QCOMPARE(steps, (QStringList{"moved", "removed", "refused", "edited", "added"}));
        QVERIFY(form->findChildren<QDialog*>("phraseEditorWindow").isEmpty());
        QVERIFY(action("editPhrasesAction")->isEnabled());
        QCOMPARE(phraseMenuTexts(), (QStringList{QString::fromUtf8("one more\u21b5-^&&-(&0)"), "three(&1)", "a(&2)"}));
    }

    // After a capture the pane shows its top, where the new entry is, though
    // the relabelling left the tenth entry selected further down.
    void captureShowsTheNewestEntry()
    {
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        for (int i = 1; i <= 40; ++i)
            copyFromOtherApplication(QStringLiteral("entry %1\nsecond line\nthird line").arg(i));
        QCoreApplication::processEvents();
        auto* pane = form->findChild<QPlainTextEdit*>();
        QVERIFY(pane->verticalScrollBar()->maximum() > 0);
        QCOMPARE(pane->verticalScrollBar()->value(), 0);
        QCOMPARE(pane->horizontalScrollBar()->value(), 0);
        // The labels were read through the pane's selection; none is left.
        QCOMPARE(form->pane().selLength(), 0);
    }

    void minimizeOnStartTogglesInMemory()
    {
        triggerAction(form, "minimizeOnStartAction");
        QVERIFY(!action("minimizeOnStartAction")->isChecked());
        triggerAction(form, "minimizeOnStartAction");
        QVERIFY(action("minimizeOnStartAction")->isChecked());
        // Only in memory until the program closes.
        QVERIFY(!QFile::exists(settingsfile::defaultPath()));
        form->close();
        QCOMPARE(readFile(settingsfile::defaultPath()), QByteArray("Minimize=true\r\n"));
    }

    // テキストとして保存 opens the dialog this system's user files name
    // (Windows: the system's own), in the folder they name (the working
    // folder when they name none).
    void saveDialogIsTheSystemsChoice()
    {
        bool shown = false;
        bool systemDialog = false;
        QString folder;
        QTimer::singleShot(0, form, [&] {
            auto* dialog = form->findChild<QFileDialog*>(QStringLiteral("saveDialog"));
            if (!dialog)
                return;
            shown = true;
            systemDialog = !dialog->testOption(QFileDialog::DontUseNativeDialog);
            folder = dialog->directory().absolutePath();
            dialog->reject();
        });
        triggerAction(form, "saveAsAction");
        QVERIFY(shown);
        QCOMPARE(systemDialog, userfiles::systemSaveDialog());
        const QString expected = userfiles::saveDialogFolder();
        QCOMPARE(QDir(folder), QDir(expected.isEmpty() ? QDir::currentPath() : expected));
    }
};

QTEST_MAIN(MainWindowTest)

#include "test_mainwindow.moc"

// The main window keeping its history between runs: the setting, the kept
// file through captures, Clear and close, and a start that restores the pane
// and the slots.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "controls/plaintextpane.h"
#include "history/slotitems.h"
#include "shell/findbar.h"
#include "shell/historykeeper.h"
#include "app/program.h"
#include "shell/mainwindow.h"
#include "settings/settingsfile.h"
#include "shell/slotactions.h"
#include "settings/textfile.h"
#include "support/errorreports.h"
#include "support/scripteddesktop.h"
#include "support/testfiles.h"
#include "support/windowactions.h"

using testfiles::readFile;
using testfiles::writeFile;

namespace {

// What the slots show: each slot's caption and state in both menus.
struct SlotView {
    QStringList popup;
    QStringList main;
    QList<bool> enabled;
    bool operator==(const SlotView&) const = default;
};

} // namespace

class KeepHistoryTest : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<ScriptedDesktop> desktop;
    std::unique_ptr<Program> program;
    MainWindow* form = nullptr;

    void start()
    {
        desktop = std::make_unique<ScriptedDesktop>();
        program = std::make_unique<Program>(*desktop);
        form = &program->window();
        program->endApplication = [] {};
        form->show();
    }
    // Closes the window as the program's end does; the kept file is written.
    void stop()
    {
        form->close();
        form = nullptr;
        program.reset();
        desktop.reset();
    }
    void copyFromOtherApplication(const QString& text)
    {
        const int before = program->captureCount();
        QGuiApplication::clipboard()->setText(text);
        QTRY_COMPARE(program->captureCount(), before + 1);
    }
    QString keptPath() { return program->keeper().path(); }
    SlotView slotView()
    {
        SlotView view;
        for (int k = 0; k < SlotItems::count; ++k) {
            view.popup << program->slotItems().caption(SlotItems::Menu::Popup, k);
            view.main << program->slotItems().caption(SlotItems::Menu::Main, k);
            view.enabled << (program->slotItems().isEnabled(SlotItems::Menu::Popup, k)
                             && program->slotItems().isEnabled(SlotItems::Menu::Main, k));
        }
        return view;
    }
    void runFirstTick()
    {
        auto* timer = program->findChild<QTimer*>(QStringLiteral("startupTimer"));
        timer->stop();
        emit timer->timeout({});
    }

private slots:
    void initTestCase()
    {
        // The data folder of the tests, never the user's.
        QStandardPaths::setTestModeEnabled(true);
    }
    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(QDir::setCurrent(dir->path()));
        start();
    }
    void cleanup()
    {
        if (form) {
            const QString kept = keptPath();
            stop();
            QFile::remove(kept);
            QDir().rmdir(QFileInfo(kept).absolutePath());
        }
        QFile::remove(settingsfile::defaultPath());
        QDir::setCurrent(QDir::tempPath());
        dir.reset();
    }

    // The item sits below 起動した後最小化する, off; each turn writes the
    // settings file at once, and turning it off removes the kept file.
    void theSettingIsWrittenAtOnce()
    {
        auto* special = form->findChild<QMenu*>(QStringLiteral("specialMenu"));
        const QList<QAction*> items = special->actions();
        const qsizetype minimize = items.indexOf(actionNamed(form, "minimizeOnStartAction"));
        QCOMPARE(items.at(minimize + 1)->text(), "履歴を終了後も保持する");
        QVERIFY(items.at(minimize + 1)->isCheckable());
        QVERIFY(!items.at(minimize + 1)->isChecked());

        triggerAction(form, "keepHistoryAction");
        QVERIFY(actionNamed(form, "keepHistoryAction")->isChecked());
        QCOMPARE(readFile(settingsfile::defaultPath()), "Minimize=true\r\nKeepHistory=true\r\n");
        program->keeper().waitForWrites();
        QCOMPARE(readFile(keptPath()), textfile::encode("-^&-^\r\n"));

        triggerAction(form, "keepHistoryAction");
        QCOMPARE(readFile(settingsfile::defaultPath()), "Minimize=true\r\n");
        program->keeper().waitForWrites();
        QVERIFY(!QFile::exists(keptPath()));

        // Off, the close writes the file as it always was, and keeps nothing.
        copyFromOtherApplication("secret of an earlier day");
        const QString kept = keptPath();
        stop();
        QCOMPARE(readFile(settingsfile::defaultPath()), "Minimize=true\r\n");
        QVERIFY(!QFile::exists(kept));
    }

    // After a restart the pane, the slots and the count are those of the
    // captures that made them; a recall works at once and a new capture
    // carries on from them.
    void aRestartRestoresThePaneAndTheSlots_data()
    {
        QTest::addColumn<int>("copies");
        QTest::addColumn<QString>("tail"); // after each entry's own words
        QTest::newRow("none") << 0 << "";
        QTest::newRow("three") << 3 << "";
        QTest::newRow("ten") << 10 << "";
        QTest::newRow("twelve") << 12 << "";
        // Shown in rows in the pane, kept as the one line each is.
        QTest::newRow("three long lines") << 3 << QStringLiteral("0123456789").repeated(1000);
    }
    void aRestartRestoresThePaneAndTheSlots()
    {
        QFETCH(int, copies);
        QFETCH(QString, tail);
        triggerAction(form, "keepHistoryAction");
        for (int k = 0; k < copies; ++k)
            copyFromOtherApplication(QStringLiteral("entry %1 with a label longer than twenty").arg(k) + tail);
        const QString text = form->pane().text();
        const SlotView before = slotView();
        const int count = program->captureCount();
        stop();

        start();
        QCOMPARE(form->pane().text(), text);
        QCOMPARE(slotView(), before);
        QCOMPARE(program->captureCount(), copies > 10 ? 11 : count);
        QVERIFY(actionNamed(form, "keepHistoryAction")->isChecked());
        if (copies > 0) {
            triggerAction(form, "menuSlot0");
            QCOMPARE(QGuiApplication::clipboard()->text(),
                     QStringLiteral("entry %1 with a label longer than twenty").arg(copies - 1) + tail);
        }
        copyFromOtherApplication("one more");
        QCOMPARE(program->slotItems().caption(SlotItems::Menu::Popup, 0), "one more(&0)");
        if (copies > 0 && copies < 10)
            QVERIFY(program->slotItems().isEnabled(SlotItems::Menu::Popup, copies));
    }

    // A kept file that does not begin with a delimiter (edited by hand, or
    // written by something else) loads with the delimiter line back on top:
    // the text up to its first delimiter is the newest entry, and the next
    // copies are recalled as copied.
    void aKeptFileOfAnotherShapeTakesNewCopies_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("newest"); // what slot 0 recalls after the start; empty: disabled
        QTest::newRow("empty") << "" << "";
        QTest::newRow("plain notes") << "my notes\r\nsecond line\r\n" << "";
        QTest::newRow("entries without the top line") << "older\r\n-^&-^\r\noldest\r\n-^&-^\r\n" << "older";
    }
    void aKeptFileOfAnotherShapeTakesNewCopies()
    {
        QFETCH(QString, file);
        QFETCH(QString, newest);
        triggerAction(form, "keepHistoryAction");
        const QString kept = keptPath();
        stop();
        QVERIFY(writeFile(kept, textfile::encode(file)));

        start();
        QVERIFY(form->pane().text().endsWith(file));
        QCOMPARE(program->slotItems().isEnabled(SlotItems::Menu::Popup, 0), !newest.isEmpty());
        if (!newest.isEmpty()) {
            triggerAction(form, "menuSlot0");
            QCOMPARE(QGuiApplication::clipboard()->text(), newest);
        }
        copyFromOtherApplication("new one");
        copyFromOtherApplication("newer one");
        for (const auto& [slot, text] : {std::pair{"menuSlot0", "newer one"}, std::pair{"menuSlot1", "new one"}}) {
            triggerAction(form, slot);
            QCOMPARE(QGuiApplication::clipboard()->text(), text);
        }
    }

    // The settings and the kept history are the user's, not the start
    // folder's: a desktop menu, autostart and a terminal each start the
    // program in a folder of their own, and each start finds both.
    void aStartFromAnotherFolderFindsTheSettingsAndTheHistory()
    {
        triggerAction(form, "keepHistoryAction");
        copyFromOtherApplication("copied in folder A");
        copyFromOtherApplication("also in folder A");
        const QString text = form->pane().text();
        stop();

        QTemporaryDir otherFolder;
        QVERIFY(QDir::setCurrent(otherFolder.path()));
        start();
        QVERIFY(actionNamed(form, "keepHistoryAction")->isChecked());
        QCOMPARE(form->pane().text(), text);
        QVERIFY(QDir(otherFolder.path()).entryList(QDir::Files).isEmpty());
    }

    // Ticking 履歴を終了後も保持する never replaces a kept file that the pane
    // does not show (kept by a run with other settings): its entries come in
    // below the pane's, and the file then holds both.
    void tickingKeepingOnTakesInTheKeptFileItDoesNotShow_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("pane"); // after the copy and the tick
        QTest::newRow("two kept entries")
            << "-^&-^\r\nkept newer\r\n-^&-^\r\nkept older\r\n-^&-^\r\n"
            << "-^&-^\r\nnew copy\r\n-^&-^\r\nkept newer\r\n-^&-^\r\nkept older\r\n-^&-^\r\n";
        QTest::newRow("a file edited by hand")
            << "my notes\r\n" << "-^&-^\r\nnew copy\r\n-^&-^\r\nmy notes\r\n";
        QTest::newRow("an empty kept history") << "-^&-^\r\n" << "-^&-^\r\nnew copy\r\n-^&-^\r\n";
    }
    void tickingKeepingOnTakesInTheKeptFileItDoesNotShow()
    {
        QFETCH(QString, file);
        QFETCH(QString, pane);
        const QString kept = keptPath();
        QVERIFY(QDir().mkpath(QFileInfo(kept).absolutePath()));
        QVERIFY(writeFile(kept, textfile::encode(file)));
        copyFromOtherApplication("new copy");

        triggerAction(form, "keepHistoryAction");
        QCOMPARE(form->pane().text(), pane);
        QCOMPARE(program->slotItems().caption(SlotItems::Menu::Popup, 0), "new copy(&0)");
        program->keeper().waitForWrites();
        QCOMPARE(readFile(kept), textfile::encode(pane));
        // The entries taken in are recalled as kept.
        if (file.startsWith("-^&-^\r\nkept")) {
            triggerAction(form, "menuSlot2");
            QCOMPARE(QGuiApplication::clipboard()->text(), "kept older");
        }
    }

    // Clear empties the kept file at once, to the start-up pane.
    void clearEmptiesTheKeptFile()
    {
        triggerAction(form, "keepHistoryAction");
        copyFromOtherApplication("to be cleared");
        triggerAction(form, "clearAction");
        program->keeper().waitForWrites();
        QCOMPARE(readFile(keptPath()), textfile::encode("-^&-^\r\n"));
    }

    // クリア, from the main menu or the popup, is undone with 元に戻す, and the
    // kept file follows at once, as it followed the Clear: a kill right after
    // the undo loses nothing.
    void anUndoneClearIsKeptAtOnce_data()
    {
        QTest::addColumn<QString>("clear");
        QTest::newRow("main menu") << "clearAction";
        QTest::newRow("popup") << "popupClear";
    }
    void anUndoneClearIsKeptAtOnce()
    {
        QFETCH(QString, clear);
        triggerAction(form, "keepHistoryAction");
        copyFromOtherApplication("kept one");
        copyFromOtherApplication("kept two");
        const QString history = form->pane().text();
        triggerAction(form, clear);
        QCOMPARE(program->captureCount(), 0);
        program->keeper().waitForWrites();
        QCOMPARE(readFile(keptPath()), textfile::encode("-^&-^\r\n"));

        triggerAction(form, "undoAction");
        QCOMPARE(form->pane().text(), history);
        program->keeper().waitForWrites();
        QCOMPARE(readFile(keptPath()), textfile::encode(history));
        // The slots offer the entries again.
        QCOMPARE(slotView().popup.mid(0, 2), (QStringList{"kept two(&0)", "kept one(&1)"}));

        triggerAction(form, "redoAction");
        program->keeper().waitForWrites();
        QCOMPARE(readFile(keptPath()), textfile::encode("-^&-^\r\n"));
    }

    // A kept file that cannot be read: reported once with the settings, the
    // program starts empty and leaves the file until the history changes.
    void anUnreadableKeptFileIsReportedOnceAndLeft()
    {
        triggerAction(form, "keepHistoryAction");
        const QString kept = keptPath();
        stop();
        QVERIFY(QFile::remove(kept));
        QVERIFY(QDir().mkpath(kept)); // a folder where the file should be

        ErrorReports reports;
        start();
        QCOMPARE(form->pane().text(), "-^&-^\r\n");
        QCOMPARE(program->captureCount(), 0);
        runFirstTick();
        QCOMPARE(reports.texts(), QStringList{standardErrorText("ファイル " + QDir::toNativeSeparators(kept) + " は開けません")});
        stop();
        QVERIFY(QFileInfo(kept).isDir());
        QCOMPARE(reports.shown.size(), 1);
        QVERIFY(QDir().rmdir(kept));
        start();
    }

    // Ctrl+F and the pane's 検索(&F) open the find bar under the pane.
    void theFindBarOpensFromTheKeyAndTheMenu()
    {
        auto* bar = form->findChild<FindBar*>(QStringLiteral("findBar"));
        QVERIFY(bar && !bar->isVisible());
        QAction* find = actionNamed(form, "findAction");
        QCOMPARE(find->text(), "検索(&F)");
        QCOMPARE(find->shortcut(), QKeySequence("Ctrl+F"));
        QVERIFY(form->findChild<QMenu*>(QStringLiteral("paneMenu"))->actions().contains(find));
        QVERIFY(form->actions().contains(find));
        find->trigger();
        QVERIFY(bar->isVisible());
        auto* pane = form->findChild<QPlainTextEdit*>(QStringLiteral("historyPane"));
        QVERIFY(bar->geometry().top() >= pane->geometry().bottom());
    }
};

QTEST_MAIN(KeepHistoryTest)

#include "test_keephistory.moc"

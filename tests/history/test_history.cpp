// The history buffer's addressing, the capture gate and the slot labels, run
// on the in-memory text control and on the history pane adapter alike.
#include <functional>
#include <memory>

#include <QApplication>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTimer>
#include <QtTest>

#include "controls/memorytextcontrol.h"
#include "controls/plaintextpane.h"
#include "history/entryaddressing.h"
#include "history/entrylabels.h"
#include "history/historycapture.h"
#include "support/fakeclipboard.h"
#include "support/fakeslots.h"

using Factory = std::function<std::unique_ptr<TextControl>(ClipboardAccess&)>;

class HistoryTest : public QObject {
    Q_OBJECT
public:
    explicit HistoryTest(Factory make) : m_make(std::move(make)) {}

private:
    Factory m_make;
    FakeClipboard clipboard;
    FakeSlots slotItems;
    std::unique_ptr<TextControl> pane;
    std::unique_ptr<HistoryCapture> capture;
    // The capture's own delay timer.
    QTimer& ti() { return *capture->findChild<QTimer*>(QStringLiteral("captureDelay")); }

    // One clipboard change, captured as the running program does it.
    void copy(const QString& text)
    {
        clipboard.setText(text);
        captureNow();
    }
    void captureNow()
    {
        capture->clipChange();
        QVERIFY(ti().isActive());
        capture->tick();
    }
    // Every slot with an entry in the pane is enabled and labelled with the
    // start of that entry; every other slot is disabled.
    void checkSlotsShowThePane()
    {
        const int entries = history::countEntries(*pane, 10);
        for (int k = 0; k < 10; ++k) {
            QCOMPARE(slotItems.popupEnabled[k], k < entries);
            QCOMPARE(slotItems.mainEnabled[k], k < entries);
            if (k >= entries)
                continue;
            QVERIFY(history::selectEntry(*pane, k));
            QString body = slotItems.popup[k];
            body.chop(4); // "(&k)"
            if (body.endsWith("..."))
                body.chop(3);
            QVERIFY2(pane->selText().startsWith(body), qPrintable(body));
        }
    }
    void checkSelectionInsideText()
    {
        QVERIFY(pane->selStart() >= 0);
        QVERIFY(pane->selLength() >= 0);
        QVERIFY(pane->selStart() + pane->selLength() <= pane->textLength());
    }

private slots:
    void init()
    {
        clipboard = FakeClipboard();
        slotItems = FakeSlots();
        pane = m_make(clipboard);
        pane->setMaxLength(10000000);
        pane->setLinesText(history::delimiter);
        capture = std::make_unique<HistoryCapture>(*pane, clipboard, slotItems);
    }
    void cleanup()
    {
        capture.reset();
        pane.reset();
    }

    void workedExampleAddressesEntriesByDelimiters()
    {
        copy("X");
        copy("YZ");
        QCOMPARE(pane->text(), "-^&-^\r\nYZ\r\n-^&-^\r\nX\r\n-^&-^\r\n");
        QCOMPARE(pane->findText(history::delimiter, 2, pane->textLength()), 11);
        QCOMPARE(pane->findText(history::delimiter, 13, pane->textLength()), 21);

        QVERIFY(history::selectEntry(*pane, 0));
        QCOMPARE(pane->selStart(), 7);
        QCOMPARE(pane->selLength(), 3);
        QCOMPARE(pane->selText(), "YZ");
        QVERIFY(history::selectEntry(*pane, 1));
        QCOMPARE(pane->selStart(), 18);
        QCOMPARE(pane->selLength(), 2);
        QCOMPARE(pane->selText(), "X");
        // Addressing twice gives the same selection: no search state is left over.
        QVERIFY(history::selectEntry(*pane, 1));
        QCOMPARE(pane->selStart(), 18);
        QCOMPARE(pane->selLength(), 2);

        QCOMPARE(slotItems.popup[0], "YZ(&0)");
        QCOMPARE(slotItems.popup[1], "X(&1)");
        QCOMPARE(slotItems.main[1], "X(&1)");
        QCOMPARE(slotItems.popup[2], "3(&2)");
        QCOMPARE(slotItems.main[2], "3");
    }

    void firstCaptureEnablesSlotOneOnly()
    {
        copy("hello");
        QCOMPARE(capture->captureCount(), 1);
        QCOMPARE(slotItems.enablings, (std::vector<QString>{"popup 0", "main 0"}));
        QCOMPARE(slotItems.popup[0], "hello(&0)");
        QCOMPARE(slotItems.main[0], "hello(&0)");
        QVERIFY(pane->text().startsWith("-^&-^\r\nhello\r\n-^&-^\r\n"));
    }

    void changesWithinTheIntervalGiveOneCaptureOfTheTextAtTheTick()
    {
        ti().setInterval(5);
        clipboard.setText("first");
        capture->clipChange();
        clipboard.setText("second");
        capture->clipChange();
        QTRY_COMPARE(capture->captureCount(), 1);
        QTest::qWait(30);
        QCOMPARE(capture->captureCount(), 1);
        QCOMPARE(pane->text(), "-^&-^\r\nsecond\r\n-^&-^\r\n");
        QVERIFY(!ti().isActive());
        QVERIFY(!capture->isArmed());
    }

    void stoppedCaptureRecordsNothing()
    {
        copy("before");
        capture->stop(); // the program is closing
        copy("after");
        QCOMPARE(capture->captureCount(), 1);
        QCOMPARE(slotItems.popup[0], "before(&0)");
        QVERIFY(pane->text().startsWith("-^&-^\r\nbefore\r\n"));
    }

    void notificationDoesNotRestartARunningTimer()
    {
        ti().setInterval(2000);
        capture->clipChange();
        QTest::qWait(50);
        const int before = ti().remainingTime();
        capture->clipChange();
        QVERIFY(ti().remainingTime() <= before);
        ti().stop();
    }

    void suppressedTickStaysArmedAndNextChangeCapturesAtOnce()
    {
        // Held off by one of the program's own writes.
        capture->holdOffDuring([this] {
            clipboard.setText("own write");
            capture->clipChange();
            capture->tick();
            QVERIFY(capture->isArmed());
            QCOMPARE(capture->captureCount(), 0);
            // Armed and held off: a notification changes nothing.
            capture->clipChange();
            QVERIFY(capture->isArmed());
            QVERIFY(!ti().isActive());
        });

        clipboard.setText("at once");
        capture->clipChange(); // no tick needed
        QVERIFY(!ti().isActive());
        QVERIFY(!capture->isArmed());
        QCOMPARE(slotItems.popup[0], "at once(&0)");
    }

    void eleventhCaptureShiftsLabelsAndKeepsOldestInPane()
    {
        for (int i = 1; i <= 10; ++i)
            copy(QStringLiteral("entry %1").arg(i));
        QCOMPARE(slotItems.popup[9], "entry 1(&9)");
        QCOMPARE(slotItems.enablings.size(), size_t(20));
        copy("entry 11");
        QCOMPARE(slotItems.enablings.size(), size_t(20));
        QCOMPARE(capture->captureCount(), 11);
        for (int k = 0; k < 10; ++k) {
            const QString expected = QStringLiteral("entry %1(&%2)").arg(11 - k).arg(k);
            QCOMPARE(slotItems.popup[k], expected);
            QCOMPARE(slotItems.main[k], expected);
        }
        QVERIFY(pane->text().endsWith("-^&-^\r\nentry 1\r\n-^&-^\r\n"));
        QCOMPARE(pane->text().count(history::delimiter), 12);
    }

    void labelsCutAtTwentyPositions_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("label");
        QTest::newRow("19") << "abcdefghijklmnopqrs" << "abcdefghijklmnopqrs(&0)";
        QTest::newRow("20 whole with cut suffix")
            << "abcdefghijklmnopqrst" << "abcdefghijklmnopqrst...(&0)";
        QTest::newRow("21 cut") << "abcdefghijklmnopqrstu" << "abcdefghijklmnopqrst...(&0)";
        QTest::newRow("multi-line short") << "a\r\nb" << "a\r\nb(&0)";
        QTest::newRow("lf becomes crlf") << "a\nb" << "a\r\nb(&0)";
        QTest::newRow("ampersand kept") << "Q&A" << "Q&A(&0)";
        QTest::newRow("own final break kept") << "line\r\n" << "line\r\n(&0)";
        QTest::newRow("cut never splits a pair")
            << QString::fromUtf8("0123456789012345678😀xyz")
            << QString::fromUtf8("0123456789012345678...(&0)");
    }
    void labelsCutAtTwentyPositions()
    {
        QFETCH(QString, entry);
        QFETCH(QString, label);
        copy(entry);
        QCOMPARE(slotItems.popup[0], label);
        QCOMPARE(slotItems.main[0], label);
    }

    void emptyEntryFromClipboardWithoutText()
    {
        clipboard.clear();
        captureNow();
        QCOMPARE(pane->text(), "-^&-^\r\n\r\n-^&-^\r\n");
        QVERIFY(history::selectEntry(*pane, 0));
        QCOMPARE(pane->selLength(), 1);
        QCOMPARE(slotItems.popup[0], "(&0)");
        QCOMPARE(capture->captureCount(), 1);
    }

    void entryHoldingTheDelimiterCountsAsTwo()
    {
        copy("old");
        copy("abc-^&-^defgh");
        QCOMPARE(slotItems.popup[0], "ab(&0)");
        QCOMPARE(slotItems.popup[1], "fgh(&1)");
        // Slot 2 was relabelled at this capture: it reads what the split gives,
        // and the real entry "old" is not addressed by slot 2 any more.
        copy("new");
        QCOMPARE(slotItems.popup[0], "new(&0)");
        QCOMPARE(slotItems.popup[1], "ab(&1)");
        QCOMPARE(slotItems.popup[2], "fgh(&2)");
    }

    void secretCopyLeavesHistoryUnchanged()
    {
        copy("visible");
        const QString before = pane->text();
        clipboard.content = {true, false, QString(), true};
        captureNow();
        QCOMPARE(pane->text(), before);
        QCOMPARE(capture->captureCount(), 1);
        copy("next");
        QCOMPARE(slotItems.popup[0], "next(&0)");
    }

    void clipboardWithoutOwnerIsNoCopy()
    {
        copy("kept");
        const QString before = pane->text();
        clipboard.lose();
        captureNow();
        QCOMPARE(pane->text(), before);
        QCOMPARE(capture->captureCount(), 1);
        QVERIFY(!capture->isArmed());
    }

    // The user may edit the pane into any shape; the addressing then works
    // with whatever the failed searches give, and the selection stays inside.
    void editedPaneKeepsSelectionInsideText_data()
    {
        QTest::addColumn<QString>("edited");
        QTest::newRow("no delimiter") << "just some text\r\nmore";
        QTest::newRow("only the top delimiter") << "-^&-^\r\nabc";
        QTest::newRow("top delimiter deleted") << "abc\r\n-^&-^\r\nxyz\r\n";
        QTest::newRow("empty pane") << "";
        QTest::newRow("delimiter at the very end") << "x-^&-^";
        QTest::newRow("two adjacent delimiters") << "-^&-^-^&-^";
    }
    void editedPaneKeepsSelectionInsideText()
    {
        QFETCH(QString, edited);
        for (int k = 0; k < 10; ++k) {
            pane->setText(edited);
            history::selectEntry(*pane, k);
            checkSelectionInsideText();
        }
        // A capture inserts in front of whatever the pane holds and labels
        // every slot from that text, whatever the labels then read.
        for (int i = 0; i < 11; ++i) {
            pane->setText(edited);
            copy(QStringLiteral("c%1").arg(i));
            checkSelectionInsideText();
            QVERIFY(pane->text().startsWith(QStringLiteral("-^&-^\r\nc%1\r\n").arg(i)));
            QVERIFY(pane->text().endsWith(edited));
        }
    }

    // A pane that no longer begins with a delimiter (wiped by hand, or of
    // another shape) still takes copies that the slots recall as copied; what
    // it held stays below them.
    void captureIntoPaneWithoutLeadingDelimiterIsRecallable_data()
    {
        QTest::addColumn<QString>("edited");
        QTest::newRow("wiped") << "";
        QTest::newRow("no delimiter") << "my notes\r\nmore";
        QTest::newRow("top delimiter deleted") << "abc\r\n-^&-^\r\nxyz\r\n-^&-^\r\n";
        QTest::newRow("delimiter further into the first line") << "x-^&-^\r\n";
    }
    void captureIntoPaneWithoutLeadingDelimiterIsRecallable()
    {
        QFETCH(QString, edited);
        pane->setText(edited);
        copy("first");
        copy("second\r\nline");
        QVERIFY(pane->text().endsWith(edited));
        QVERIFY(history::selectEntry(*pane, 0));
        QCOMPARE(pane->selText(), "second\r\nline");
        QVERIFY(history::selectEntry(*pane, 1));
        QCOMPARE(pane->selText(), "first");
        QCOMPARE(slotItems.popup[1], "first(&1)");
        QVERIFY(pane->text().startsWith("-^&-^\r\nsecond\r\nline\r\n-^&-^\r\nfirst\r\n-^&-^\r\n"));
    }

    // The pane's capacity: the oldest entries go, whole, so that a new copy
    // always fits; the format and the newest entries stay intact.
    void fullPaneDropsOldestEntriesWhole()
    {
        pane->setMaxLength(70);
        for (int i = 0; i < 12; ++i) {
            copy(QStringLiteral("entry-%1").arg(i, 3, 10, QLatin1Char('0'))); // 9 characters
            const QString text = pane->text();
            QVERIFY(text.size() <= 70);
            QVERIFY(text.startsWith(QStringLiteral("-^&-^\r\nentry-%1\r\n").arg(i, 3, 10, QLatin1Char('0'))));
            QVERIFY(text.endsWith("\r\n-^&-^\r\n"));
            // Every entry left is whole: delimiter line, text, break.
            const QStringList parts = text.split("-^&-^\r\n");
            for (int p = 1; p + 1 < parts.size(); ++p)
                QVERIFY2(QRegularExpression("^entry-\\d{3}\r\n$").match(parts[p]).hasMatch(), qPrintable(parts[p]));
        }
        // 70 positions hold the start-up line and three entries of 18.
        QCOMPARE(pane->text(), "-^&-^\r\nentry-011\r\n-^&-^\r\nentry-010\r\n-^&-^\r\nentry-009\r\n-^&-^\r\n");
        QCOMPARE(slotItems.popup[0], "entry-011(&0)");
        QCOMPARE(slotItems.popup[2], "entry-009(&2)");
    }

    // Whatever a trim or an edit left in the pane, the slots after the next
    // capture offer exactly its entries: no slot points past the last one,
    // none repeats an entry, and the ones without an entry are disabled.
    void slotsFollowThePaneAfterTrimsAndEdits_data()
    {
        QTest::addColumn<int>("capacity");
        QTest::addColumn<QStringList>("copies");
        QTest::addColumn<QString>("edit"); // replaces the pane before the last copy; empty: none
        QTest::addColumn<QStringList>("labels");
        const QString big1(60, 'a');
        const QString big2(60, 'b');
        QTest::newRow("two large copies after five small ones")
            << 90 << QStringList{"s1", "s2", "s3", "s4", "s5", big1, big2} << QString()
            << QStringList{"bbbbbbbbbbbbbbbbbbbb...(&0)"};
        QTest::newRow("a small copy after the large ones")
            << 90 << QStringList{"s1", "s2", "s3", "s4", "s5", big1, big2, "tiny"} << QString()
            << QStringList{"tiny(&0)", "bbbbbbbbbbbbbbbbbbbb...(&1)"};
        QTest::newRow("a delimiter line deleted by hand")
            << 0 << QStringList{"one", "two", "three", "four"}
            << QString("-^&-^\r\nthree\r\ntwo\r\n-^&-^\r\none\r\n-^&-^\r\n")
            << QStringList{"four(&0)", "three\r\ntwo(&1)", "one(&2)"};
        QTest::newRow("every entry deleted by hand") << 0 << QStringList{"one", "two", "three"}
                                                    << QString("-^&-^\r\n") << QStringList{"three(&0)"};
    }
    void slotsFollowThePaneAfterTrimsAndEdits()
    {
        QFETCH(int, capacity);
        QFETCH(QStringList, copies);
        QFETCH(QString, edit);
        QFETCH(QStringList, labels);
        if (capacity > 0)
            pane->setMaxLength(capacity);
        for (qsizetype i = 0; i < copies.size(); ++i) {
            if (i + 1 == copies.size() && !edit.isEmpty())
                pane->setText(edit);
            copy(copies[i]);
        }
        for (int k = 0; k < 10; ++k) {
            const bool offered = k < labels.size();
            QCOMPARE(slotItems.popupEnabled[k], offered);
            QCOMPARE(slotItems.mainEnabled[k], offered);
            if (offered) {
                QCOMPARE(slotItems.popup[k], labels[k]);
                QCOMPARE(slotItems.main[k], labels[k]);
            }
        }
        // The next copy, trimming again or not, keeps them right.
        copy("after");
        checkSlotsShowThePane();
        QCOMPARE(slotItems.popup[0], "after(&0)");
    }

    void textLargerThanCapacityIsCutOnACharacterBoundary_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("kept");
        // Capacity 30: 7 for the delimiter line above, 2 for the break after,
        // 7 for the last delimiter line: 14 positions for the text.
        QTest::newRow("plain") << QString(40, 'x') << QString(14, 'x');
        QTest::newRow("pair at the cut") << QString(13, 'a') + QString::fromUtf8("😀tail")
                                         << QString(13, 'a');
        QTest::newRow("break at the cut") << QString(13, 'b') + "\r\nmore" << QString(13, 'b');
    }
    void textLargerThanCapacityIsCutOnACharacterBoundary()
    {
        QFETCH(QString, text);
        QFETCH(QString, kept);
        pane->setMaxLength(30);
        copy("old");
        copy(text);
        QCOMPARE(pane->text(), "-^&-^\r\n" + kept + "\r\n-^&-^\r\n");
    }

    void realCapacityKeepsTakingCopies()
    {
        const QString entry = QStringLiteral("-^&-^\r\n%1\r\n").arg(QString(50, 'e'));
        QString full;
        full.reserve(10000000);
        while (full.size() + entry.size() + 7 <= 10000000)
            full += entry;
        full += "-^&-^\r\n";
        pane->setText(full);
        const int before = pane->textLength();
        copy(QString(100, 'n'));
        QVERIFY(pane->textLength() <= 10000000);
        QVERIFY(pane->textLength() > before - 300);
        QVERIFY(pane->text().startsWith("-^&-^\r\n" + QString(100, 'n') + "\r\n" + entry));
        QVERIFY(pane->text().endsWith(entry + "-^&-^\r\n"));
    }

    // A copy too large for one edit goes in a piece per turn of the event
    // loop. Meanwhile the slots and the count stay those of the history
    // before it, and the user may edit the entries below; once whole, the
    // entry is exactly the copy, and the slots show the pane.
    void largeCopyGoesInByPiecesAndComesBackWhole_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("meanwhile"); // "": nothing; "edit below", "edit the delimiter line", "copy"
        QString shortLines;
        for (int i = 0; i < 20000; ++i)
            shortLines += QStringLiteral("line %1 of many short lines\r\n").arg(i);
        shortLines += "the last line without a break";
        // Pairs everywhere: a cut inside the line lands next to one.
        QString longLine = "A" + QString::fromUtf8("😀").repeated(400000) + "Z";
        QString mixed = "short\r\n" + QString(700000, 'm') + "\r\n" + shortLines.left(300000) + "\r\n\r\nend";
        QTest::newRow("many short lines") << shortLines << "";
        QTest::newRow("one long line with pairs") << longLine << "";
        QTest::newRow("a long line among short ones") << mixed << "";
        QTest::newRow("the user edits the entries below") << shortLines << "edit below";
        QTest::newRow("the user edits the delimiter line above") << mixed << "edit the delimiter line";
        QTest::newRow("the next copy comes") << longLine << "copy";
    }
    void largeCopyGoesInByPiecesAndComesBackWhole()
    {
        QFETCH(QString, text);
        QFETCH(QString, meanwhile);
        copy("old one");
        copy("old two");
        copy(text);
        QVERIFY(capture->isInserting());
        QCOMPARE(capture->captureCount(), 2);
        QCOMPARE(slotItems.popup[0], "old two(&0)");
        QVERIFY(!slotItems.popupEnabled[2]);
        if (meanwhile == "edit below") {
            pane->setSelStart(pane->findText("old two", 0, pane->textLength()));
            pane->setSelText("edited ");
        } else if (meanwhile == "edit the delimiter line") {
            pane->setSelStart(3);
            pane->setSelText("user's");
        } else if (meanwhile == "copy") {
            copy("next");
            QVERIFY(!capture->isInserting());
            QCOMPARE(capture->captureCount(), 4);
            QVERIFY(history::selectEntry(*pane, 0));
            QCOMPARE(pane->selText(), "next");
            QVERIFY(history::selectEntry(*pane, 1));
            QVERIFY(pane->selText() == text);
            return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(!capture->isInserting(), 60000);
        QCOMPARE(capture->captureCount(), 3);
        checkSlotsShowThePane();
        if (meanwhile == "edit the delimiter line") {
            // The copy is whole below the line the user made.
            QVERIFY(pane->text().startsWith("-^&user's-^\r\n" + text + "\r\n-^&-^\r\nold two\r\n"));
            return;
        }
        QVERIFY(history::selectEntry(*pane, 0));
        QVERIFY(pane->selText() == text);
        QVERIFY(history::selectEntry(*pane, 1));
        QCOMPARE(pane->selText(), meanwhile == "edit below" ? "edited old two" : "old two");
        QCOMPARE(slotItems.popup[1], meanwhile == "edit below" ? "edited old two(&1)" : "old two(&1)");
    }

    // Old entries too large to drop in one edit go a piece at a time too,
    // before the new entry goes in; the entries kept are untouched.
    void largeOldEntryIsDroppedByPieces()
    {
        pane->setMaxLength(1000000);
        copy(QString(600000, 'o'));
        QTRY_VERIFY(!capture->isInserting());
        copy("kept");
        copy(QString(500000, 'n'));
        QVERIFY(capture->isInserting());
        QTRY_VERIFY_WITH_TIMEOUT(!capture->isInserting(), 60000);
        QCOMPARE(pane->text(), "-^&-^\r\n" + QString(500000, 'n') + "\r\n-^&-^\r\nkept\r\n-^&-^\r\n");
        checkSlotsShowThePane();
    }

    void noDelimiterSelectsNothing()
    {
        pane->setText("nothing here");
        pane->setSelStart(3);
        pane->setSelLength(2);
        QVERIFY(!history::selectEntry(*pane, 4));
        QCOMPARE(pane->selStart(), 3);
        QCOMPARE(pane->selLength(), 2);
    }

    // The entries a text holds, as the slots find them: the delimiters after
    // the first. A kept file is counted before it is in the pane; the count
    // must be the one the pane's own search gives.
    void countsEntriesInATextAsInThePane_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("entries");
        QTest::newRow("start-up") << "-^&-^\r\n" << 0;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("one") << "-^&-^\r\na\r\n-^&-^\r\n" << 1;
        QTest::newRow("two") << "-^&-^\r\nb\r\n-^&-^\r\na\r\n-^&-^\r\n" << 2;
        QTest::newRow("capped") << QString("-^&-^\r\nx\r\n").repeated(30) + "-^&-^\r\n" << 11;
        QTest::newRow("overlapping delimiters") << "-^&-^&-^\r\n" << 1;
    }
    void countsEntriesInATextAsInThePane()
    {
        QFETCH(QString, text);
        QFETCH(int, entries);
        QCOMPARE(history::countEntries(text, 11), entries);
        pane->setText(text);
        QCOMPARE(history::countEntries(*pane, 11), entries);
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    int failures = 0;
    {
        HistoryTest memory([](ClipboardAccess& cb) { return std::make_unique<MemoryTextControl>(cb); });
        failures += QTest::qExec(&memory, argc, argv);
    }
    {
        std::vector<std::unique_ptr<QPlainTextEdit>> widgets;
        HistoryTest pane([&widgets](ClipboardAccess& cb) {
            widgets.push_back(std::make_unique<QPlainTextEdit>());
            return std::make_unique<PlainTextPane>(widgets.back().get(), cb);
        });
        failures += QTest::qExec(&pane, argc, argv);
    }
    return failures == 0 ? 0 : 1;
}

#include "test_history.moc"

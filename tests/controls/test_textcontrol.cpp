// One suite of the text-control contract, run against every implementation.
#include <functional>
#include <memory>

#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QtTest>

#include "controls/memorytextcontrol.h"
#include "controls/plaintextpane.h"
#include "controls/rowtextedit.h"
#include "support/fakeclipboard.h"

using Factory = std::function<std::unique_ptr<TextControl>(ClipboardAccess&)>;

namespace {
const QString CRLF = QStringLiteral("\r\n");
}

class TextControlContract : public QObject {
    Q_OBJECT
public:
    explicit TextControlContract(Factory make) : m_make(std::move(make)) {}

private:
    Factory m_make;
    FakeClipboard m_clipboard;
    std::unique_ptr<TextControl> c;

private slots:
    void init()
    {
        m_clipboard = FakeClipboard();
        c = m_make(m_clipboard);
    }
    void cleanup() { c.reset(); }

    void textKeepsEveryBreakAsCrLf_data()
    {
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("read");
        QTest::newRow("empty") << "" << "";
        QTest::newRow("crlf") << "a\r\nb" << "a\r\nb";
        QTest::newRow("lf") << "a\nb\n" << "a\r\nb\r\n";
        QTest::newRow("lone cr") << "a\rb" << "a\r\nb";
        QTest::newRow("lf cr is two breaks") << "a\n\rb" << "a\r\n\r\nb";
        QTest::newRow("trailing breaks") << "x\r\n\r\n" << "x\r\n\r\n";
        QTest::newRow("surrogates and nbsp") << QString::fromUtf8("😀\u00a0a") << QString::fromUtf8("😀\u00a0a");
    }
    void textKeepsEveryBreakAsCrLf()
    {
        QFETCH(QString, written);
        QFETCH(QString, read);
        c->setText(written);
        QCOMPARE(c->text(), read);
        QCOMPARE(c->textLength(), read.size());
    }

    void linesTextEndsEveryLineWithCrLf_data()
    {
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("read");
        QTest::newRow("cleared pane") << "-^&-^\n" << "-^&-^\r\n";
        QTest::newRow("no final break") << "a\rb" << "a\r\nb\r\n";
        QTest::newRow("empty last line kept") << "a\r\n\r\n" << "a\r\n\r\n";
        QTest::newRow("empty") << "" << "";
    }
    void linesTextEndsEveryLineWithCrLf()
    {
        QFETCH(QString, written);
        QFETCH(QString, read);
        c->setLinesText(written);
        QCOMPARE(c->text(), read);
    }

    void selectionReadsBackAndStaysInsideText()
    {
        c->setText("abc\r\ndef");
        c->setSelStart(2);
        QCOMPARE(c->selStart(), 2);
        QCOMPARE(c->selLength(), 0);
        c->setSelLength(5);
        QCOMPARE(c->selLength(), 5);
        QCOMPARE(c->selText(), "c\r\nde");
        c->setSelLength(100);
        QCOMPARE(c->selLength(), 6);
        c->setSelLength(-4);
        QCOMPARE(c->selStart(), 2);
        QCOMPARE(c->selLength(), 0);
        c->setSelStart(-3);
        QCOMPARE(c->selStart(), 0);
        c->setSelStart(99);
        QCOMPARE(c->selStart(), 8);
        c->setSelLength(3);
        QCOMPARE(c->selLength(), 0);
        QCOMPARE(c->selText(), "");
    }

    // Entry selections end after the CR of the closing break.
    void selectionEndingInsideBreakOmitsTheCr()
    {
        c->setText("-^&-^\r\nYZ\r\n-^&-^\r\n");
        c->setSelStart(7);
        c->setSelLength(3);
        QCOMPARE(c->selStart(), 7);
        QCOMPARE(c->selLength(), 3);
        QCOMPARE(c->selText(), "YZ");
        c->copyToClipboard();
        QCOMPARE(m_clipboard.content.text, "YZ");
        // Cutting such a selection shorter keeps the start.
        c->setSelLength(1);
        QCOMPARE(c->selText(), "Y");
    }

    void selTextWriteReplacesSelectionAndMovesCaret()
    {
        c->setText("hello world");
        c->setSelStart(6);
        c->setSelLength(5);
        c->setSelText("there\nall");
        QCOMPARE(c->text(), "hello there\r\nall");
        QCOMPARE(c->selStart(), 16);
        QCOMPARE(c->selLength(), 0);
        c->setSelStart(0);
        c->setSelText("\r\n");
        QCOMPARE(c->text(), "\r\nhello there\r\nall");
        QCOMPARE(c->selStart(), 2);
    }

    void findTextLooksOnlyWithinStartAndLength_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("found");
        // "-^&-^" stands at 0, 11 and 21 in the text below.
        QTest::newRow("from the top") << 0 << 28 << 0;
        QTest::newRow("two into the first") << 2 << 26 << 11;
        QTest::newRow("past the second") << 13 << 15 << 21;
        QTest::newRow("match must end within") << 2 << 13 << -1;
        QTest::newRow("match ending at the limit") << 2 << 14 << 11;
        QTest::newRow("after the last") << 23 << 100 << -1;
        QTest::newRow("negative start searches from 0") << -1 << 28 << 0;
        QTest::newRow("start beyond the text") << 40 << 28 << -1;
        QTest::newRow("zero length") << 0 << 0 << -1;
    }
    void findTextLooksOnlyWithinStartAndLength()
    {
        QFETCH(int, start);
        QFETCH(int, length);
        QFETCH(int, found);
        c->setText("-^&-^\r\nYZ\r\n-^&-^\r\nX\r\n-^&-^\r\n");
        QCOMPARE(c->findText("-^&-^", start, length), found);
    }

    void findTextIsCaseSensitiveAndSeesManyLines()
    {
        QString text;
        for (int i = 0; i < 500; ++i)
            text += QStringLiteral("line %1\r\n").arg(i);
        text += "Needle\r\n";
        c->setText(text);
        const int expected = int(text.indexOf("Needle"));
        QCOMPARE(c->findText("Needle", 0, c->textLength()), expected);
        QCOMPARE(c->findText("needle", 0, c->textLength()), -1);
        QCOMPARE(c->findText("line 499", 100, c->textLength()), int(text.indexOf("line 499")));
    }

    // The same search before and after an edit: the answer is the edited
    // text's, never the one found before.
    void findTextSeesTheTextAsEdited_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("inserted");
        QTest::newRow("text typed above the match") << 0 << 0 << "typed\r\n";
        QTest::newRow("the match deleted") << 7 << 5 << "";
        QTest::newRow("a match put in above") << 0 << 0 << "-^&-^";
        QTest::newRow("the match cut in two") << 9 << 0 << "\r\n";
        // As long as before: only the text tells the answers apart.
        QTest::newRow("other characters typed over it") << 7 << 5 << "xxxxx";
        QTest::newRow("the match moved up a word") << 4 << 8 << "-^&-^ cd";
    }
    void findTextSeesTheTextAsEdited()
    {
        QFETCH(int, start);
        QFETCH(int, length);
        QFETCH(QString, inserted);
        c->setText("ab\r\ncd -^&-^ ef\r\n");
        const int searchLength = 100;
        QCOMPARE(c->findText("-^&-^", 1, searchLength), 7);
        c->setSelStart(start);
        c->setSelLength(length);
        c->setSelText(inserted);
        const QString edited = c->text();
        const qsizetype expected = edited.indexOf("-^&-^", 1);
        QCOMPARE(c->findText("-^&-^", 1, searchLength), int(expected));
    }

    void pasteInsertsClipboardTextWithCrLf()
    {
        c->setText("ab");
        c->setSelStart(1);
        m_clipboard.setText("x\ny\rz");
        c->pasteFromClipboard();
        QCOMPARE(c->text(), "ax\r\ny\r\nzb");
        QCOMPARE(m_clipboard.reads, 1);
    }

    void pasteWithoutTextInsertsNothing()
    {
        c->setText("ab");
        c->setSelStart(1);
        c->setSelLength(1);
        m_clipboard.clear();
        c->pasteFromClipboard();
        QCOMPARE(c->text(), "ab");
    }

    void copyPutsSelectionOnClipboardAndEmptySelectionLeavesIt()
    {
        c->setText("one\r\ntwo");
        c->selectAll();
        QCOMPARE(c->selLength(), 8);
        c->copyToClipboard();
        QCOMPARE(m_clipboard.content.text, "one\r\ntwo");
        c->setSelStart(2);
        c->copyToClipboard();
        QCOMPARE(m_clipboard.writes, 1);
    }

    void clearSelectionDeletesSelectedText()
    {
        c->setText("one\r\ntwo");
        c->setSelStart(1);
        c->setSelLength(5);
        c->clearSelection();
        QCOMPARE(c->text(), "owo");
        QCOMPARE(c->selStart(), 1);
    }

    void maxLengthCutsInsertionsWithoutSplitting_data()
    {
        QTest::addColumn<QString>("insert");
        QTest::addColumn<int>("maxLength");
        QTest::addColumn<QString>("result");
        QTest::newRow("fits") << "abc" << 5 << "abcXY";
        QTest::newRow("cut") << "abcdef" << 5 << "abcXY";
        QTest::newRow("no room") << "abc" << 2 << "XY";
        QTest::newRow("no limit") << "abcdef" << 0 << "abcdefXY";
        QTest::newRow("never half a break") << "a\r\nb" << 4 << "aXY";
        QTest::newRow("never half a pair") << QString::fromUtf8("a😀") << 4 << "aXY";
    }
    void maxLengthCutsInsertionsWithoutSplitting()
    {
        QFETCH(QString, insert);
        QFETCH(int, maxLength);
        QFETCH(QString, result);
        c->setText("XY");
        c->setMaxLength(maxLength);
        c->setSelStart(0);
        c->setSelText(insert);
        QCOMPARE(c->text(), result);
    }

    // A selection that starts inside a break keeps the break whole, so the
    // edit removes less than the selection: the room left is counted from
    // what is removed.
    void maxLengthCountsWhatTheEditRemoves()
    {
        c->setText("ab\r\n\r\n");
        c->setMaxLength(6);
        c->setSelStart(3); // between CR and LF
        c->setSelLength(3);
        c->setSelText("pdat");
        QCOMPARE(c->text(), "ab\r\npd");
        QVERIFY(c->textLength() <= 6);
    }

    void selectionNeverSplitsSurrogatePair()
    {
        const QString text = QString::fromUtf8("ab😀cd");
        c->setText(text);
        c->setSelStart(0);
        c->setSelLength(3); // would end between the two halves of the emoji
        QCOMPARE(c->selLength(), 2);
        QCOMPARE(c->selText(), "ab");
        c->setSelStart(3);
        QCOMPARE(c->selStart(), 2);
        c->setSelLength(2);
        QCOMPARE(c->selText(), QString::fromUtf8("😀"));
    }

    void cutOfLongEntryKeepsWholeCharacters()
    {
        c->setText(QString::fromUtf8("0123456789012345678😀tail\r\n"));
        c->setSelStart(0);
        c->setSelLength(20);
        QCOMPARE(c->selText(), "0123456789012345678");
    }

    // Multi-megabyte entries go in at the top as a capture puts them, and
    // come back whole through the selection and the clipboard.
    void hugeEntriesComeBackWhole_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::newRow("10 MB on one line") << QStringLiteral("function(a,b){return a+b;};").repeated(370000);
        QTest::newRow("Japanese, surrogate pairs and tabs")
            << QString::fromUtf8("日本語\t😀テキスト\t").repeated(100000);
        QString lines;
        for (int i = 0; i < 100000; ++i)
            lines += QStringLiteral("line %1\r\n").arg(i);
        lines.chop(2);
        QTest::newRow("many short lines") << lines;
    }
    void hugeEntriesComeBackWhole()
    {
        QFETCH(QString, entry);
        const QString older = QStringLiteral("-^&-^\r\nolder\r\n-^&-^\r\n");
        c->setText(older);
        c->setSelStart(0);
        c->setSelText("-^&-^\r\n" + entry + "\r\n");
        const QString expected = "-^&-^\r\n" + entry + "\r\n" + older;
        QCOMPARE(c->textLength(), expected.size());
        QVERIFY2(c->text() == expected, "the pane's text differs from the entry put in");
        QCOMPARE(c->selStart(), 7 + entry.size() + 2);

        // The entry and the CR that closes it, as the history selects it.
        c->setSelStart(7);
        c->setSelLength(entry.size() + 1);
        QCOMPARE(c->selLength(), entry.size() + 1);
        QVERIFY2(c->selText() == entry, qPrintable(QStringLiteral("%1 of %2 characters back").arg(c->selText().size()).arg(entry.size())));
        c->copyToClipboard();
        QVERIFY(m_clipboard.content.text == entry);
        // The entry after it is still where it was.
        c->setSelStart(7 + entry.size() + 2 + 7);
        c->setSelLength(5);
        QCOMPARE(c->selText(), "older");
    }
};

// What only the pane adapter has: a document that the user edits directly.
class PaneAdapter : public QObject {
    Q_OBJECT
private slots:
    void followsCursorMovedByUser()
    {
        QPlainTextEdit widget;
        FakeClipboard clipboard;
        PlainTextPane pane(&widget, clipboard);
        pane.setText("first\r\nsecond\r\nthird");
        pane.setSelStart(2);
        pane.setSelLength(1);
        QTextCursor cursor = widget.textCursor();
        cursor.setPosition(10); // "nd" of "second" (block 1) and its break
        cursor.setPosition(13, QTextCursor::KeepAnchor);
        widget.setTextCursor(cursor);
        QCOMPARE(pane.selStart(), 11);
        QCOMPARE(pane.selLength(), 4);
        QCOMPARE(pane.selText(), "nd\r\n");
    }

    void keptSelectionDropsAfterUserEdit()
    {
        QPlainTextEdit widget;
        FakeClipboard clipboard;
        PlainTextPane pane(&widget, clipboard);
        pane.setText("ab\r\ncd");
        pane.setSelStart(0);
        pane.setSelLength(3); // inside the break
        QCOMPARE(pane.selLength(), 3);
        QTextCursor user(widget.document());
        user.insertText("Z"); // the user types at the top
        QCOMPARE(pane.text(), "Zab\r\ncd");
        QVERIFY(pane.selLength() >= 0);
        QVERIFY(pane.selStart() + pane.selLength() <= pane.textLength());
    }

    // Entries read through the selection behind the user's back: the
    // contract's selection works as ever, and the widget keeps the user's
    // cursor until the pane shows the selection again.
    void selectionLeftOutOfTheWidgetWhileAsked()
    {
        QPlainTextEdit widget;
        FakeClipboard clipboard;
        PlainTextPane pane(&widget, clipboard);
        pane.setText("-^&-^\r\nfirst\r\n-^&-^\r\nsecond\r\n-^&-^\r\n");
        QTextCursor user(widget.document());
        user.setPosition(20); // "cond" of "second"
        user.setPosition(24, QTextCursor::KeepAnchor);
        widget.setTextCursor(user);

        pane.leaveWidgetCursorAlone(true);
        // Reading changes nothing, and the document says so.
        QSignalSpy changes(&widget, &QPlainTextEdit::textChanged);
        pane.setSelStart(7);
        pane.setSelLength(6); // "first" and its CR
        QCOMPARE(pane.selStart(), 7);
        QCOMPARE(pane.selLength(), 6);
        QCOMPARE(pane.selText(), "first");
        QCOMPARE(changes.count(), 0);
        pane.setSelStart(0);
        pane.setSelText("-^&-^\r\nnew\r\n");
        QCOMPARE(pane.selStart(), 12);
        QCOMPARE(pane.selLength(), 0);
        QCOMPARE(pane.text(), "-^&-^\r\nnew\r\n-^&-^\r\nfirst\r\n-^&-^\r\nsecond\r\n-^&-^\r\n");
        // The user's selection followed the text it was on.
        QCOMPARE(widget.textCursor().selectedText(), "cond");

        pane.leaveWidgetCursorAlone(false);
        QCOMPARE(widget.textCursor().selectedText(), "cond");
        QCOMPARE(pane.selText(), "cond");
        pane.setSelStart(7);
        pane.setSelLength(3);
        QCOMPARE(widget.textCursor().selectedText(), "new");
    }

    void lengthCountsBlocksAsTwoPositions()
    {
        QPlainTextEdit widget;
        FakeClipboard clipboard;
        PlainTextPane pane(&widget, clipboard);
        widget.setPlainText("a\n\nbc\n");
        QCOMPARE(pane.textLength(), 9);
        QCOMPARE(pane.text(), "a\r\n\r\nbc\r\n");
    }
};

// A long line kept as rows in a RowTextEdit, edited by the user's keys and
// the clipboard: the pane's text is the text the user sees, the rows joined.
class RowsInThePane : public QObject {
    Q_OBJECT
private slots:
    void userEditsNextToRowBreaks_data()
    {
        // "abcdefgh" in rows of 3: document positions a0 b1 c2 | d4 e5 f6 | g8 h9.
        QTest::addColumn<int>("cursorAt");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("expected");
        QTest::newRow("Return in a row") << 5 << "return" << "abcd\r\nefgh";
        QTest::newRow("Return at a row's start") << 4 << "return" << "abc\r\ndefgh";
        QTest::newRow("Backspace at a row's start") << 4 << "backspace" << "abdefgh";
        QTest::newRow("Delete at a row's end") << 3 << "delete" << "abcefgh";
        QTest::newRow("lines pasted in a row") << 5 << "paste" << "abcdX\r\nYefgh";
        QTest::newRow("typed in a row") << 8 << "type" << "abcdefZgh";
        QTest::newRow("Left at a row's start, then typed") << 4 << "left" << "abZcdefgh";
        QTest::newRow("Right at a row's end, then typed") << 3 << "right" << "abcdZefgh";
    }
    void userEditsNextToRowBreaks()
    {
        QFETCH(int, cursorAt);
        QFETCH(QString, action);
        QFETCH(QString, expected);
        RowTextEdit widget(3);
        FakeClipboard clipboard;
        PlainTextPane pane(&widget, clipboard);
        pane.setText("abcdefgh\r\nnx");
        QCOMPARE(widget.document()->blockCount(), 4);
        QTextCursor cursor = widget.textCursor();
        cursor.setPosition(cursorAt);
        widget.setTextCursor(cursor);
        if (action == "return")
            QTest::keyClick(&widget, Qt::Key_Return);
        else if (action == "backspace")
            QTest::keyClick(&widget, Qt::Key_Backspace);
        else if (action == "delete")
            QTest::keyClick(&widget, Qt::Key_Delete);
        else if (action == "type")
            QTest::keyClicks(&widget, "Z");
        else if (action == "left" || action == "right") {
            QTest::keyClick(&widget, action == "left" ? Qt::Key_Left : Qt::Key_Right);
            QTest::keyClicks(&widget, "Z");
        }
        else {
            QGuiApplication::clipboard()->setText("X\r\nY");
            widget.paste();
        }
        const QString text = expected + "\r\nnx";
        QCOMPARE(pane.text(), text);
        QCOMPARE(pane.textLength(), text.size());
        // The line after it stays a line of its own, however the rows moved.
        QCOMPARE(pane.findText("nx", 0, text.size()), text.size() - 2);
        widget.undo();
        QCOMPARE(pane.text(), "abcdefgh\r\nnx");
        widget.redo();
        QCOMPARE(pane.text(), text);
    }

    // Every piece of a line in rows of 3, looked for from every position:
    // found where the joined text has it, also over several row breaks.
    void findSeesTheLineWholeOverItsRows()
    {
        RowTextEdit widget(3);
        FakeClipboard clipboard;
        PlainTextPane pane(&widget, clipboard);
        const QString text = "abcabdefgabcxyz\r\nab\r\nabcabdefgabc";
        pane.setText(text);
        QCOMPARE(widget.document()->blockCount(), 10); // 5 rows, 1, 4 rows
        for (int start = 0; start < text.size(); ++start) {
            for (int length = 1; start + length <= text.size(); ++length) {
                const QString what = text.mid(start, length);
                if (what.contains('\r') || what.contains('\n'))
                    continue;
                for (int from = 0; from <= start; from += 4)
                    QCOMPARE(pane.findText(what, from, text.size()), int(text.indexOf(what, from)));
            }
        }
    }

    // A long line put in a piece at a time, each piece longer than a row at
    // the line's start (as a large capture goes in): every row stays within
    // the row length, and the line reads as one.
    void longLineInsertedAtItsStartKeepsItsRows()
    {
        RowTextEdit widget(3);
        FakeClipboard clipboard;
        PlainTextPane pane(&widget, clipboard);
        pane.setText("-^\r\nghijklm\r\nnx");
        for (const QString piece : {"defg", "abcab", "xyzuvw"}) {
            pane.setSelStart(4);
            pane.setSelText(piece);
        }
        const QString line = "xyzuvwabcabdefgghijklm";
        QCOMPARE(pane.text(), "-^\r\n" + line + "\r\nnx");
        for (QTextBlock block = widget.document()->begin(); block.isValid(); block = block.next())
            QVERIFY2(block.text().size() <= 3, qPrintable(block.text()));
        QCOMPARE(pane.findText("vwabcabdefggh", 0, pane.textLength()), 8);
        QCOMPARE(pane.findText("nx", 0, pane.textLength()), pane.textLength() - 2);
    }

    // A search that finds nothing in its first thousands of blocks reads the
    // rest of the text at once: found over row breaks there too, and only
    // within its range.
    void farSearchSeesTheLineWholeOverItsRows()
    {
        RowTextEdit widget(3);
        FakeClipboard clipboard;
        PlainTextPane pane(&widget, clipboard);
        QString line = QStringLiteral("abcdefg").repeated(60000);
        line.insert(400001, "XYZW"); // over the row break after 400,002
        const QString text = "first\r\n" + line + "\r\nlast";
        pane.setText(text);
        const int at = int(text.indexOf("XYZW"));
        QCOMPARE(pane.findText("XYZW", 0, pane.textLength()), at);
        QCOMPARE(pane.findText("XYZW", 3, at), -1); // ends one short of its end
        QCOMPARE(pane.findText("last", 0, pane.textLength()), pane.textLength() - 4);
        QCOMPARE(pane.findText("XYZW", at + 1, pane.textLength()), -1);
        // A selection of so many rows is read the same way.
        pane.setSelStart(3);
        pane.setSelLength(at);
        QVERIFY(pane.selText() == text.mid(3, at));
    }

    void copiedAndFoundAcrossRows()
    {
        RowTextEdit widget(3);
        FakeClipboard clipboard;
        PlainTextPane pane(&widget, clipboard);
        pane.setText("abcdefgh\r\n😀😀😀😀");
        // The user's own copy, from "c" to "g".
        QTextCursor cursor = widget.textCursor();
        cursor.setPosition(2);
        cursor.setPosition(9, QTextCursor::KeepAnchor);
        widget.setTextCursor(cursor);
        widget.copy();
        QCOMPARE(QGuiApplication::clipboard()->text(), "cdefg");
        QCOMPARE(pane.findText("cdefg", 0, pane.textLength()), 2);
        // Rows are never cut between the halves of a pair.
        for (QTextBlock block = widget.document()->begin(); block.isValid(); block = block.next())
            QVERIFY(block.text().isEmpty() || !block.text().back().isHighSurrogate());
        QCOMPARE(pane.text(), "abcdefgh\r\n😀😀😀😀");
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    int failures = 0;
    {
        TextControlContract memory([](ClipboardAccess& cb) {
            return std::make_unique<MemoryTextControl>(cb);
        });
        failures += QTest::qExec(&memory, argc, argv);
    }
    {
        std::vector<std::unique_ptr<QPlainTextEdit>> widgets;
        TextControlContract pane([&widgets](ClipboardAccess& cb) {
            widgets.push_back(std::make_unique<QPlainTextEdit>());
            return std::make_unique<PlainTextPane>(widgets.back().get(), cb);
        });
        failures += QTest::qExec(&pane, argc, argv);
    }
    {
        // Rows of 3: nearly every line of the contract's cases is cut; the
        // huge entries in the history pane's rows (millions of rows of 3
        // would only make the run long).
        std::vector<std::unique_ptr<QPlainTextEdit>> widgets;
        TextControlContract rows([&widgets](ClipboardAccess& cb) {
            const bool huge = QByteArray(QTest::currentTestFunction()).startsWith("huge");
            widgets.push_back(std::make_unique<RowTextEdit>(huge ? 4096 : 3));
            return std::make_unique<PlainTextPane>(widgets.back().get(), cb);
        });
        failures += QTest::qExec(&rows, argc, argv);
    }
    RowsInThePane rows;
    failures += QTest::qExec(&rows, argc, argv);
    PaneAdapter adapter;
    failures += QTest::qExec(&adapter, argc, argv);
    return failures == 0 ? 0 : 1;
}

#include "test_textcontrol.moc"

// The find bar over a pane: steps from the cursor, wrapping, the letter-case
// rule, and its keys.
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QVBoxLayout>
#include <QtTest>

#include "controls/linerows.h"
#include "controls/rowtextedit.h"
#include "shell/findbar.h"
#include "support/findchild.h"

class FindBarTest : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<QWidget> window;
    QPlainTextEdit* pane = nullptr;
    FindBar* bar = nullptr;

    QLineEdit* field() { return child<QLineEdit>(bar, QStringLiteral("findField")); }
    void placeCursor(int position)
    {
        QTextCursor cursor(pane->document());
        cursor.setPosition(position);
        pane->setTextCursor(cursor);
    }

private slots:
    void init()
    {
        window = std::make_unique<QWidget>();
        pane = new QPlainTextEdit(window.get());
        bar = new FindBar(pane, window.get());
        auto* column = new QVBoxLayout(window.get());
        column->addWidget(pane);
        column->addWidget(bar);
        // Positions:   0         1         2         3
        //              0123456789012345678901234567890123456
        pane->setPlainText("apple\nApple pie\nbanana APPLE\ncherry");
        window->show();
    }
    void cleanup() { window.reset(); }

    void stepsFromTheCursor_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<bool>("backward");
        QTest::addColumn<int>("foundAt"); // -1: none
        QTest::addColumn<QString>("note");
        QTest::newRow("next, ignoring case") << "apple" << 1 << false << 6 << "";
        QTest::newRow("next from the start") << "apple" << 0 << false << 0 << "";
        QTest::newRow("next after the last wraps") << "apple" << 30 << false << 0 << FindBar::wrappedForward;
        QTest::newRow("upper case means exactly") << "Apple" << 7 << false << 6 << FindBar::wrappedForward;
        QTest::newRow("all upper case") << "APPLE" << 0 << false << 23 << "";
        QTest::newRow("previous") << "apple" << 20 << true << 6 << "";
        QTest::newRow("previous before the first wraps") << "pie" << 3 << true << 12 << FindBar::wrappedBackward;
        QTest::newRow("not found") << "grape" << 0 << false << -1 << FindBar::notFound;
        QTest::newRow("not found, case") << "CHERRY" << 0 << true << -1 << FindBar::notFound;
        QTest::newRow("across no line break") << "pie\nbanana" << 0 << false << -1 << FindBar::notFound;
    }
    void stepsFromTheCursor()
    {
        QFETCH(QString, what);
        QFETCH(int, cursor);
        QFETCH(bool, backward);
        QFETCH(int, foundAt);
        QFETCH(QString, note);
        bar->open();
        field()->setText(what);
        placeCursor(cursor);
        QCOMPARE(backward ? bar->findPrevious() : bar->findNext(), foundAt >= 0);
        QCOMPARE(bar->note(), note);
        if (foundAt >= 0) {
            QCOMPARE(pane->textCursor().selectionStart(), foundAt);
            QCOMPARE(pane->textCursor().selectedText(), pane->toPlainText().mid(foundAt, what.size()));
        } else {
            QCOMPARE(pane->textCursor().position(), cursor);
        }
    }

    // A lower-case search ignores the case of letters beyond ASCII too,
    // those written with surrogate pairs included.
    void lowerCaseFindsEveryScriptsCapitals_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<int>("foundAt");
        QTest::newRow("Latin with diaeresis") << QStringLiteral("\u00e4rger") << 4;
        QTest::newRow("Greek") << QStringLiteral("\u03c3\u03bf\u03c6\u03af\u03b1") << 10;
        QTest::newRow("Deseret, outside the BMP") << QStringLiteral("\U00010428") << 16;
        QTest::newRow("ASCII beside Japanese") << QStringLiteral("abc") << 21;
    }
    void lowerCaseFindsEveryScriptsCapitals()
    {
        QFETCH(QString, what);
        QFETCH(int, foundAt);
        // Positions: 日本語 0, ÄRGER 4, ΣΟΦΊΑ 10, 𐐀 16 (two code units), ABC 21.
        pane->setPlainText(QStringLiteral("\u65e5\u672c\u8a9e ÄRGER \u03a3\u039f\u03a6\u038a\u0391 \U00010400 \u3042 ABC"));
        field()->setText(what);
        placeCursor(0);
        QVERIFY(bar->findNext());
        QCOMPARE(pane->textCursor().selectionStart(), foundAt);
        QCOMPARE(pane->textCursor().selectedText().size(), what.size());
    }

    // A character whose lower case is longer (İ) before the match: the
    // position found is still the match's own.
    void positionsHoldWhereLowerCaseGrows()
    {
        pane->setPlainText(QStringLiteral("\u0130stanbul apple"));
        field()->setText("apple");
        placeCursor(0);
        QVERIFY(bar->findNext());
        QCOMPARE(pane->textCursor().selectionStart(), 9);
        QCOMPARE(pane->textCursor().selectedText(), "apple");
    }

    // A long line kept as rows: a match may span a row break, and positions
    // after the breaks are still the matches' own.
    void findsAcrossTheRowsOfALongLine()
    {
        RowTextEdit rowed(3, window.get());
        FindBar rowBar(&rowed, window.get());
        QTextCursor cursor(rowed.document());
        linerows::insertText(cursor, "apple pie\nbanana apple", 3);
        // app|le |pie, ban|ana| ap|ple: document positions 0, 4, 8, 12, 16, 20, 24.
        QCOMPARE(rowed.document()->blockCount(), 7);
        rowBar.open();
        child<QLineEdit>(&rowBar, QStringLiteral("findField"))->setText("le pi");
        rowed.setTextCursor(QTextCursor(rowed.document()));
        QVERIFY(rowBar.findNext());
        QCOMPARE(rowed.textCursor().selectionStart(), 4);
        QCOMPARE(rowed.textCursor().selectedText(), QString("le ") + QChar::ParagraphSeparator + "pi");
        child<QLineEdit>(&rowBar, QStringLiteral("findField"))->setText("apple");
        QVERIFY(rowBar.findNext());
        QCOMPARE(rowed.textCursor().selectionStart(), 21);
        QCOMPARE(rowed.textCursor().selectedText(), QString("ap") + QChar::ParagraphSeparator + "ple");
        QCOMPARE(rowBar.note(), "");
        QVERIFY(rowBar.findPrevious());
        QCOMPARE(rowed.textCursor().selectionStart(), 0);
    }

    // Enter steps forward, Shift+Enter back, each from the last match; Esc
    // closes the bar and gives the focus back to the pane.
    void keysOfTheField()
    {
        bar->open();
        QVERIFY(bar->isVisible());
        QCOMPARE(window->focusWidget(), field());
        QTest::keyClicks(field(), "apple");
        placeCursor(0);
        QList<int> starts;
        for (int k = 0; k < 4; ++k) {
            QTest::keyClick(field(), Qt::Key_Return);
            starts << pane->textCursor().selectionStart();
        }
        QCOMPARE(starts, (QList<int>{0, 6, 23, 0}));
        QCOMPARE(bar->note(), FindBar::wrappedForward);
        QTest::keyClick(field(), Qt::Key_Return, Qt::ShiftModifier);
        QCOMPARE(pane->textCursor().selectionStart(), 23);
        QCOMPARE(bar->note(), FindBar::wrappedBackward);
        QTest::keyClick(field(), Qt::Key_Enter, Qt::ShiftModifier);
        QCOMPARE(pane->textCursor().selectionStart(), 6);
        QCOMPARE(bar->note(), QString());

        QTest::keyClick(field(), Qt::Key_Escape);
        QVERIFY(!bar->isVisible());
        QCOMPARE(window->focusWidget(), pane);
        // The match stays selected for a copy.
        QCOMPARE(pane->textCursor().selectedText(), "Apple");
    }

    // While the field has the focus, the match is drawn in the colours of a
    // focused selection, not in the faint ones of an unfocused pane; closing
    // the bar gives the pane its own colours back.
    void theMatchShowsWhileTheFieldHasTheFocus()
    {
        QPalette own = pane->palette();
        own.setColor(QPalette::Active, QPalette::Highlight, QColor(0, 0, 200));
        own.setColor(QPalette::Inactive, QPalette::Highlight, QColor(240, 240, 240));
        pane->setPalette(own);
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        bar->open();
        QTest::keyClicks(field(), "banana");
        placeCursor(0);
        QTest::keyClick(field(), Qt::Key_Return);
        QVERIFY(field()->hasFocus());
        QTextCursor inside = pane->textCursor();
        inside.setPosition(inside.selectionStart() + 3);
        const QRect caret = pane->cursorRect(inside);
        const QImage drawn = pane->viewport()->grab().toImage();
        // Some styles blend the selection into the background (Windows'
        // does): the match is drawn nearer the focused colour than the faint one.
        const QColor pixel = drawn.pixelColor(caret.center() + QPoint(2, 0));
        auto distance = [&pixel](const QColor& to) {
            return qAbs(pixel.red() - to.red()) + qAbs(pixel.green() - to.green()) + qAbs(pixel.blue() - to.blue());
        };
        QVERIFY2(distance(QColor(0, 0, 200)) < distance(QColor(240, 240, 240)), qPrintable(pixel.name()));
        QTest::keyClick(field(), Qt::Key_Escape);
        QCOMPARE(pane->palette().color(QPalette::Inactive, QPalette::Highlight), QColor(240, 240, 240));
    }

    // Ctrl+C in the field copies the match, as the README promises, unless
    // text of the field itself is selected: then that text.
    void ctrlCInTheFieldCopiesTheMatch_data()
    {
        QTest::addColumn<bool>("fieldSelected");
        QTest::addColumn<QString>("copied");
        QTest::newRow("nothing selected in the field") << false << "Apple";
        QTest::newRow("the field's text selected") << true << "apple";
    }
    void ctrlCInTheFieldCopiesTheMatch()
    {
        QFETCH(bool, fieldSelected);
        QFETCH(QString, copied);
        QGuiApplication::clipboard()->setText("before");
        bar->open();
        QTest::keyClicks(field(), "apple");
        placeCursor(1);
        QTest::keyClick(field(), Qt::Key_Return);
        QCOMPARE(pane->textCursor().selectedText(), "Apple");
        if (fieldSelected)
            field()->selectAll();
        QVERIFY(!fieldSelected || field()->hasSelectedText());
        QTest::keyClick(field(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), copied);
    }
};

QTEST_MAIN(FindBarTest)

#include "test_findbar.moc"

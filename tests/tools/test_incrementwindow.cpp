// The increment window driven through its controls: starting state, geometry
// and anchors, Tab order, generating and copying.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include "controls/numberedit.h"
#include "controls/plaintextpane.h"
#include "support/errorreports.h"
#include "support/findchild.h"
#include "tools/increment/incrementwindow.h"
#include "tools/radiogroup.h"
#include "toolwindowtesting.h"

// Each test, and each data row of it, gets a new window from init() and works on it through the
// lookups below, which find controls by object name. Clicks and key presses go to the real
// controls; the clipboard is a recording one handed to the window, so the system clipboard plays
// no part in the checks.
class IncrementWindowTest : public QObject {
    Q_OBJECT

private:
    // Declared before w so that it is destroyed after it: the window is given a pointer to this
    // object.
    RecordingClipboard m_clipboard;
    // Set by init() and emptied by cleanup(), so it is never null inside a test. The first test
    // replaces it halfway.
    std::unique_ptr<IncrementWindow> w;

    // Searches the window that w holds at the time of the call. A pointer kept from before w is
    // replaced would dangle, which is why the tests call the accessors again each time instead of
    // storing their results.
    template <class T>
    T* control(const QString& name) const
    {
        return child<T>(w.get(), name);
    }
    // The controls of the four columns, named "<stem>1".."<stem>4".
    template <class T>
    std::array<T*, 4> columns(const QString& stem) const
    {
        // The array counts from 0 and the object names from 1: texts()[0] is "textField1" and
        // steps()[3] is "stepField4".
        std::array<T*, 4> found{};
        for (std::size_t k = 0; k < found.size(); ++k)
            found[k] = control<T>(stem + QString::number(k + 1));
        return found;
    }
    std::array<QLineEdit*, 4> texts() const { return columns<QLineEdit>("textField"); }
    std::array<RadioGroup*, 4> modes() const { return columns<RadioGroup>("modeGroup"); }
    std::array<NumberEdit*, 4> steps() const { return columns<NumberEdit>("stepField"); }
    QPlainTextEdit* outputBox() const { return control<QPlainTextEdit>("outputBox"); }
    NumberEdit* countField() const { return control<NumberEdit>("countField"); }
    QCheckBox* semicolonBox() const { return control<QCheckBox>("semicolonBox"); }
    QPushButton* generateButton() const { return control<QPushButton>("generateButton"); }
    QPushButton* copyButton() const { return control<QPushButton>("copyButton"); }

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void startsFromItsSettingsOnEveryOpening();
    void controlsStandWhereDesigned_data();
    void controlsStandWhereDesigned();
    void modeGroupsEnableTheirStepFields_data();
    void modeGroupsEnableTheirStepFields();
    void generates_data();
    void generates();
    void failedGenerationIsReportedAndKeepsTheOutput_data();
    void failedGenerationIsReportedAndKeepsTheOutput();
    void copyPutsTheWholeBoxOnTheClipboard_data();
    void copyPutsTheWholeBoxOnTheClipboard();
};

// The hook is static and so shared by all NumberEdit fields. It is replaced once, before the first
// test, with a function that does nothing, and stays so for the whole run.
void IncrementWindowTest::initTestCase()
{
    NumberEdit::beepHook = [] {};
}

// Runs before every data row, not just once per test function. The records are reset after
// clear(), so anything that clear() itself might record does not count as a write of the test.
void IncrementWindowTest::init()
{
    m_clipboard.clear();
    m_clipboard.writes = 0;
    m_clipboard.written.clear();
    w = std::make_unique<IncrementWindow>(nullptr, &m_clipboard);
}

// Also runs after a failed check, so no window is left over for the next row or outlives the
// application object.
void IncrementWindowTest::cleanup()
{
    w.reset();
}

// Changes a bit of everything, generates, and then expects a second window to show none of it:
// settings must not carry over from one window to the next.
void IncrementWindowTest::startsFromItsSettingsOnEveryOpening()
{
    // Use the first window, then open a fresh one as the main window does.
    texts()[0]->setText(QStringLiteral("x"));
    texts()[1]->setText(QStringLiteral("5"));
    modes()[1]->setItemIndex(0);
    countField()->setText(QStringLiteral("7"));
    semicolonBox()->setChecked(false);
    w->generate();
    // The new window is built before the assignment destroys the old one, so for a moment both
    // exist.
    w = std::make_unique<IncrementWindow>(nullptr, &m_clipboard);

    QCOMPARE(w->windowTitle(), QStringLiteral("インクリメントウィンドウ"));
    QCOMPARE(w->size(), QSize(525, 362));
    QCOMPARE(outputBox()->toPlainText(), QString());
    for (std::size_t k = 0; k < 4; ++k) {
        QCOMPARE(texts()[k]->text(), QString());
        QCOMPARE(modes()[k]->title(), QStringLiteral("設定%1").arg(k + 1));
        // Item 1 is the repeat mode, so all four step fields start disabled; their text is
        // nevertheless "1", ready for when a column is switched to counting.
        QCOMPARE(modes()[k]->itemIndex(), 1);
        QCOMPARE(modes()[k]->item(0)->text(), QStringLiteral("インクリメントする"));
        QCOMPARE(modes()[k]->item(1)->text(), QStringLiteral("なにもしない"));
        QVERIFY(!steps()[k]->isEnabled());
        QCOMPARE(steps()[k]->text(), QStringLiteral("1"));
        QCOMPARE(steps()[k]->maxLength(), 6);
        QCOMPARE(steps()[k]->maxValue(), 2000);
        QCOMPARE(steps()[k]->minValue(), 0);
    }
    QVERIFY(countField()->isEnabled());
    QCOMPARE(countField()->text(), QStringLiteral("1"));
    QCOMPARE(countField()->maxLength(), 7);
    QCOMPARE(countField()->maxValue(), 2000);
    QVERIFY(semicolonBox()->isChecked());
    QCOMPARE(semicolonBox()->text(), QStringLiteral("最後に ; を付ける"));
    QCOMPARE(generateButton()->text(), QStringLiteral("作成"));
    QCOMPARE(copyButton()->text(), QStringLiteral("コピー"));
    QCOMPARE(control<QLabel>("stepLabel")->text(), QStringLiteral("インクリメント"));
    QCOMPARE(control<QLabel>("countLabel")->text(), QStringLiteral("作成数"));
    QCOMPARE(outputBox()->lineWrapMode(), QPlainTextEdit::NoWrap);
    QCOMPARE(outputBox()->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    QCOMPARE(outputBox()->horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    QCOMPARE(w->font().pixelSize(), 11);
}

// The rectangles are positions within the window at its starting size of 525 x 362. followsBottom
// tells whether a control keeps its distance to the bottom edge; only the output box does not.
void IncrementWindowTest::controlsStandWhereDesigned_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("designed");
    QTest::addColumn<bool>("followsBottom");

    QTest::newRow("outputBox") << "outputBox" << QRect(2, 8, 511, 140) << false;
    QTest::newRow("textField1") << "textField1" << QRect(7, 166, 114, 20) << true;
    QTest::newRow("textField4") << "textField4" << QRect(389, 166, 121, 20) << true;
    QTest::newRow("modeGroup1") << "modeGroup1" << QRect(7, 199, 114, 65) << true;
    QTest::newRow("modeGroup3") << "modeGroup3" << QRect(262, 199, 121, 65) << true;
    QTest::newRow("stepField1") << "stepField1" << QRect(72, 271, 57, 20) << true;
    QTest::newRow("stepField4") << "stepField4" << QRect(456, 271, 57, 20) << true;
    QTest::newRow("countField") << "countField" << QRect(72, 303, 57, 20) << true;
    QTest::newRow("copyButton") << "copyButton" << QRect(424, 301, 89, 25) << true;
    QTest::newRow("generateButton") << "generateButton" << QRect(320, 301, 97, 25) << true;
    QTest::newRow("semicolonBox") << "semicolonBox" << QRect(184, 304, 113, 17) << true;
    QTest::newRow("stepLabel") << "stepLabel" << QRect(0, 279, 66, 12) << true;
    QTest::newRow("countLabel") << "countLabel" << QRect(32, 311, 36, 12) << true;
}

void IncrementWindowTest::controlsStandWhereDesigned()
{
    QFETCH(QString, name);
    QFETCH(QRect, designed);
    QFETCH(bool, followsBottom);
    QWidget* placed = control<QWidget>(name);
    // Checked before the window is shown or resized, so this is the layout as built.
    QCOMPARE(placed->geometry(), designed);

    showActive(*w);
    // 525 + 40 and 362 + 100 give the 565 x 462 awaited below. Width and height grow by different
    // amounts, so a control that follows the wrong edge is noticed.
    w->resize(w->width() + 40, w->height() + 100);
    // Retries, because the window system may apply a new size to a shown window only after some
    // events have been handled.
    QTRY_COMPARE(w->size(), QSize(565, 462));
    // The whole rectangle is compared, so no control may grow or move sideways. The count field
    // goes from (72, 303) to (72, 403), while the output box stays where it is at its old size.
    QCOMPARE(placed->geometry(), designed.translated(0, followsBottom ? 100 : 0));
}

void IncrementWindowTest::modeGroupsEnableTheirStepFields_data()
{
    QTest::addColumn<int>("column");
    for (int k = 0; k < 4; ++k)
        QTest::addRow("column %d", k + 1) << k;
}

// Clicks the radio buttons themselves and not setItemIndex(), so the path from a user's click to
// the step field is covered. The window must be active for the keyboard part at the end.
void IncrementWindowTest::modeGroupsEnableTheirStepFields()
{
    QFETCH(int, column);
    showActive(*w);
    const std::size_t k = std::size_t(column);
    // Differs from the starting "1", so the check after switching back shows that disabling a
    // field keeps its text and does not reset it.
    steps()[k]->setText(QStringLiteral("7"));

    QTest::mouseClick(modes()[k]->item(0), Qt::LeftButton);
    QCOMPARE(modes()[k]->itemIndex(), 0);
    // The other three columns still repeat from the start, so exactly one step field may be
    // enabled.
    for (std::size_t other = 0; other < 4; ++other)
        QCOMPARE(steps()[other]->isEnabled(), other == k);

    QTest::mouseClick(modes()[k]->item(1), Qt::LeftButton);
    QCOMPARE(modes()[k]->itemIndex(), 1);
    QVERIFY(!steps()[k]->isEnabled());
    QCOMPARE(steps()[k]->text(), QStringLiteral("7"));

    // The keyboard changes the choice too.
    modes()[k]->item(1)->setFocus();
    // The arrow key moves from the focused item 1 to item 0 and chooses it, which has to enable
    // the step field just as a click does.
    QTest::keyClick(modes()[k]->item(1), Qt::Key_Up);
    QCOMPARE(modes()[k]->itemIndex(), 0);
    QVERIFY(steps()[k]->isEnabled());
}

// The fields are listed twice, as typed and as they stand afterwards, because generating writes a
// number back into the fields it reads: an empty one then shows "0".
void IncrementWindowTest::generates_data()
{
    QTest::addColumn<QStringList>("columnTexts");
    QTest::addColumn<QList<int>>("items");
    QTest::addColumn<QStringList>("stepTexts");
    QTest::addColumn<QString>("countText");
    QTest::addColumn<bool>("semicolon");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QStringList>("stepTextsAfter");
    QTest::addColumn<QString>("countTextAfter");

    QTest::newRow("worked example")
        << QStringList{"a", "1", "", ""} << QList<int>{1, 0, 1, 1}
        << QStringList{"1", "2", "1", "1"} << "3" << true << crlfLines({"a1;", "a3;", "a5;"})
        << QStringList{"1", "2", "1", "1"} << "3";
    QTest::newRow("second worked example")
        << QStringList{"x[", "0", "] = ", "10"} << QList<int>{1, 0, 1, 0}
        << QStringList{"1", "1", "1", "10"} << "3" << true
        << crlfLines({"x[0] = 10;", "x[1] = 20;", "x[2] = 30;"})
        << QStringList{"1", "1", "1", "10"} << "3";
    QTest::newRow("count 0 empties the box")
        << QStringList{"a", "", "", ""} << QList<int>{1, 1, 1, 1}
        << QStringList{"1", "1", "1", "1"} << "0" << true << "" << QStringList{"1", "1", "1", "1"}
        << "0";
    // An empty count is not reported as an error. It is read as 0, so no lines come out, and the
    // field shows "0" afterwards.
    QTest::newRow("empty count reads 0 and shows 0")
        << QStringList{"a", "", "", ""} << QList<int>{1, 1, 1, 1}
        << QStringList{"1", "1", "1", "1"} << "" << true << "" << QStringList{"1", "1", "1", "1"}
        << "0";
    // The first column counts, so its empty step is read as 0, shown as "0", and the start 5
    // repeats on all three lines.
    QTest::newRow("empty step reads 0 and shows 0")
        << QStringList{"5", "", "", ""} << QList<int>{0, 1, 1, 1}
        << QStringList{"", "1", "1", "1"} << "3" << false << crlfLines({"5", "5", "5"})
        << QStringList{"0", "1", "1", "1"} << "3";
    // None of these step texts is a usable step within 0 to 2000, yet there is no error and no
    // change to them: the step of a repeating column is not looked at.
    QTest::newRow("repeat columns do not read their steps")
        << QStringList{"a", "", "", ""} << QList<int>{1, 1, 1, 1}
        << QStringList{"", "abc", "-", "9999"} << "2" << true << crlfLines({"a;", "a;"})
        << QStringList{"", "abc", "-", "9999"} << "2";
    // The field's limit is 2000, but generating does not enforce it again: a count of 2001 that
    // got into the field gives 2001 lines.
    QTest::newRow("count above the range from a bypassed paste")
        << QStringList{"", "", "", ""} << QList<int>{1, 1, 1, 1}
        << QStringList{"1", "1", "1", "1"} << "2001" << true
        << crlfLines(QStringList(2001, QStringLiteral(";"))) << QStringList{"1", "1", "1", "1"}
        << "2001";
    QTest::newRow("start -3 step 2")
        << QStringList{"-3", "", "", ""} << QList<int>{0, 1, 1, 1}
        << QStringList{"2", "1", "1", "1"} << "3" << false << crlfLines({"-3", "-1", "1"})
        << QStringList{"2", "1", "1", "1"} << "3";
    QTest::newRow("hex start")
        << QStringList{"$10", "", "", ""} << QList<int>{0, 1, 1, 1}
        << QStringList{"1", "1", "1", "1"} << "2" << false << crlfLines({"16", "17"})
        << QStringList{"1", "1", "1", "1"} << "2";
}

void IncrementWindowTest::generates()
{
    QFETCH(QStringList, columnTexts);
    QFETCH(QList<int>, items);
    QFETCH(QStringList, stepTexts);
    QFETCH(QString, countText);
    QFETCH(bool, semicolon);
    QFETCH(QString, output);
    QFETCH(QStringList, stepTextsAfter);
    QFETCH(QString, countTextAfter);
    // Text from before the run, so that an empty expected output proves the box was emptied and
    // not merely left alone.
    outputBox()->setPlainText(QStringLiteral("before"));
    for (std::size_t k = 0; k < 4; ++k) {
        texts()[k]->setText(columnTexts[qsizetype(k)]);
        modes()[k]->setItemIndex(items[qsizetype(k)]);
        steps()[k]->setText(stepTexts[qsizetype(k)]);
    }
    countField()->setText(countText);
    semicolonBox()->setChecked(semicolon);

    // Must exist before the click, since it gathers the errors reported while the click is
    // handled.
    ErrorReports errors;
    QTest::mouseClick(generateButton(), Qt::LeftButton);
    QCOMPARE(reportedMessages(errors), QStringList());
    // Compared through outputText(), because the expected text has CR LF breaks, whereas
    // toPlainText() of a Qt text box gives bare line feeds.
    QCOMPARE(w->outputText().text(), output);
    for (std::size_t k = 0; k < 4; ++k)
        QCOMPARE(steps()[k]->text(), stepTextsAfter[qsizetype(k)]);
    QCOMPARE(countField()->text(), countTextAfter);
}

// The step fields start empty, so "0" afterwards marks a column whose step was read. Columns are
// handled from left to right, the text of each before its step, and the run ends at the first text
// that is no integer.
void IncrementWindowTest::failedGenerationIsReportedAndKeepsTheOutput_data()
{
    QTest::addColumn<QStringList>("columnTexts");
    QTest::addColumn<QList<int>>("items");
    QTest::addColumn<QString>("countText");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QStringList>("stepTextsAfter");

    // An expected message is the title of the box, a bar and its text.
    const QString title = QStringLiteral("Snipperhold|");
    QTest::newRow("letter") << QStringList{"a", "", "", ""} << QList<int>{0, 1, 1, 1} << "3"
                            << QStringList{title + QStringLiteral("'a' は整数ではありません.")}
                            << "kept" << QStringList{"", "", "", ""};
    // Column 1 passes, so its step is read and becomes "0". Column 2 counts too, but its empty
    // text fails and its step stays empty.
    QTest::newRow("empty column text") << QStringList{"1", "", "", ""} << QList<int>{0, 0, 1, 1}
                                       << "3"
                                       << QStringList{title + QStringLiteral("'' は整数ではありません.")}
                                       << "kept" << QStringList{"0", "", "", ""};
    // "1" passes and its step turns to "0"; "b" fails before its own step is read; "c" and its
    // step are never reached.
    QTest::newRow("first failing column named, later fields unread")
        << QStringList{"1", "b", "c", ""} << QList<int>{0, 0, 0, 1} << "1"
        << QStringList{title + QStringLiteral("'b' は整数ではありません.")} << "kept"
        << QStringList{"0", "", "", ""};
    // With no line to build, the "a" that fails in the first row is neither converted nor
    // reported, and its step stays unread. The run succeeds with an empty result, so the old
    // output goes.
    QTest::newRow("count 0: no message, box emptied")
        << QStringList{"a", "", "", ""} << QList<int>{0, 1, 1, 1} << "0" << QStringList{} << ""
        << QStringList{"", "", "", ""};
}

void IncrementWindowTest::failedGenerationIsReportedAndKeepsTheOutput()
{
    QFETCH(QStringList, columnTexts);
    QFETCH(QList<int>, items);
    QFETCH(QString, countText);
    QFETCH(QStringList, messages);
    QFETCH(QString, output);
    QFETCH(QStringList, stepTextsAfter);
    // A failed run must leave this text in place; only the row with count 0 replaces it.
    outputBox()->setPlainText(QStringLiteral("kept"));
    for (std::size_t k = 0; k < 4; ++k) {
        texts()[k]->setText(columnTexts[qsizetype(k)]);
        modes()[k]->setItemIndex(items[qsizetype(k)]);
        // Empty step fields show whether the run read them.
        steps()[k]->setText(QString());
    }
    countField()->setText(countText);

    ErrorReports errors;
    // Called directly and not through the button, as the button's own path is covered by
    // generates().
    w->generate();
    QCOMPARE(reportedMessages(errors), messages);
    QCOMPARE(w->outputText().text(), output);
    for (std::size_t k = 0; k < 4; ++k)
        QCOMPARE(steps()[k]->text(), stepTextsAfter[qsizetype(k)]);
}

// typed goes in at the start of the box, in front of whatever was generated.
void IncrementWindowTest::copyPutsTheWholeBoxOnTheClipboard_data()
{
    QTest::addColumn<bool>("generate");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("copied");

    QTest::newRow("generated block with its final break") << true << "" << crlfLines({";"});
    // With its starting settings the window makes one line, ";" and a break. Typing "int " in
    // front gives "int ;\r\n", so the copy takes the box as it stands and not the last generated
    // result.
    QTest::newRow("edited after generating") << true << "int " << "int ;\r\n";
    // Nothing was generated, and the copy adds no line break of its own.
    QTest::newRow("typed only") << false << "abc" << "abc";
}

void IncrementWindowTest::copyPutsTheWholeBoxOnTheClipboard()
{
    QFETCH(bool, generate);
    QFETCH(QString, typed);
    QFETCH(QString, copied);
    // The key presses below need an active window with the focus in the box.
    showActive(*w);
    if (generate)
        w->generate();
    outputBox()->setFocus();
    // Puts the typed text before the generated line; the final break has to stay at the end.
    outputBox()->moveCursor(QTextCursor::Start);
    QTest::keyClicks(outputBox(), typed);
    // Part of the text selected: the copy still takes all of it.
    outputBox()->moveCursor(QTextCursor::Start);

    QTest::mouseClick(copyButton(), Qt::LeftButton);
    // The edit box holds single line ends inside, but the clipboard must get CR LF, as in the
    // expected "int ;\r\n".
    QCOMPARE(m_clipboard.content.text, copied);
    // One write to the clipboard the window was given, of the whole text.
    QCOMPARE(m_clipboard.written, QStringList{copied});
    // Copying leaves the whole text selected, although the cursor stood at the start with nothing
    // selected before the click.
    QCOMPARE(w->outputText().selLength(), w->outputText().textLength());
}

// Widgets need a QApplication, which this main creates before any test runs.
QTEST_MAIN(IncrementWindowTest)

#include "test_incrementwindow.moc"

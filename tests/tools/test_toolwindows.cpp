// The increment and indent windows driven through their widgets: starting
// state, geometry and anchors, Tab order, the handlers and their results.
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QtTest>

#include "controls/numberedit.h"
#include "controls/plaintextpane.h"
#include "errorboxwatch.h"
#include "history/programstate.h"
#include "support/fakeclipboard.h"
#include "tools/increment/incrementwindow.h"
#include "tools/indent/indentwindow.h"
#include "tools/radiogroup.h"

namespace {

// A clipboard that also notes whether the capture was suppressed while the
// program wrote to it.
class WatchedClipboard : public FakeClipboard {
public:
    // One entry per write, in order, so a test can check both how many writes there were and what
    // the flag was at each.
    QList<bool> suppressedAtWrite;

    // The flag has to be sampled inside the write: by the time a click handler returns it is down
    // again, and the tests check that separately.
    void writeText(const QString& text) override
    {
        suppressedAtWrite << captureSuppressed;
        FakeClipboard::writeText(text);
    }
};

// Puts a break after every line, the last one included, so {"a", "b"} gives "a\r\nb\r\n" and an
// empty list gives an empty string. That is the form the windows' results are compared in.
QString crlfLines(const QStringList& lines)
{
    QString text;
    for (const QString& line : lines)
        text += line + QStringLiteral("\r\n");
    return text;
}

// Searches all descendants by object name, not just direct children. A missing name ends the whole
// run through qFatal, because QVERIFY can't be used in a function that returns a value.
QWidget* child(QWidget& window, const QString& name)
{
    auto* widget = window.findChild<QWidget*>(name);
    if (!widget)
        qFatal("no control %s", qPrintable(name));
    return widget;
}

// The control that holds the focus, named by its window: a radio button is
// named by its group.
QString focusedControl()
{
    // Null unless the application has an active window with a focused widget, so callers show and
    // activate the window first.
    QWidget* focus = QApplication::focusWidget();
    if (!focus)
        return QStringLiteral("(none)");
    // The buttons of a group are told apart by item, not by object name, so the parent's name
    // stands for both. This relies on each radio button being a direct child of its group.
    if (qobject_cast<QRadioButton*>(focus))
        return focus->parentWidget()->objectName();
    return focus->objectName();
}

// The controls the focus stops on from `start`, pressing Tab `presses` times;
// successive stops in one radio group count once.
QStringList tabStops(QWidget& window, QWidget* start, int presses)
{
    // Needs an active window; without one the focus widget stays null and the list starts with
    // "(none)".
    start->setFocus(Qt::TabFocusReason);
    QStringList stops{focusedControl()};
    for (int i = 0; i < presses; ++i) {
        // The key goes to whatever holds the focus at that moment, as real typing would, and to
        // the window itself if nothing does.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &window,
                        Qt::Key_Tab);
        const QString now = focusedControl();
        // Compares with the last stop only, so a control reached again after others is listed
        // again. Presses that leave the focus where it is add nothing, which lets callers pass
        // more presses than there are stops.
        if (now != stops.last())
            stops << now;
    }
    return stops;
}

// Activation goes through the window system and may arrive late. Focus, Tab and typing tests
// depend on it, so this waits for it before returning.
void showActive(QWidget& window)
{
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
}

} // namespace

// Each test function, and each row of its data, runs between its own init and cleanup and so gets
// a new window. The fixture itself lives for the whole run, which is why init also resets what
// outlasts a window.
class IncrementWindowTest : public QObject {
    Q_OBJECT

private:
    // Declared before the window, which is given its address, so it is destroyed after the window.
    WatchedClipboard m_clipboard;
    std::unique_ptr<Tsub_f> w;

    // These three look the widgets up through w on each call, because a test may replace the
    // window. Index 0 to 3 stands for columns 1 to 4 in all of them.
    std::array<QLineEdit*, 4> texts() const { return {w->in1, w->in2, w->in3, w->in4}; }
    std::array<RadioGroup*, 4> modes() const { return {w->rg1, w->rg2, w->rg3, w->rg4}; }
    std::array<NumberEdit*, 4> steps() const { return {w->ne1, w->ne2, w->ne3, w->ne4}; }

private slots:
    void init();
    void cleanup();

    void startsFromItsSettingsOnEveryOpening();
    void controlsStandWhereDesigned_data();
    void controlsStandWhereDesigned();
    void modeGroupsEnableTheirStepFields_data();
    void modeGroupsEnableTheirStepFields();
    void tabSkipsColumnTextsAndDisabledFields_data();
    void tabSkipsColumnTextsAndDisabledFields();
    void tabInTheOutputBoxTypesATab();
    void generates_data();
    void generates();
    void failedGenerationIsReportedAndKeepsTheOutput_data();
    void failedGenerationIsReportedAndKeepsTheOutput();
    void copyPutsTheWholeBoxOnTheClipboard_data();
    void copyPutsTheWholeBoxOnTheClipboard();
};

// Program state and clipboard are reset before the window is built, so its constructor can't pick
// up anything from the row before.
void IncrementWindowTest::init()
{
    resetProgramState();
    m_clipboard.clear();
    m_clipboard.writes = 0;
    // The base class knows nothing of this list, so clear() leaves it alone. A leftover entry
    // would break the comparisons with exactly one write.
    m_clipboard.suppressedAtWrite.clear();
    w = std::make_unique<Tsub_f>(nullptr, &m_clipboard);
}

// Runs after a failed row too, so no window stays open to take the focus from the next one.
void IncrementWindowTest::cleanup()
{
    w.reset();
}

// Changes every kind of setting in one window and checks that a second one shows none of it. The
// long list of comparisons is the record of the window's starting state.
void IncrementWindowTest::startsFromItsSettingsOnEveryOpening()
{
    // Use the first window, then open a fresh one as the main window does.
    w->in1->setText(QStringLiteral("x"));
    w->in2->setText(QStringLiteral("5"));
    w->rg2->setItemIndex(0);
    w->nanko->setText(QStringLiteral("7"));
    w->semi->setChecked(false);
    // A full run as well as the edits, so anything a run stored outside the window would show up
    // in the next one.
    w->sakuseiClick();
    // The new window is constructed before the old one is destroyed, so for a moment both exist.
    w = std::make_unique<Tsub_f>(nullptr, &m_clipboard);

    QCOMPARE(w->windowTitle(), QStringLiteral("インクリメントウィンドウ"));
    QCOMPARE(w->size(), QSize(525, 362));
    QCOMPARE(w->s_edit->toPlainText(), QString());
    for (std::size_t k = 0; k < 4; ++k) {
        QCOMPARE(texts()[k]->text(), QString());
        // Focus by mouse only; this is what makes Tab pass over the column texts.
        QCOMPARE(texts()[k]->focusPolicy(), Qt::ClickFocus);
        QCOMPARE(modes()[k]->title(), QStringLiteral("設定%1").arg(k + 1));
        // Item 1, repeat unchanged, is the default, and the step field is disabled to match it.
        // Item 0 is the one that counts.
        QCOMPARE(modes()[k]->itemIndex(), 1);
        QCOMPARE(modes()[k]->item(0)->text(), QStringLiteral("インクリメントする"));
        QCOMPARE(modes()[k]->item(1)->text(), QStringLiteral("なにもしない"));
        QVERIFY(!steps()[k]->isEnabled());
        QCOMPARE(steps()[k]->text(), QStringLiteral("1"));
        QCOMPARE(steps()[k]->maxLength(), 6);
        // The bounds apply to what a user types. The generation rows show that setText can put
        // larger numbers in and that a run uses them.
        QCOMPARE(steps()[k]->maxValue(), 2000);
        QCOMPARE(steps()[k]->minValue(), 0);
    }
    QVERIFY(w->nanko->isEnabled());
    QCOMPARE(w->nanko->text(), QStringLiteral("1"));
    QCOMPARE(w->nanko->maxLength(), 7);
    QCOMPARE(w->nanko->maxValue(), 2000);
    QVERIFY(w->semi->isChecked());
    QCOMPARE(w->semi->text(), QStringLiteral("最後に ; を付ける"));
    QCOMPARE(w->sakusei->text(), QStringLiteral("作成"));
    QCOMPARE(w->Button1->text(), QStringLiteral("コピー"));
    QCOMPARE(w->Label1->text(), QStringLiteral("インクリメント"));
    QCOMPARE(w->Label2->text(), QStringLiteral("作成数"));
    QCOMPARE(w->s_edit->lineWrapMode(), QPlainTextEdit::NoWrap);
    QCOMPARE(w->s_edit->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    QCOMPARE(w->s_edit->horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    QCOMPARE(w->font().pixelSize(), 11);
}

// Pixel positions at the window's first size of 525 x 362. The last column says whether a control
// keeps its distance to the bottom edge when the window grows.
void IncrementWindowTest::controlsStandWhereDesigned_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("designed");
    QTest::addColumn<bool>("followsBottom");

    // The only row that stays put: the output box is anchored to the top, and everything below it
    // moves down.
    QTest::newRow("s_edit") << "s_edit" << QRect(2, 8, 511, 140) << false;
    QTest::newRow("in1") << "in1" << QRect(7, 166, 114, 20) << true;
    QTest::newRow("in4") << "in4" << QRect(389, 166, 121, 20) << true;
    QTest::newRow("rg1") << "rg1" << QRect(7, 199, 114, 65) << true;
    QTest::newRow("rg3") << "rg3" << QRect(262, 199, 121, 65) << true;
    QTest::newRow("ne1") << "ne1" << QRect(72, 271, 57, 20) << true;
    QTest::newRow("ne4") << "ne4" << QRect(456, 271, 57, 20) << true;
    QTest::newRow("nanko") << "nanko" << QRect(72, 303, 57, 20) << true;
    QTest::newRow("Button1") << "Button1" << QRect(424, 301, 89, 25) << true;
    QTest::newRow("sakusei") << "sakusei" << QRect(320, 301, 97, 25) << true;
    QTest::newRow("semi") << "semi" << QRect(184, 304, 113, 17) << true;
    QTest::newRow("Label1") << "Label1" << QRect(0, 279, 66, 12) << true;
    QTest::newRow("Label2") << "Label2" << QRect(32, 311, 36, 12) << true;
}

void IncrementWindowTest::controlsStandWhereDesigned()
{
    QFETCH(QString, name);
    QFETCH(QRect, designed);
    QFETCH(bool, followsBottom);
    QWidget* control = child(*w, name);
    // Checked before the window is shown, so the designed place must already hold after
    // construction.
    QCOMPARE(control->geometry(), designed);

    showActive(*w);
    // Growing both ways tells the anchors apart. The extra 40 pixels of width must change nothing,
    // while 100 of height move the lower controls: in1 goes from y 166 to 266 and keeps its x and
    // size.
    w->resize(w->width() + 40, w->height() + 100);
    // The window system may apply a resize later, so this polls until the size is there before the
    // control is compared.
    QTRY_COMPARE(w->size(), QSize(565, 462));
    QCOMPARE(control->geometry(), designed.translated(0, followsBottom ? 100 : 0));
}

void IncrementWindowTest::modeGroupsEnableTheirStepFields_data()
{
    QTest::addColumn<int>("column");
    // Rows are named from 1 as the columns are on screen, but carry the index from 0 that the
    // arrays use.
    for (int k = 0; k < 4; ++k)
        QTest::addRow("column %d", k + 1) << k;
}

void IncrementWindowTest::modeGroupsEnableTheirStepFields()
{
    QFETCH(int, column);
    showActive(*w);
    const std::size_t k = std::size_t(column);
    // Set while the field is still disabled; 7 differs from the default 1, so a reset by either
    // click would be noticed.
    steps()[k]->setText(QStringLiteral("7"));

    QTest::mouseClick(modes()[k]->item(0), Qt::LeftButton);
    QCOMPARE(modes()[k]->itemIndex(), 0);
    // All four fields are checked, so a group wired to the wrong column fails here as well as one
    // that does nothing.
    for (std::size_t other = 0; other < 4; ++other)
        QCOMPARE(steps()[other]->isEnabled(), other == k);

    QTest::mouseClick(modes()[k]->item(1), Qt::LeftButton);
    QCOMPARE(modes()[k]->itemIndex(), 1);
    QVERIFY(!steps()[k]->isEnabled());
    // Disabling the field must not touch its text: a user who switches back finds the step as it
    // was.
    QCOMPARE(steps()[k]->text(), QStringLiteral("7"));

    // The keyboard changes the choice too.
    modes()[k]->item(1)->setFocus();
    // An arrow key moves the check within an exclusive group, without a mouse click. The field has
    // to follow the change of choice, whatever caused it.
    QTest::keyClick(modes()[k]->item(1), Qt::Key_Up);
    QCOMPARE(modes()[k]->itemIndex(), 0);
    QVERIFY(steps()[k]->isEnabled());
}

void IncrementWindowTest::tabSkipsColumnTextsAndDisabledFields_data()
{
    // Indexes from 0 of the columns set to count, so {1} means column 2 and lets ne2 into the
    // expected stops.
    QTest::addColumn<QList<int>>("counting");
    QTest::addColumn<QStringList>("stops");

    const QStringList groups{"rg1", "rg2", "rg3", "rg4"};
    // Enabled step fields come between the last group and this tail; disabled ones drop out
    // without changing the order of the rest.
    const QStringList tail{"nanko", "Button1", "sakusei", "s_edit"};
    QTest::newRow("all repeat") << QList<int>{} << groups + tail;
    QTest::newRow("column 2 counts") << QList<int>{1} << groups + QStringList{"ne2"} + tail;
    QTest::newRow("columns 1 and 4 count")
        << QList<int>{0, 3} << groups + QStringList{"ne1", "ne4"} + tail;
}

void IncrementWindowTest::tabSkipsColumnTextsAndDisabledFields()
{
    QFETCH(QList<int>, counting);
    QFETCH(QStringList, stops);
    // Set from code before the window is shown, so these rows also need a change made by
    // setItemIndex to enable the step field.
    for (const int k : counting)
        modes()[std::size_t(k)]->setItemIndex(0);
    showActive(*w);
    // Enough presses to reach s_edit, where Tab stays.
    QCOMPARE(tabStops(*w, w->rg1->item(1), 20), stops);
}

// Tab is text in this box, so it must neither move the focus nor get lost. The Tab order test
// relies on this as its end point.
void IncrementWindowTest::tabInTheOutputBoxTypesATab()
{
    showActive(*w);
    w->s_edit->setFocus();
    QTest::keyClick(w->s_edit, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), w->s_edit);
    QCOMPARE(w->s_edit->toPlainText(), QStringLiteral("\t"));
}

// Items are 0 for a counting column and 1 for a repeated one. The two "after" columns hold the
// field texts once the run is over, which shows which fields it read: a text that is no number is
// rewritten as 0 when read.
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

    // Column 2 starts at 1 and adds 2 for each line, giving 1, 3, 5 behind the repeated "a". The
    // semicolon comes after the last column and before the break.
    QTest::newRow("worked example")
        << QStringList{"a", "1", "", ""} << QList<int>{1, 0, 1, 1}
        << QStringList{"1", "2", "1", "1"} << "3" << true << crlfLines({"a1;", "a3;", "a5;"})
        << QStringList{"1", "2", "1", "1"} << "3";
    // Two columns count independently: the index runs 0, 1, 2 by 1 while the value runs 10, 20, 30
    // by 10. The repeated texts keep their spaces.
    QTest::newRow("second worked example")
        << QStringList{"x[", "0", "] = ", "10"} << QList<int>{1, 0, 1, 0}
        << QStringList{"1", "1", "1", "10"} << "3" << true
        << crlfLines({"x[0] = 10;", "x[1] = 20;", "x[2] = 30;"})
        << QStringList{"1", "1", "1", "10"} << "3";
    QTest::newRow("count 0 empties the box")
        << QStringList{"a", "", "", ""} << QList<int>{1, 1, 1, 1}
        << QStringList{"1", "1", "1", "1"} << "0" << true << "" << QStringList{"1", "1", "1", "1"}
        << "0";
    // The count field is rewritten with the value it was read as, so an empty field shows what the
    // run used.
    QTest::newRow("empty count reads 0 and shows 0")
        << QStringList{"a", "", "", ""} << QList<int>{1, 1, 1, 1}
        << QStringList{"1", "1", "1", "1"} << "" << true << "" << QStringList{"1", "1", "1", "1"}
        << "0";
    // A step of 0 is valid: the column counts but stays at 5 on every line.
    QTest::newRow("empty step reads 0 and shows 0")
        << QStringList{"5", "", "", ""} << QList<int>{0, 1, 1, 1}
        << QStringList{"", "1", "1", "1"} << "3" << false << crlfLines({"5", "5", "5"})
        << QStringList{"0", "1", "1", "1"} << "3";
    // None of the four texts may change, neither the unreadable ones nor 9999, which is above the
    // field's range. A read would have turned the empty one into 0.
    QTest::newRow("repeat columns do not read their steps")
        << QStringList{"a", "", "", ""} << QList<int>{1, 1, 1, 1}
        << QStringList{"", "abc", "-", "9999"} << "2" << true << crlfLines({"a;", "a;"})
        << QStringList{"", "abc", "-", "9999"} << "2";
    // One more than the field's maximum of 2000 still gives 2001 lines. The field's range is not
    // applied again by the run, and empty columns leave just the semicolon on each line.
    QTest::newRow("count above the range from a bypassed paste")
        << QStringList{"", "", "", ""} << QList<int>{1, 1, 1, 1}
        << QStringList{"1", "1", "1", "1"} << "2001" << true
        << crlfLines(QStringList(2001, QStringLiteral(";"))) << QStringList{"1", "1", "1", "1"}
        << "2001";
    // Counting passes through zero: -3, -1, 1. The sign is written for negative values only.
    QTest::newRow("start -3 step 2")
        << QStringList{"-3", "", "", ""} << QList<int>{0, 1, 1, 1}
        << QStringList{"2", "1", "1", "1"} << "3" << false << crlfLines({"-3", "-1", "1"})
        << QStringList{"2", "1", "1", "1"} << "3";
    // A start with "$" is read as hexadecimal, so $10 is 16, but the results are written in
    // decimal: 16, 17.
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
    // Makes the rows with an empty result meaningful: a run that left the box alone would leave
    // "before" in it.
    w->s_edit->setPlainText(QStringLiteral("before"));
    for (std::size_t k = 0; k < 4; ++k) {
        texts()[k]->setText(columnTexts[qsizetype(k)]);
        modes()[k]->setItemIndex(items[qsizetype(k)]);
        // setText gets past the filter on typed input, which is how the rows put texts such as
        // "abc" or "-" into a number field.
        steps()[k]->setText(stepTexts[qsizetype(k)]);
    }
    w->nanko->setText(countText);
    w->semi->setChecked(semicolon);

    // In place before the click so that it covers the whole run; the empty list below means no
    // error box came up.
    ErrorBoxWatch errors;
    QTest::mouseClick(w->sakusei, Qt::LeftButton);
    QCOMPARE(errors.messages(), QStringList());
    // Read through s_editText, which gives breaks as CR LF. toPlainText on the same box would give
    // bare LF and match none of the rows with lines.
    QCOMPARE(w->s_editText().text(), output);
    for (std::size_t k = 0; k < 4; ++k)
        QCOMPARE(steps()[k]->text(), stepTextsAfter[qsizetype(k)]);
    QCOMPARE(w->nanko->text(), countTextAfter);
}

// The step texts tell how far a run got: each starts empty and becomes "0" once read. A column's
// own text is converted before its step is read, so a column that fails leaves its step empty.
void IncrementWindowTest::failedGenerationIsReportedAndKeepsTheOutput_data()
{
    QTest::addColumn<QStringList>("columnTexts");
    QTest::addColumn<QList<int>>("items");
    QTest::addColumn<QString>("countText");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QStringList>("stepTextsAfter");

    const QString title = QStringLiteral("Snipperhold|");
    QTest::newRow("letter") << QStringList{"a", "", "", ""} << QList<int>{0, 1, 1, 1} << "3"
                            << QStringList{title + QStringLiteral("'a' は整数ではありません.")}
                            << "kept" << QStringList{"", "", "", ""};
    // An empty text is fine in a repeated column but is no integer in a counting one. Column 1 had
    // already passed, so its step was read and shows 0.
    QTest::newRow("empty column text") << QStringList{"1", "", "", ""} << QList<int>{0, 0, 1, 1}
                                       << "3"
                                       << QStringList{title + QStringLiteral("'' は整数ではありません.")}
                                       << "kept" << QStringList{"0", "", "", ""};
    // The run stops at "b": column 1's step has been read, column 2's has not, and "c" in column 3
    // gets no message of its own.
    QTest::newRow("first failing column named, later fields unread")
        << QStringList{"1", "b", "c", ""} << QList<int>{0, 0, 0, 1} << "1"
        << QStringList{title + QStringLiteral("'b' は整数ではありません.")} << "kept"
        << QStringList{"0", "", "", ""};
    // With nothing to produce, the counting column's text is not converted, so "a" is no error
    // here. The run counts as a success and replaces the box's text with nothing.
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
    // A failed run must leave this text whole, so the result may only go into the box once every
    // column has been converted.
    w->s_edit->setPlainText(QStringLiteral("kept"));
    for (std::size_t k = 0; k < 4; ++k) {
        texts()[k]->setText(columnTexts[qsizetype(k)]);
        modes()[k]->setItemIndex(items[qsizetype(k)]);
        // Empty step fields show whether the run read them.
        steps()[k]->setText(QString());
    }
    w->nanko->setText(countText);

    ErrorBoxWatch errors;
    // Calls the handler directly instead of clicking; the button's own connection is covered by
    // the generation test.
    w->sakuseiClick();
    // Each message is the box's title, a bar and the text. The full list is compared, so a second
    // box for the same failure would fail the row.
    QCOMPARE(errors.messages(), messages);
    QCOMPARE(w->s_editText().text(), output);
    for (std::size_t k = 0; k < 4; ++k)
        QCOMPARE(steps()[k]->text(), stepTextsAfter[qsizetype(k)]);
}

void IncrementWindowTest::copyPutsTheWholeBoxOnTheClipboard_data()
{
    QTest::addColumn<bool>("generate");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("copied");

    QTest::newRow("generated block with its final break") << true << "" << crlfLines({";"});
    // Shows that the copy takes what the box holds now and not the last generated text: "int "
    // typed before ";" gives "int ;" with the break kept.
    QTest::newRow("edited after generating") << true << "int " << "int ;\r\n";
    QTest::newRow("typed only") << false << "abc" << "abc";
}

void IncrementWindowTest::copyPutsTheWholeBoxOnTheClipboard()
{
    QFETCH(bool, generate);
    QFETCH(QString, typed);
    QFETCH(QString, copied);
    showActive(*w);
    if (generate)
        w->sakuseiClick();
    w->s_edit->setFocus();
    // Puts the typed text in front of the generated block, where the edited row expects it.
    w->s_edit->moveCursor(QTextCursor::Start);
    QTest::keyClicks(w->s_edit, typed);
    // Part of the text selected: the copy still takes all of it.
    w->s_edit->moveCursor(QTextCursor::Start);

    QTest::mouseClick(w->Button1, Qt::LeftButton);
    QCOMPARE(m_clipboard.content.text, copied);
    // Exactly one write, made while capture was suppressed, so the program doesn't record its own
    // copy as something the user copied.
    QCOMPARE(m_clipboard.suppressedAtWrite, QList<bool>{true});
    // The suppression must end with the copy, or later copies would go unrecorded.
    QVERIFY(!captureSuppressed);
    // The copy leaves the entire text selected in the box, and the test holds that visible effect
    // fixed.
    QCOMPARE(w->s_editText().selLength(), w->s_editText().textLength());
}

// Built like the increment fixture, with a new window for each row. Here reads matter too, since
// this window can also paste.
class IndentWindowTest : public QObject {
    Q_OBJECT

private:
    WatchedClipboard m_clipboard;
    std::unique_ptr<Ts_f> w;

private slots:
    void init();
    void cleanup();

    void startsFromItsSettingsOnEveryOpening();
    void controlsStandWhereDesigned_data();
    void controlsStandWhereDesigned();
    void tabOrder();
    void pasteReplacesTheWholeMemo_data();
    void pasteReplacesTheWholeMemo();
    void strip_data();
    void strip();
    void indent_data();
    void indent();
    void emptyMemoLeavesTheDisplay();
    void oversizedIndentationIsReported();
    void copyTakesTheWholeMemo();
};

void IndentWindowTest::init()
{
    resetProgramState();
    m_clipboard.clear();
    // The counters belong to the fixture and would otherwise add up over the rows; the paste test
    // expects no writes at all.
    m_clipboard.reads = 0;
    m_clipboard.writes = 0;
    m_clipboard.suppressedAtWrite.clear();
    w = std::make_unique<Ts_f>(nullptr, &m_clipboard);
}

void IndentWindowTest::cleanup()
{
    w.reset();
}

void IndentWindowTest::startsFromItsSettingsOnEveryOpening()
{
    w->memo->setPlainText(QStringLiteral("{\nx"));
    w->radiog->setItemIndex(1);
    w->sounyu->setText(QStringLiteral("4"));
    // Runs the insertion with spaces, a width of 4 and an open brace, so choice, count and depth
    // have all left their defaults before the second window opens.
    w->Button3Click();
    w = std::make_unique<Ts_f>(nullptr, &m_clipboard);

    QCOMPARE(w->windowTitle(), QStringLiteral("インデントあわせウィンドウ"));
    // Compared before the window is shown, since a window manager may move it afterwards.
    QCOMPARE(w->pos(), QPoint(344, 132));
    QCOMPARE(w->size(), QSize(292, 447));
    QCOMPARE(w->memo->toPlainText(), QString());
    QCOMPARE(w->sinko->text(), QString());
    QCOMPARE(w->radiog->title(), QStringLiteral("挿入する文字"));
    QCOMPARE(w->radiog->item(0)->text(), QStringLiteral("タブ"));
    QCOMPARE(w->radiog->item(1)->text(), QStringLiteral("スペース"));
    QCOMPARE(w->radiog->itemIndex(), 0);
    QCOMPARE(w->sounyu->text(), QStringLiteral("1"));
    QCOMPARE(w->syoki->text(), QStringLiteral("0"));
    // Both fields share these limits. They hold for typing only, as the rows with 300 and
    // 2147483647 in sounyu show.
    for (NumberEdit* field : {w->sounyu, w->syoki}) {
        QCOMPARE(field->maxLength(), 12);
        QCOMPARE(field->maxValue(), 200);
        QCOMPARE(field->minValue(), 0);
    }
    QCOMPARE(w->Button1->text(), QStringLiteral("貼りつけ"));
    QCOMPARE(w->Button2->text(), QStringLiteral("スペース・タブの削除"));
    QCOMPARE(w->Button3->text(), QStringLiteral("スペース・タブの挿入"));
    QCOMPARE(w->Button4->text(), QStringLiteral("コピー"));
    QCOMPARE(w->Label1->text(), QStringLiteral("現在実行中の文字"));
    QCOMPARE(w->Label2->text(), QStringLiteral("挿入数"));
    QCOMPARE(w->Label3->text(), QStringLiteral("初期数"));
    QCOMPARE(w->memo->lineWrapMode(), QPlainTextEdit::NoWrap);
    QCOMPARE(w->memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(w->memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
}

// Two full rectangles per control instead of a flag, because here some controls stretch: memo
// grows from 284 x 209 to 314 x 309, radiog moves down and widens from 265 to 295, and the rest
// only move down by 100.
void IndentWindowTest::controlsStandWhereDesigned_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("designed");
    // Where it stands after the window grew by 30 x 100.
    QTest::addColumn<QRect>("grown");

    QTest::newRow("memo stretches") << "memo" << QRect(0, 8, 284, 209) << QRect(0, 8, 314, 309);
    QTest::newRow("radiog widens") << "radiog" << QRect(9, 232, 265, 49)
                                   << QRect(9, 332, 295, 49);
    QTest::newRow("Button1") << "Button1" << QRect(8, 366, 73, 25) << QRect(8, 466, 73, 25);
    QTest::newRow("Button2") << "Button2" << QRect(88, 366, 113, 25) << QRect(88, 466, 113, 25);
    QTest::newRow("Button3") << "Button3" << QRect(88, 392, 113, 25) << QRect(88, 492, 113, 25);
    QTest::newRow("Button4") << "Button4" << QRect(208, 366, 73, 25) << QRect(208, 466, 73, 25);
    QTest::newRow("sinko") << "sinko" << QRect(48, 342, 217, 19) << QRect(48, 442, 217, 19);
    QTest::newRow("sounyu") << "sounyu" << QRect(56, 296, 33, 20) << QRect(56, 396, 33, 20);
    QTest::newRow("syoki") << "syoki" << QRect(176, 296, 33, 20) << QRect(176, 396, 33, 20);
    QTest::newRow("Label1") << "Label1" << QRect(8, 326, 96, 12) << QRect(8, 426, 96, 12);
    QTest::newRow("Label2") << "Label2" << QRect(8, 304, 36, 12) << QRect(8, 404, 36, 12);
    QTest::newRow("Label3") << "Label3" << QRect(128, 304, 36, 12) << QRect(128, 404, 36, 12);
}

void IndentWindowTest::controlsStandWhereDesigned()
{
    QFETCH(QString, name);
    QFETCH(QRect, designed);
    QFETCH(QRect, grown);
    QWidget* control = child(*w, name);
    QCOMPARE(control->geometry(), designed);
    showActive(*w);
    w->resize(w->width() + 30, w->height() + 100);
    // Waits for the size to arrive; comparing earlier could still find the old layout.
    QTRY_COMPARE(w->size(), QSize(322, 547));
    QCOMPARE(control->geometry(), grown);
}

// Nine stops from eight presses: each press has to reach a new control, and the radio group takes
// a single one. memo must come last, because Tab no longer leaves it.
void IndentWindowTest::tabOrder()
{
    showActive(*w);
    QCOMPARE(tabStops(*w, w->Button1, 8),
             (QStringList{"Button1", "Button2", "sinko", "Button3", "radiog", "sounyu", "syoki",
                          "Button4", "memo"}));
    // In memo Tab types a tab.
    QTest::keyClick(w->memo, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), w->memo);
    QCOMPARE(w->memo->toPlainText(), QStringLiteral("\t"));
}

void IndentWindowTest::pasteReplacesTheWholeMemo_data()
{
    QTest::addColumn<bool>("hasText");
    QTest::addColumn<QString>("clipboardText");
    QTest::addColumn<QString>("memoAfter");

    // The memo's text is read back with CR LF, so a clipboard text with bare LF comes back with
    // two characters for each break, and one that has CR LF already isn't doubled.
    QTest::newRow("text") << true << "new\r\ntext" << "new\r\ntext";
    QTest::newRow("LF breaks become CR LF") << true << "a\nb\n" << "a\r\nb\r\n";
    // Pasting without text on the clipboard is no empty operation: the old text is removed.
    QTest::newRow("no text on the clipboard") << false << "" << "";
}

void IndentWindowTest::pasteReplacesTheWholeMemo()
{
    QFETCH(bool, hasText);
    QFETCH(QString, clipboardText);
    QFETCH(QString, memoAfter);
    w->memo->setPlainText(QStringLiteral("old text\nsecond line"));
    // Puts the caret inside the old text. A paste at the caret would keep parts of it, while this
    // one must replace all.
    w->memoText().setSelStart(5);
    m_clipboard.content = {true, hasText, clipboardText, false};

    QTest::mouseClick(w->Button1, Qt::LeftButton);
    QCOMPARE(w->memoText().text(), memoAfter);
    // Pasting only reads; a write here would change the user's clipboard.
    QCOMPARE(m_clipboard.writes, 0);
}

// Stripping removes leading spaces and tabs in any mixture and writes a break after each line,
// even if the last one had none. "shown" is what sinko holds at the end: the last line handled.
void IndentWindowTest::strip_data()
{
    QTest::addColumn<QString>("memo");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("shown");

    QTest::newRow("one line without a break") << " \t x" << "x\r\n" << "x";
    QTest::newRow("several lines") << "  a\n\t\tb {\n   }" << crlfLines({"a", "b {", "}"}) << "}";
    // A line of two spaces becomes an empty line and is not dropped. It is also the last line
    // handled, so sinko ends up empty.
    QTest::newRow("blank last line") << "a\r\n  \r\n" << crlfLines({"a", ""}) << "";
}

void IndentWindowTest::strip()
{
    QFETCH(QString, memo);
    QFETCH(QString, result);
    QFETCH(QString, shown);
    w->memo->setPlainText(memo);
    // Without a text to overwrite, the blank row couldn't tell an emptied display from one never
    // touched.
    w->sinko->setText(QStringLiteral("earlier"));
    QTest::mouseClick(w->Button2, Qt::LeftButton);
    QCOMPARE(w->memoText().text(), result);
    QCOMPARE(w->sinko->text(), shown);
}

// Item 0 inserts tabs and item 1 spaces. sounyu is the count for one level and syoki the level to
// start at. A brace that opens deepens the lines after it, while one that closes already lowers
// its own line.
void IndentWindowTest::indent_data()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("sounyuText");
    QTest::addColumn<QString>("syokiText");
    QTest::addColumn<QString>("memo");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("sounyuAfter");
    QTest::addColumn<QString>("syokiAfter");

    const QString example = crlfLines({"int f()", "{", "if (x) {", "y();", "}", "}"});
    // From level 0 the first two lines stay at the margin, "if" gets one tab, "y();" two, and each
    // closing brace returns to the level of the line that opened it.
    QTest::newRow("tab, 1, from 0") << 0 << "1" << "0" << example
                                    << crlfLines({"int f()", "{", "\tif (x) {", "\t\ty();", "\t}",
                                                  "}"})
                                    << "1" << "0";
    // Everything starts one level in. "y();" stands at level 1 + 2 = 3 and gets 3 x 4 = 12 spaces.
    QTest::newRow("space, 4, from 1")
        << 1 << "4" << "1" << example
        << crlfLines({"    int f()", "    {", "        if (x) {", "            y();", "        }",
                      "    }"})
        << "4" << "1";
    QTest::newRow("emptied syoki starts at 0 and shows 0")
        << 0 << "1" << "" << crlfLines({"{", "a", "}"}) << crlfLines({"{", "\ta", "}"}) << "1"
        << "0";
    // sounyu is read only when a line needs indentation. Neither line here is above level 0, so
    // "abc" stays in the field.
    QTest::newRow("bad sounyu unread without indented lines")
        << 0 << "abc" << "0" << crlfLines({"a", "}"}) << crlfLines({"a", "}"}) << "abc" << "0";
    // "a" is at level 1, so the field is read, counts as 0 and shows 0. With nothing to insert,
    // that line keeps its own two spaces, while the closing brace at level 0 loses them.
    QTest::newRow("bad sounyu read as 0 when a line is indented")
        << 0 << "abc" << "0" << crlfLines({"{", "  a", "  }"}) << crlfLines({"{", "  a", "}"})
        << "0" << "0";
    // The field's maximum of 200 isn't applied again: one level of 300 gives 300 spaces. The
    // missing final break is added here too.
    QTest::newRow("sounyu above its range from a bypassed paste")
        << 1 << "300" << "1" << "a" << QStringLiteral("%1a\r\n").arg(QString(300, u' ')) << "300"
        << "1";
}

void IndentWindowTest::indent()
{
    QFETCH(int, item);
    QFETCH(QString, sounyuText);
    QFETCH(QString, syokiText);
    QFETCH(QString, memo);
    QFETCH(QString, result);
    QFETCH(QString, sounyuAfter);
    QFETCH(QString, syokiAfter);
    w->radiog->setItemIndex(item);
    w->sounyu->setText(sounyuText);
    w->syoki->setText(syokiText);
    w->memo->setPlainText(memo);

    ErrorBoxWatch errors;
    QTest::mouseClick(w->Button3, Qt::LeftButton);
    // Even the unreadable counts are no error for this window; they are read as 0 without a
    // message.
    QCOMPARE(errors.messages(), QStringList());
    QCOMPARE(w->memoText().text(), result);
    QCOMPARE(w->sounyu->text(), sounyuAfter);
    QCOMPARE(w->syoki->text(), syokiAfter);
    // sinko ends on the last result line, without its break.
    QCOMPARE(w->sinko->text(), result.chopped(2).split(QStringLiteral("\r\n")).last());
}

// With no lines there is nothing to show, so neither button may touch sinko. Compare the blank
// last line in the strip rows, which does empty it.
void IndentWindowTest::emptyMemoLeavesTheDisplay()
{
    w->sinko->setText(QStringLiteral("earlier"));
    QTest::mouseClick(w->Button2, Qt::LeftButton);
    QTest::mouseClick(w->Button3, Qt::LeftButton);
    QCOMPARE(w->memoText().text(), QString());
    QCOMPARE(w->sinko->text(), QStringLiteral("earlier"));
}

void IndentWindowTest::oversizedIndentationIsReported()
{
    // A count far beyond the field's range, put there past its filter, would
    // need a text longer than a text control holds.
    w->memo->setPlainText(QStringLiteral("{\na\nb"));
    // The level after "{" is 1, so the line "a" alone would need 2147483647 characters in front of
    // it.
    w->sounyu->setText(QStringLiteral("2147483647"));
    ErrorBoxWatch errors;
    w->Button3Click();
    // One message for the whole run, not one for each line that can't be indented: "b" is at the
    // same level as "a".
    QCOMPARE(errors.messages().size(), 1);
    QVERIFY(errors.messages().first().startsWith(QStringLiteral("Snipperhold|")));
    // The failed run leaves the memo as it was. Even the last line still has no break, which a
    // finished run would have added.
    QCOMPARE(w->memoText().text(), QStringLiteral("{\r\na\r\nb"));
}

void IndentWindowTest::copyTakesTheWholeMemo()
{
    w->memo->setPlainText(QStringLiteral("a\nb\n"));
    // Selects a part first, so a copy of the selection alone would give a shorter text than the
    // one expected.
    w->memoText().setSelStart(1);
    w->memoText().setSelLength(2);
    QTest::mouseClick(w->Button4, Qt::LeftButton);
    QCOMPARE(m_clipboard.content.text, QStringLiteral("a\r\nb\r\n"));
    QCOMPARE(m_clipboard.suppressedAtWrite, QList<bool>{true});
    QVERIFY(!captureSuppressed);
    // As in the increment window, the whole text ends up selected.
    QCOMPARE(w->memoText().selLength(), w->memoText().textLength());
}

namespace {

// Returns the common base class, so the layout tests can treat both windows alike. Any kind other
// than "increment" gives the indent window. The clipboard isn't owned and has to outlive the
// result.
std::unique_ptr<QDialog> makeToolWindow(const QString& kind, ClipboardAccess* clipboard)
{
    if (kind == QLatin1String("increment"))
        return std::make_unique<Tsub_f>(nullptr, clipboard);
    return std::make_unique<Ts_f>(nullptr, clipboard);
}

// Group name and caption for a radio button, such as "radiog/" and its text, so a reported fault
// tells which item of the group it concerns.
QString controlName(const QWidget& control)
{
    if (qobject_cast<const QRadioButton*>(&control))
        return control.parentWidget()->objectName() + QLatin1Char('/')
            + static_cast<const QRadioButton&>(control).text();
    return control.objectName();
}

// The room the style leaves for a control's caption, and the caption.
struct CaptionRoom {
    // Both in the control's own terms: the rectangle is in its coordinates, so only width and
    // height are compared with the text.
    QString caption;
    QRect room;
};

// Also serves captionFaults as the test for whether a widget carries a caption at all: text
// fields, scroll bars and the like give nullopt.
std::optional<CaptionRoom> captionRoom(const QWidget& control)
{
    QStyle* style = control.style();
    // The style calculates from an option, not from the widget, so size, state and font metrics
    // are copied from the control first.
    auto buttonOption = [&control](const QAbstractButton& button) {
        QStyleOptionButton option;
        option.initFrom(&control);
        option.text = button.text();
        return option;
    };
    if (const auto* radio = qobject_cast<const QRadioButton*>(&control)) {
        const QStyleOptionButton option = buttonOption(*radio);
        return CaptionRoom{radio->text(),
                           style->subElementRect(QStyle::SE_RadioButtonContents, &option, radio)};
    }
    if (const auto* box = qobject_cast<const QCheckBox*>(&control)) {
        const QStyleOptionButton option = buttonOption(*box);
        return CaptionRoom{box->text(),
                           style->subElementRect(QStyle::SE_CheckBoxContents, &option, box)};
    }
    if (const auto* button = qobject_cast<const QPushButton*>(&control)) {
        const QStyleOptionButton option = buttonOption(*button);
        return CaptionRoom{button->text(),
                           style->subElementRect(QStyle::SE_PushButtonContents, &option, button)};
    }
    // A label draws its text straight into its contents, so no style element has to be asked.
    if (const auto* label = qobject_cast<const QLabel*>(&control))
        return CaptionRoom{label->text(), label->contentsRect()};
    if (const auto* group = qobject_cast<const QGroupBox*>(&control)) {
        QStyleOptionGroupBox option;
        option.initFrom(group);
        option.text = group->title();
        // The style needs to know that the group has a frame and a title before it can place the
        // title.
        option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        // The style sizes the title's rectangle to the title; what limits it
        // is the group's right edge.
        QRect title = style->subControlRect(QStyle::CC_GroupBox, &option,
                                            QStyle::SC_GroupBoxLabel, group);
        // Moves the right edge only and keeps the title's left. In a group 114 wide the last pixel
        // is 113, so a title starting at 8 would have 113 - 8 + 1 = 106 pixels.
        title.setRight(group->rect().right());
        return CaptionRoom{group->title(), title};
    }
    return std::nullopt;
}

// What a user would see cut or overlapping in `window`: captions wider or
// taller than the room their control leaves them, radio indicators cut, and
// controls that overlap a sibling.
QStringList captionFaults(QWidget& window)
{
    QStringList faults;
    const QList<QWidget*> controls = window.findChildren<QWidget*>();
    for (QWidget* control : controls) {
        const std::optional<CaptionRoom> room = captionRoom(*control);
        // Controls without a caption are skipped for all checks below, not just for the text size.
        if (!room || room->caption.isEmpty())
            continue;
        const QFontMetrics metrics(control->font());
        const int width = metrics.horizontalAdvance(room->caption);
        // A caption that fills its room exactly still fits. The height is that of the font, not of
        // the particular letters.
        if (width > room->room.width() || metrics.height() > room->room.height())
            faults << QStringLiteral("%1: caption %2x%3 in %4x%5")
                          .arg(controlName(*control))
                          .arg(width)
                          .arg(metrics.height())
                          .arg(room->room.width())
                          .arg(room->room.height());
        if (qobject_cast<QRadioButton*>(control)) {
            // The indicator's size comes from the style and not from the control, so a low control
            // cuts it even when its caption fits.
            const int indicator =
                control->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorHeight, nullptr, control);
            if (control->height() < indicator)
                faults << QStringLiteral("%1: indicator %2 high in %3")
                              .arg(controlName(*control))
                              .arg(indicator)
                              .arg(control->height());
        }
        // A control's geometry is in its parent's coordinates, as is the parent's rect(), so the
        // two compare directly. The parent is there because only descendants are listed.
        if (!control->parentWidget()->rect().contains(control->geometry()))
            faults << QStringLiteral("%1: outside its parent").arg(controlName(*control));
        // Only siblings share coordinates, so only they are compared. The pointer comparison lets
        // each pair through once, not once from either side. Touching isn't overlapping: Button2
        // of the indent window covers y 366 to 390 and Button3 starts at 392.
        for (QWidget* other : controls)
            if (other != control && other->parentWidget() == control->parentWidget()
                && captionRoom(*other) && other < control
                && other->geometry().intersects(control->geometry()))
                faults << QStringLiteral("%1 overlaps %2")
                              .arg(controlName(*control), controlName(*other));
    }
    return faults;
}

} // namespace

// What both tool windows show: every caption whole in the window font, and
// output boxes that scroll when their text is longer than they are.
class ToolWindowLayoutTest : public QObject {
    Q_OBJECT

private slots:
    void everyCaptionFits_data();
    void everyCaptionFits();
    void outputBoxesScroll_data();
    void outputBoxesScroll();
};

// The kinds are the names makeToolWindow takes.
void ToolWindowLayoutTest::everyCaptionFits_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("increment window") << "increment";
    QTest::newRow("indent window") << "indent";
}

void ToolWindowLayoutTest::everyCaptionFits()
{
    QFETCH(QString, kind);
    // Declared before the window so that it is destroyed after it.
    FakeClipboard clipboard;
    const std::unique_ptr<QDialog> window = makeToolWindow(kind, &clipboard);
    // Measured only once shown, when the style and font that really apply are in place.
    showActive(*window);
    // The Japanese font the window asked for, not a fallback without kana.
    QVERIFY2(QFontInfo(window->font()).family().contains(QLatin1String("IPA")),
             qPrintable(QFontInfo(window->font()).family()));
    const QStringList faults = captionFaults(*window);
    // All faults go into the failure message together.
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1String("; "))));
}

// The boxes are found by object name and as plain text edits, the type both windows use for them.
void ToolWindowLayoutTest::outputBoxesScroll_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("box");
    QTest::newRow("increment s_edit") << "increment" << "s_edit";
    QTest::newRow("indent memo") << "indent" << "memo";
}

void ToolWindowLayoutTest::outputBoxesScroll()
{
    QFETCH(QString, kind);
    QFETCH(QString, box);
    FakeClipboard clipboard;
    const std::unique_ptr<QDialog> window = makeToolWindow(kind, &clipboard);
    auto* output = window->findChild<QPlainTextEdit*>(box);
    QVERIFY(output);
    showActive(*window);
    QStringList lines;
    // 31 lines are more than either box shows: at only 7 pixels each they take 217, against
    // designed heights of 140 for s_edit and 209 for memo.
    for (int i = 0; i < 31; ++i)
        lines << QStringLiteral("x[%1] = %2;").arg(i).arg(i * 10);
    output->setPlainText(lines.join(QLatin1Char('\n')));
    // Scroll bars appear once the new layout has been processed, so this polls.
    QTRY_VERIFY(output->verticalScrollBar()->isVisible());
    // memo shows its bars at all times, so being visible proves little there; a maximum above 0
    // means there is text to scroll to.
    QVERIFY(output->verticalScrollBar()->maximum() > 0);
    // A line wider than the box: the box scrolls sideways too.
    output->setPlainText(QString(200, QLatin1Char('w')));
    // Neither box wraps lines, so 200 letters in one line must run past the right edge, 511 pixels
    // wide in s_edit and 284 in memo.
    QTRY_VERIFY(output->horizontalScrollBar()->isVisible());
}

int main(int argc, char** argv)
{
    // Has to exist before any widget is built and outlive them all.
    QApplication app(argc, argv);
    // Set once for the whole process, before any number field exists, so the hook does nothing in
    // all three runs.
    NumberEdit::beepHook = [] {};
    // qExec returns the number of failed tests, so the sum makes the exit code: 0 only if all
    // three runs passed. Each run gets the same command line.
    int failures = 0;
    {
        // The block destroys each fixture, with its window and clipboard, before the next one is
        // built.
        IncrementWindowTest increment;
        failures += QTest::qExec(&increment, argc, argv);
    }
    {
        IndentWindowTest indent;
        failures += QTest::qExec(&indent, argc, argv);
    }
    {
        ToolWindowLayoutTest layout;
        failures += QTest::qExec(&layout, argc, argv);
    }
    return failures;
}

#include "test_toolwindows.moc"

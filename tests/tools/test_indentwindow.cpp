// The indent window driven through its controls: starting state, geometry and
// anchors, Tab order, pasting, stripping, indenting and copying.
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
#include "tools/indent/indentwindow.h"
#include "tools/radiogroup.h"
#include "toolwindowtesting.h"

// Each test fills the controls of a new window, clicks a button or calls the window's method, and
// then reads the controls and the recording clipboard. Qt Test calls init() and cleanup() around
// every data row as well as every plain test, so no row sees what an earlier one typed.
class IndentWindowTest : public QObject {
    Q_OBJECT

private:
    // Declared before the window that is given its address, so that it is destroyed after it.
    RecordingClipboard m_clipboard;
    std::unique_ptr<IndentWindow> w;

    // Controls are looked up by object name at each call and not kept, so the accessors stay right
    // after a test replaces w with a new window.
    template <class T>
    T* control(const QString& name) const
    {
        return child<T>(w.get(), name);
    }
    QPlainTextEdit* codeBox() const { return control<QPlainTextEdit>("codeBox"); }
    QLineEdit* currentLineField() const { return control<QLineEdit>("currentLineField"); }
    RadioGroup* characterGroup() const { return control<RadioGroup>("indentCharacterGroup"); }
    NumberEdit* perLevelField() const { return control<NumberEdit>("perLevelField"); }
    NumberEdit* initialDepthField() const { return control<NumberEdit>("initialDepthField"); }
    QPushButton* pasteButton() const { return control<QPushButton>("pasteButton"); }
    QPushButton* stripButton() const { return control<QPushButton>("stripButton"); }
    QPushButton* indentButton() const { return control<QPushButton>("indentButton"); }
    QPushButton* copyButton() const { return control<QPushButton>("copyButton"); }

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void startsFromItsSettingsOnEveryOpening();
    void controlsStandWhereDesigned_data();
    void controlsStandWhereDesigned();
    void pasteReplacesTheWholeCodeBox_data();
    void pasteReplacesTheWholeCodeBox();
    void strip_data();
    void strip();
    void indent_data();
    void indent();
    void emptyCodeBoxLeavesTheDisplay();
    void oversizedIndentationIsReported();
    void copyTakesTheWholeCodeBox();
};

void IndentWindowTest::initTestCase()
{
    // The hook is static and serves every NumberEdit in the program; an empty one keeps the tests
    // silent when a field would beep.
    NumberEdit::beepHook = [] {};
}

void IndentWindowTest::init()
{
    // The clipboard outlives the single rows, so its content, counts and list of written texts are
    // all reset before the new window can use it.
    m_clipboard.clear();
    m_clipboard.reads = 0;
    m_clipboard.writes = 0;
    m_clipboard.written.clear();
    w = std::make_unique<IndentWindow>(nullptr, &m_clipboard);
}

void IndentWindowTest::cleanup()
{
    w.reset();
}

// Changes and uses one window, then opens another and checks that nothing was carried over.
void IndentWindowTest::startsFromItsSettingsOnEveryOpening()
{
    codeBox()->setPlainText(QStringLiteral("{\nx"));
    characterGroup()->setItemIndex(1);
    perLevelField()->setText(QStringLiteral("4"));
    // With "x" at depth 1 this run reads the per-level field and fills the current-line field, so
    // there is a state that could leak into the next window.
    w->indentByBraces();
    // The new window is built before the assignment destroys the old one, so for a moment both
    // exist.
    w = std::make_unique<IndentWindow>(nullptr, &m_clipboard);

    QCOMPARE(w->windowTitle(), QStringLiteral("インデントあわせウィンドウ"));
    // The window has not been shown yet, so position and size are what its constructor set, not
    // what a window manager made of them.
    QCOMPARE(w->pos(), QPoint(344, 132));
    QCOMPARE(w->size(), QSize(292, 447));
    QCOMPARE(codeBox()->toPlainText(), QString());
    QCOMPARE(currentLineField()->text(), QString());
    QCOMPARE(characterGroup()->title(), QStringLiteral("挿入する文字"));
    // Item 0 is the tab and item 1 the space; the item column of indent_data() uses these numbers.
    QCOMPARE(characterGroup()->item(0)->text(), QStringLiteral("タブ"));
    QCOMPARE(characterGroup()->item(1)->text(), QStringLiteral("スペース"));
    QCOMPARE(characterGroup()->itemIndex(), 0);
    QCOMPARE(perLevelField()->text(), QStringLiteral("1"));
    QCOMPARE(initialDepthField()->text(), QStringLiteral("0"));
    for (NumberEdit* field : {perLevelField(), initialDepthField()}) {
        // The limits do not hold for text set from code: indent_data() puts 300 into the per-level
        // field and it is used as it stands.
        QCOMPARE(field->maxLength(), 12);
        QCOMPARE(field->maxValue(), 200);
        QCOMPARE(field->minValue(), 0);
    }
    QCOMPARE(pasteButton()->text(), QStringLiteral("貼りつけ"));
    QCOMPARE(stripButton()->text(), QStringLiteral("スペース・タブの削除"));
    QCOMPARE(indentButton()->text(), QStringLiteral("スペース・タブの挿入"));
    QCOMPARE(copyButton()->text(), QStringLiteral("コピー"));
    QCOMPARE(control<QLabel>("currentLineLabel")->text(), QStringLiteral("現在実行中の文字"));
    QCOMPARE(control<QLabel>("perLevelLabel")->text(), QStringLiteral("挿入数"));
    QCOMPARE(control<QLabel>("initialDepthLabel")->text(), QStringLiteral("初期数"));
    QCOMPARE(codeBox()->lineWrapMode(), QPlainTextEdit::NoWrap);
    QCOMPARE(codeBox()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(codeBox()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
}

void IndentWindowTest::controlsStandWhereDesigned_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("designed");
    // Where it stands after the window grew by 30 x 100.
    QTest::addColumn<QRect>("grown");

    // Both rectangles are written out instead of computing the second, so each row states its own
    // anchoring: the code box goes from 284 x 209 to 314 x 309, while the paste button keeps its
    // size and only moves from y 366 to 466.
    struct Placement {
        const char* name;
        QRect designed;
        QRect grown;
    };
    const Placement placements[]{
        // The code box stretches, the character group widens, the rest moves
        // down with the bottom edge.
        {"codeBox", {0, 8, 284, 209}, {0, 8, 314, 309}},
        {"indentCharacterGroup", {9, 232, 265, 49}, {9, 332, 295, 49}},
        {"pasteButton", {8, 366, 73, 25}, {8, 466, 73, 25}},
        {"stripButton", {88, 366, 113, 25}, {88, 466, 113, 25}},
        {"indentButton", {88, 392, 113, 25}, {88, 492, 113, 25}},
        {"copyButton", {208, 366, 73, 25}, {208, 466, 73, 25}},
        {"currentLineField", {48, 342, 217, 19}, {48, 442, 217, 19}},
        {"perLevelField", {56, 296, 33, 20}, {56, 396, 33, 20}},
        {"initialDepthField", {176, 296, 33, 20}, {176, 396, 33, 20}},
        {"currentLineLabel", {8, 326, 96, 12}, {8, 426, 96, 12}},
        {"perLevelLabel", {8, 304, 36, 12}, {8, 404, 36, 12}},
        {"initialDepthLabel", {128, 304, 36, 12}, {128, 404, 36, 12}},
    };
    for (const Placement& placement : placements)
        QTest::newRow(placement.name)
            << QString::fromLatin1(placement.name) << placement.designed << placement.grown;
}

void IndentWindowTest::controlsStandWhereDesigned()
{
    QFETCH(QString, name);
    QFETCH(QRect, designed);
    QFETCH(QRect, grown);
    // Fetched as a plain QWidget, since the rows name controls of different types and only the
    // geometry matters.
    QWidget* placed = control<QWidget>(name);
    QCOMPARE(placed->geometry(), designed);
    // The window must be visible before it is resized, because Qt holds back the resize event of a
    // hidden widget.
    showActive(*w);
    w->resize(w->width() + 30, w->height() + 100);
    // The window system may apply the new size later, so this waits for 292 + 30 by 447 + 100
    // before the control is checked.
    QTRY_COMPARE(w->size(), QSize(322, 547));
    QCOMPARE(placed->geometry(), grown);
}

void IndentWindowTest::pasteReplacesTheWholeCodeBox_data()
{
    QTest::addColumn<bool>("hasText");
    QTest::addColumn<QString>("clipboardText");
    QTest::addColumn<QString>("codeAfter");

    QTest::newRow("text") << true << "new\r\ntext" << "new\r\ntext";
    QTest::newRow("LF breaks become CR LF") << true << "a\nb\n" << "a\r\nb\r\n";
    // Without text on the clipboard the box is emptied; the old text does not stay.
    QTest::newRow("no text on the clipboard") << false << "" << "";
}

void IndentWindowTest::pasteReplacesTheWholeCodeBox()
{
    QFETCH(bool, hasText);
    QFETCH(QString, clipboardText);
    QFETCH(QString, codeAfter);
    codeBox()->setPlainText(QStringLiteral("old text\nsecond line"));
    // Puts the caret inside the old text, so a paste at the caret would leave remains of it around
    // the new text.
    w->codeText().setSelStart(5);
    m_clipboard.content = {true, hasText, clipboardText, false};

    QTest::mouseClick(pasteButton(), Qt::LeftButton);
    // codeText() gives the text with CR LF breaks, whereas toPlainText() of the same box would
    // give LF.
    QCOMPARE(w->codeText().text(), codeAfter);
    QCOMPARE(m_clipboard.writes, 0);
}

void IndentWindowTest::strip_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("shown");

    QTest::newRow("one line without a break") << " \t x" << "x\r\n" << "x";
    QTest::newRow("several lines") << "  a\n\t\tb {\n   }" << crlfLines({"a", "b {", "}"}) << "}";
    // The last result line is empty, so the current-line field must end up empty too.
    QTest::newRow("blank last line") << "a\r\n  \r\n" << crlfLines({"a", ""}) << "";
}

void IndentWindowTest::strip()
{
    QFETCH(QString, code);
    QFETCH(QString, result);
    QFETCH(QString, shown);
    codeBox()->setPlainText(code);
    // A known earlier value tells a field that was set to an empty line from one that was never
    // written.
    currentLineField()->setText(QStringLiteral("earlier"));
    QTest::mouseClick(stripButton(), Qt::LeftButton);
    QCOMPARE(w->codeText().text(), result);
    QCOMPARE(currentLineField()->text(), shown);
}

// The two After columns are there because reading a number field can rewrite it: unusable text is
// replaced by the number it was taken for.
void IndentWindowTest::indent_data()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("perLevelText");
    QTest::addColumn<QString>("initialDepthText");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("perLevelAfter");
    QTest::addColumn<QString>("initialDepthAfter");

    const QString example = crlfLines({"int f()", "{", "if (x) {", "y();", "}", "}"});
    QTest::newRow("tab, 1, from 0") << 0 << "1" << "0" << example
                                    << crlfLines({"int f()", "{", "\tif (x) {", "\t\ty();", "\t}",
                                                  "}"})
                                    << "1" << "0";
    QTest::newRow("space, 4, from 1")
        << 1 << "4" << "1" << example
        << crlfLines({"    int f()", "    {", "        if (x) {", "            y();", "        }",
                      "    }"})
        << "4" << "1";
    QTest::newRow("emptied initial depth starts at 0 and shows 0")
        << 0 << "1" << "" << crlfLines({"{", "a", "}"}) << crlfLines({"{", "\ta", "}"}) << "1"
        << "0";
    // Both lines get no indentation, "a" at depth 0 and "}" at -1, so the field is never read and
    // "abc" stays in it.
    QTest::newRow("bad per-level count unread without indented lines")
        << 0 << "abc" << "0" << crlfLines({"a", "}"}) << crlfLines({"a", "}"}) << "abc" << "0";
    // Here "a" stands at depth 1, so the count is read: "abc" counts as 0 and the field then shows
    // 0. Nothing is inserted, yet the } line loses its blanks.
    QTest::newRow("bad per-level count read as 0 when a line is indented")
        << 0 << "abc" << "0" << crlfLines({"{", "  a", "  }"}) << crlfLines({"{", "  a", "}"})
        << "0" << "0";
    // 300 is above the field's maximum of 200 but is not cut down: one level gives 300 spaces, and
    // the field keeps its text.
    QTest::newRow("per-level count above its range from a bypassed paste")
        << 1 << "300" << "1" << "a" << QStringLiteral("%1a\r\n").arg(QString(300, u' ')) << "300"
        << "1";
}

void IndentWindowTest::indent()
{
    QFETCH(int, item);
    QFETCH(QString, perLevelText);
    QFETCH(QString, initialDepthText);
    QFETCH(QString, code);
    QFETCH(QString, result);
    QFETCH(QString, perLevelAfter);
    QFETCH(QString, initialDepthAfter);
    characterGroup()->setItemIndex(item);
    perLevelField()->setText(perLevelText);
    initialDepthField()->setText(initialDepthText);
    codeBox()->setPlainText(code);

    // Set up before the click, so that an error reported during the run is caught here.
    ErrorReports errors;
    QTest::mouseClick(indentButton(), Qt::LeftButton);
    QCOMPARE(reportedMessages(errors), QStringList());
    QCOMPARE(w->codeText().text(), result);
    QCOMPARE(perLevelField()->text(), perLevelAfter);
    QCOMPARE(initialDepthField()->text(), initialDepthAfter);
    // The current-line field ends on the last result line, without its break.
    QCOMPARE(currentLineField()->text(), result.chopped(2).split(QStringLiteral("\r\n")).last());
}

// An empty text has no lines, so the engine reports no progress and nothing is written to the
// current-line field.
void IndentWindowTest::emptyCodeBoxLeavesTheDisplay()
{
    currentLineField()->setText(QStringLiteral("earlier"));
    QTest::mouseClick(stripButton(), Qt::LeftButton);
    QTest::mouseClick(indentButton(), Qt::LeftButton);
    QCOMPARE(w->codeText().text(), QString());
    QCOMPARE(currentLineField()->text(), QStringLiteral("earlier"));
}

void IndentWindowTest::oversizedIndentationIsReported()
{
    // A count far beyond the field's range, put there past its filter, would
    // need a text longer than a text control holds.
    codeBox()->setPlainText(QStringLiteral("{\na\nb"));
    // The largest qint32, so the field still holds a readable number; the failure comes from the
    // length of the result, with "a" and "b" both at depth 1.
    perLevelField()->setText(QStringLiteral("2147483647"));
    ErrorReports errors;
    w->indentByBraces();
    QCOMPARE(reportedMessages(errors).size(), 1);
    QVERIFY(reportedMessages(errors).first().startsWith(QStringLiteral("Snipperhold|")));
    // The failed run leaves the code as it was, without even a final break added.
    QCOMPARE(w->codeText().text(), QStringLiteral("{\r\na\r\nb"));
}

void IndentWindowTest::copyTakesTheWholeCodeBox()
{
    codeBox()->setPlainText(QStringLiteral("a\nb\n"));
    // Selects two characters in the middle, which a copy of the selection alone would take instead
    // of the whole text.
    w->codeText().setSelStart(1);
    w->codeText().setSelLength(2);
    QTest::mouseClick(copyButton(), Qt::LeftButton);
    QCOMPARE(m_clipboard.content.text, QStringLiteral("a\r\nb\r\n"));
    // One write to the clipboard the window was given, of the whole text.
    QCOMPARE(m_clipboard.written, QStringList{QStringLiteral("a\r\nb\r\n")});
    // Copying replaces the earlier selection with one over the whole text.
    QCOMPARE(w->codeText().selLength(), w->codeText().textLength());
}

// Widgets need a QApplication, which this macro creates, unlike the one the engine's tests use.
QTEST_MAIN(IndentWindowTest)

#include "test_indentwindow.moc"

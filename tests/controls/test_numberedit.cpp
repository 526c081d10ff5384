// The numeric entry field: its value view of the text, its range, and the key
// filter driven through real key events on the widget.
#include <QApplication>
#include <QMenu>
#include <QMimeData>
#include <QtTest>

#include "controls/numberedit.h"
#include "support/fakeclipboard.h"

namespace {

// Where the caret stands and what is selected before a key: `selStart` and
// `selLength` as the field counts them; -1 for the caret at the end.
void setSelection(NumberEdit& field, int selStart, int selLength)
{
    if (selStart < 0)
        selStart = int(field.text().size());
    // A real selection leaves the caret at its end; a length of zero only moves the caret.
    if (selLength > 0)
        field.setSelection(selStart, selLength);
    else
        field.setCursorPosition(selStart);
}

// The ways a text is pasted into the field.
enum class PastePath { CtrlV, ShiftInsert, ContextMenu, MiddleClick, Drop };

// The names become part of the row titles, so a failure tells which way of pasting broke the rule.
QString pathName(PastePath path)
{
    switch (path) {
    case PastePath::CtrlV:
        return QStringLiteral("Ctrl+V");
    case PastePath::ShiftInsert:
        return QStringLiteral("Shift+Insert");
    case PastePath::ContextMenu:
        return QStringLiteral("context menu");
    case PastePath::MiddleClick:
        return QStringLiteral("middle click");
    case PastePath::Drop:
        return QStringLiteral("drop");
    }
    // The switch covers all five enumerators, so this is reached only by a value outside them.
    return {};
}

// A point of the field right of its text: the caret goes to the end there.
QPoint pastPoint(const NumberEdit& field)
{
    // Four pixels inside the right edge, at half height. This lies right of the text only while
    // the text is shorter than the field, which holds for the few characters used here.
    return {field.width() - 4, field.height() / 2};
}

// Chooses the menu's paste item as a user does: by its accelerator, the same
// in Qt's English and Japanese captions.
void choosePasteInContextMenu(NumberEdit& field)
{
    // The event carries the position twice, in the field's coordinates and on the screen, and both
    // must name the same point.
    QContextMenuEvent event(QContextMenuEvent::Mouse, pastPoint(field),
                            field.mapToGlobal(pastPoint(field)));
    QApplication::sendEvent(&field, &event);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    // A failed QVERIFY returns from this helper only. The calling test is marked as failed but
    // goes on to its own comparisons.
    QVERIFY(menu);
    QTest::keyClick(menu, Qt::Key_P);
    // An item that cannot be chosen leaves the menu open.
    if (QApplication::activePopupWidget() == menu)
        menu->close();
}

// A text dragged from elsewhere, over the field and dropped right of its text.
void dropText(NumberEdit& field, const QString& text)
{
    // The three events refer to this one object rather than to copies, so it has to live until the
    // drop has been handled. sendEvent delivers at once, so a local object is enough.
    QMimeData data;
    data.setText(text);
    const QPoint at = pastPoint(field);
    // Enter, move and drop are sent in the order of a real drag, because a widget may settle in
    // the first two whether it takes the data.
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&field, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&field, &move);
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&field, &drop);
}

} // namespace

// Lets PastePath be a column type of the data tables.
Q_DECLARE_METATYPE(PastePath)

class NumberEditTest : public QObject {
    Q_OBJECT

private:
    // Both fakes are declared before the field that is given their addresses. Members are
    // destroyed in reverse order, so the fakes outlive the field.
    FakeClipboard m_clipboard;
    FakeClipboard m_primarySelection;
    std::unique_ptr<NumberEdit> m_field;
    // Beeps counted since the last init(). A refused key or paste shows up here, so the tests can
    // tell a refusal from input that simply changed nothing.
    int m_beeps = 0;

    // The field of the step columns: range 0 to 2000, at most 6 characters.
    NumberEdit& field() { return *m_field; }

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void startsAtZero();
    void setValueClampsToTheRange_data();
    void setValueClampsToTheRange();
    void getValueReadsWhateverTheTextHolds_data();
    void getValueReadsWhateverTheTextHolds();
    void isValidValue_data();
    void isValidValue();
    void insertString_data();
    void insertString();

    void typedCharacters_data();
    void typedCharacters();
    void loneMinusReadsAsMinimumAndStays();
    void refusedKeys_data();
    void refusedKeys();
    void editingKeysPassUnchecked_data();
    void editingKeysPassUnchecked();
    void keysWithoutCharacterAreNotFiltered_data();
    void keysWithoutCharacterAreNotFiltered();
    void paste_data();
    void paste();
    void acceptedPasteInsertsTheTextItJudged();
    void everyPasteObeysThePasteRule_data();
    void everyPasteObeysThePasteRule();
    void pasteWithoutText_data();
    void pasteWithoutText();
    void pasteReplacesTheSelection_data();
    void pasteReplacesTheSelection();
    void middleClickPastesWhereClicked();
    void inputMethodTextIsTyped_data();
    void inputMethodTextIsTyped();
};

void NumberEditTest::initTestCase()
{
    // The hook belongs to the class, not to one field, so setting it once covers the new field
    // that init() makes for each row.
    NumberEdit::beepHook = [this] { ++m_beeps; };
}

// Runs before each test function and, for functions with a table, before each row, so no text,
// selection, undo history or beep count carries over.
void NumberEditTest::init()
{
    m_clipboard.clear();
    // Zeroed after the clearing, so that the counts start from nothing: paste() expects exactly
    // one read.
    m_clipboard.reads = 0;
    m_clipboard.writes = 0;
    m_beeps = 0;
    m_primarySelection.clear();
    m_field = std::make_unique<NumberEdit>(nullptr, &m_clipboard);
    m_field->setPrimarySelection(&m_primarySelection);
    // Six characters leave room beyond the four digits of 2000, so the length limit and the range
    // can be hit separately: "001999" fills the length and is still in range.
    m_field->setMaxLength(6);
    // The minimum stays at its starting 0, which gives the range 0 to 2000. Tests that need
    // another range change it in their own body.
    m_field->setMaxValue(2000);
    m_field->setValue(1);
    m_field->show();
    m_field->activateWindow();
    m_field->setFocus();
}

void NumberEditTest::cleanup()
{
    // The field goes while the fake clipboards it points to still exist.
    m_field.reset();
}

void NumberEditTest::startsAtZero()
{
    NumberEdit fresh(nullptr, &m_clipboard);
    QCOMPARE(fresh.text(), QStringLiteral("0"));
    QCOMPARE(fresh.minValue(), 0);
    // Both bounds start at 0, and equal bounds mean no range, so a new field does not restrict its
    // value until a range is set.
    QCOMPARE(fresh.maxValue(), 0);
    QCOMPARE(fresh.value(), 0);
    // The value can also be read as a Qt property; setValueClampsToTheRange() writes it the same
    // way.
    QCOMPARE(fresh.property("value").toInt(), 0);
    // Settings as the tool windows apply them: range first, then the value.
    QCOMPARE(field().text(), QStringLiteral("1"));
}

void NumberEditTest::setValueClampsToTheRange_data()
{
    QTest::addColumn<qint32>("minValue");
    QTest::addColumn<qint32>("maxValue");
    QTest::addColumn<qint32>("written");
    QTest::addColumn<QString>("shown");

    constexpr qint32 largest = std::numeric_limits<qint32>::max();
    constexpr qint32 smallest = std::numeric_limits<qint32>::min();
    QTest::newRow("inside") << 0 << 2000 << 1 << "1";
    QTest::newRow("maximum") << 0 << 2000 << 2000 << "2000";
    // A number outside the range is written as the nearer bound: 2001 becomes 2000, -3 becomes 0.
    QTest::newRow("above") << 0 << 2000 << 2001 << "2000";
    QTest::newRow("far above") << 0 << 2000 << largest << "2000";
    QTest::newRow("below") << 0 << 2000 << -3 << "0";
    QTest::newRow("negative range below") << -5 << 5 << -9 << "-5";
    QTest::newRow("no range: negative") << 0 << 0 << -3 << "-3";
    QTest::newRow("no range: smallest") << 0 << 0 << smallest << "-2147483648";
    // The rule is that equal bounds switch the range off, not that two zeros do: 7 and 7 let 9000
    // through.
    QTest::newRow("equal bounds are no range") << 7 << 7 << 9000 << "9000";
}

void NumberEditTest::setValueClampsToTheRange()
{
    QFETCH(qint32, minValue);
    QFETCH(qint32, maxValue);
    QFETCH(qint32, written);
    QFETCH(QString, shown);
    // Room for every 32-bit number: the line edit holds at most MaxLength.
    field().setMaxLength(11);
    field().setMinValue(minValue);
    field().setMaxValue(maxValue);
    // Written through the property system, so the property's setter is tested along with the
    // clamping.
    field().setProperty("value", written);
    QCOMPARE(field().text(), shown);
    // A value set by the program is clamped silently; the beep is for refused input.
    QCOMPARE(m_beeps, 0);
}

void NumberEditTest::getValueReadsWhateverTheTextHolds_data()
{
    QTest::addColumn<qint32>("minValue");
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint32>("value");
    QTest::addColumn<QString>("textAfter");

    QTest::newRow("in range") << 0 << "12" << 12 << "12";
    // init() has set the maximum to 2000, yet reading gives 9999. The range is applied when a
    // value is set or input is judged, not when the text is read.
    QTest::newRow("above the range is not clamped") << 0 << "9999" << 9999 << "9999";
    QTest::newRow("hex") << 0 << "$10" << 16 << "$10";
    QTest::newRow("leading space") << 0 << " 12" << 12 << " 12";
    QTest::newRow("leading zeros") << 0 << "007" << 7 << "007";
    // Reading can change the field: text that does not convert is replaced by the minimum, so
    // "abc" reads as 0 and leaves "0".
    QTest::newRow("letters become the minimum") << 0 << "abc" << 0 << "0";
    QTest::newRow("empty becomes the minimum") << 0 << "" << 0 << "0";
    QTest::newRow("trailing space becomes the minimum") << 0 << "12 " << 0 << "0";
    // The one exception to the writing back. A lone minus is the start of a negative number, so it
    // reads as the minimum but is left for the user to finish.
    QTest::newRow("lone minus reads the minimum, text stays") << 0 << "-" << 0 << "-";
    QTest::newRow("other minimum: bad text") << 5 << "x" << 5 << "5";
    QTest::newRow("other minimum: lone minus") << 5 << "-" << 5 << "-";
    QTest::newRow("negative minimum written back") << -7 << "?" << -7 << "-7";
}

void NumberEditTest::getValueReadsWhateverTheTextHolds()
{
    QFETCH(qint32, minValue);
    QFETCH(QString, text);
    QFETCH(qint32, value);
    QFETCH(QString, textAfter);
    field().setMinValue(minValue);
    // Text set by the program bypasses the key filter, which is how letters get into the field
    // here.
    field().setText(text);
    QCOMPARE(field().value(), value);
    QCOMPARE(field().text(), textAfter);
    // A second read finds what the first left.
    QCOMPARE(field().value(), value);
    QCOMPARE(m_beeps, 0);
}

void NumberEditTest::isValidValue_data()
{
    QTest::addColumn<qint32>("minValue");
    QTest::addColumn<qint32>("maxValue");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");

    QTest::newRow("lowest") << 0 << 2000 << "0" << true;
    QTest::newRow("highest") << 0 << 2000 << "2000" << true;
    QTest::newRow("above") << 0 << 2000 << "2001" << false;
    QTest::newRow("below") << 0 << 2000 << "-1" << false;
    // $7D0 is 7 * 256 + 13 * 16 = 2000, exactly the maximum. The converted number is compared, not
    // the digits.
    QTest::newRow("hex in range") << 0 << 2000 << "$7D0" << true;
    QTest::newRow("does not convert") << 0 << 2000 << "1a" << false;
    // Strict here, although typing a minus into an empty field is accepted: the lone minus is a
    // special case of typing, not a valid value.
    QTest::newRow("lone minus") << 0 << 2000 << "-" << false;
    // With equal bounds whatever converts is valid; text that does not convert, as in the next
    // row, is still refused.
    QTest::newRow("no range: anything that converts") << 0 << 0 << "-2147483648" << true;
    QTest::newRow("no range: not a number") << 0 << 0 << "-" << false;
    QTest::newRow("signed comparison") << -10 << -1 << "-5" << true;
}

void NumberEditTest::isValidValue()
{
    QFETCH(qint32, minValue);
    QFETCH(qint32, maxValue);
    QFETCH(QString, text);
    QFETCH(bool, valid);
    field().setMinValue(minValue);
    field().setMaxValue(maxValue);
    QCOMPARE(field().isValidValue(text), valid);
}

void NumberEditTest::insertString_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("s");
    QTest::addColumn<int>("pos");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("expected");

    // Positions count from 1: position 1 is before the first character, and position 4 in "200" is
    // after the last.
    QTest::newRow("caret at start") << "12" << "-" << 1 << 0 << "-12";
    QTest::newRow("caret at end") << "200" << "0" << 4 << 0 << "2000";
    QTest::newRow("caret inside") << "12" << "5" << 2 << 0 << "152";
    QTest::newRow("replace all") << "2000" << "1" << 1 << 4 << "1";
    // Three characters from position 2, "234", are removed and "x" takes their place: "1x5".
    QTest::newRow("replace middle") << "12345" << "x" << 2 << 3 << "1x5";
    QTest::newRow("into empty") << "" << "$10" << 1 << 0 << "$10";
    // Only what is there can be removed: from position 3 of "123" that is the "3", and "9" follows
    // "12".
    QTest::newRow("count beyond the end") << "123" << "9" << 3 << 10 << "129";
    // A position past the end is taken as the end, so no gap has to be filled.
    QTest::newRow("position beyond the end appends") << "12" << "3" << 9 << 0 << "123";
}

void NumberEditTest::insertString()
{
    QFETCH(QString, text);
    QFETCH(QString, s);
    QFETCH(int, pos);
    QFETCH(int, count);
    QFETCH(QString, expected);
    // Called without a field: the function works on the given strings alone and shows the text an
    // insertion would give.
    QCOMPARE(NumberEdit::insertString(text, s, pos, count), expected);
}

void NumberEditTest::typedCharacters_data()
{
    QTest::addColumn<qint32>("maxValue");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("selStart");
    QTest::addColumn<int>("selLength");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("beeps");

    // The judged text is the one the key would produce: "20000" is above 2000, so the key is
    // refused and the old text stays.
    QTest::newRow("digit above the maximum") << 2000 << "2000" << -1 << 0 << "0" << "2000" << 1;
    // The selected text counts as already gone, so the candidate is "1" and not "12000".
    QTest::newRow("digit replacing the selection") << 2000 << "2000" << 0 << 4 << "1" << "1" << 0;
    QTest::newRow("minus into empty") << 2000 << "" << 0 << 0 << "-" << "-" << 0;
    // The minus is accepted into the empty field, then "-5" is below the minimum 0. One beep, and
    // the minus stays.
    QTest::newRow("digit after a lone minus") << 2000 << "" << 0 << 0 << "-5" << "-" << 1;
    QTest::newRow("minus before a number") << 2000 << "12" << 0 << 0 << "-" << "12" << 1;
    QTest::newRow("leading zero") << 2000 << "0" << -1 << 0 << "0" << "00" << 0;
    // The field holds "0" and six more are typed. Five fit into the six characters; the last is
    // dropped by the length limit without a beep.
    QTest::newRow("zeros up to the length limit") << 2000 << "0" << -1 << 0 << "000000"
                                                  << "000000" << 0;
    QTest::newRow("digits within the range") << 2000 << "" << 0 << 0 << "1999" << "1999" << 0;
    QTest::newRow("digit inside") << 2000 << "15" << 1 << 0 << "0" << "105" << 0;
    QTest::newRow("no range: negative number") << 0 << "" << 0 << 0 << "-123" << "-123" << 0;
    QTest::newRow("no range: minus after a digit") << 0 << "1" << -1 << 0 << "-" << "1" << 1;
    QTest::newRow("letter") << 2000 << "12" << -1 << 0 << "a" << "12" << 1;
    QTest::newRow("space") << 2000 << "12" << -1 << 0 << " " << "12" << 1;
    // "+12" would convert to 12, but the plus is refused as a typed character. The dollar in the
    // next row is refused likewise, although it may be pasted.
    QTest::newRow("plus") << 2000 << "12" << 0 << 0 << "+" << "12" << 1;
    QTest::newRow("dollar") << 2000 << "" << 0 << 0 << "$" << "" << 1;
    // Each character is judged alone: "a" beeps, "0" makes "10", "b" beeps again.
    QTest::newRow("several refused") << 2000 << "1" << -1 << 0 << "a0b" << "10" << 2;
}

void NumberEditTest::typedCharacters()
{
    QFETCH(qint32, maxValue);
    QFETCH(QString, text);
    QFETCH(int, selStart);
    QFETCH(int, selLength);
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    QFETCH(int, beeps);
    // Only the rows without a range change anything; the others keep the 2000 from init().
    if (maxValue == 0)
        field().setMaxValue(0);
    field().setText(text);
    setSelection(field(), selStart, selLength);
    // Sends one key after the other, so each is judged against the text the previous one left.
    QTest::keyClicks(&field(), typed);
    QCOMPARE(field().text(), expected);
    QCOMPARE(m_beeps, beeps);
}

void NumberEditTest::loneMinusReadsAsMinimumAndStays()
{
    field().clear();
    QTest::keyClick(&field(), '-');
    QCOMPARE(field().text(), QStringLiteral("-"));
    // Reading must not write the minimum back here, or the minus would vanish while the user is
    // still typing; the text is therefore compared again afterwards.
    QCOMPARE(field().value(), 0);
    QCOMPARE(field().text(), QStringLiteral("-"));
    QCOMPARE(m_beeps, 0);
}

void NumberEditTest::refusedKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("text");

    QTest::newRow("Enter") << int(Qt::Key_Return) << int(Qt::NoModifier) << "\r";
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << "\r";
    // The field itself refuses Escape like any other character. In the tool windows a shortcut
    // takes the key before the field sees it.
    QTest::newRow("Escape") << int(Qt::Key_Escape) << int(Qt::NoModifier) << "\x1b";
    // Ctrl+A is refused although a line edit would select everything with it; the selection check
    // below would show it getting through.
    QTest::newRow("Ctrl+A") << int(Qt::Key_A) << int(Qt::ControlModifier) << "a";
    QTest::newRow("Ctrl+Y") << int(Qt::Key_Y) << int(Qt::ControlModifier) << "y";
    // Refused although it carries no text, whereas plain Backspace passes.
    QTest::newRow("Ctrl+Backspace") << int(Qt::Key_Backspace) << int(Qt::ControlModifier) << "";
    QTest::newRow("double-byte character") << int(Qt::Key_unknown) << int(Qt::NoModifier)
                                           << QStringLiteral("あ");
    QTest::newRow("full-width digit") << int(Qt::Key_unknown) << int(Qt::NoModifier)
                                      << QStringLiteral("１");
    QTest::newRow("Latin-1 letter") << int(Qt::Key_unknown) << int(Qt::NoModifier)
                                    << QStringLiteral("é");
}

void NumberEditTest::refusedKeys()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, text);
    field().setText(QStringLiteral("12"));
    field().setSelection(0, 1);
    // The key and its text are given separately, because characters such as kana have no key code
    // of their own to click.
    QTest::sendKeyEvent(QTest::Click, &field(), Qt::Key(key), text,
                        Qt::KeyboardModifiers(modifiers));
    QCOMPARE(field().text(), QStringLiteral("12"));
    // A refused key must leave the selection alone as well; typing over "1" would otherwise have
    // removed it.
    QCOMPARE(field().selectedText(), QStringLiteral("1"));
    QCOMPARE(m_beeps, 1);
}

void NumberEditTest::editingKeysPassUnchecked_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("selStart");
    QTest::addColumn<int>("selLength");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("clipboard");

    const int ctrl = int(Qt::ControlModifier);
    const int none = int(Qt::NoModifier);
    QTest::newRow("Backspace empties") << "1" << -1 << 0 << int(Qt::Key_Backspace) << none << ""
                                       << "";
    // The result "-" is no valid value, and the starting "-5" is below the minimum. Removing text
    // is not judged at all.
    QTest::newRow("Backspace leaves a lone minus") << "-5" << -1 << 0 << int(Qt::Key_Backspace)
                                                   << none << "-" << "";
    QTest::newRow("Ctrl+C copies") << "12" << 0 << 2 << int(Qt::Key_C) << ctrl << "12" << "12";
    QTest::newRow("Ctrl+X cuts to empty") << "12" << 0 << 2 << int(Qt::Key_X) << ctrl << ""
                                          << "12";
    // Positions 1 and 2 of "-12" are cut, which leaves the minus in the field and "12" on the
    // clipboard.
    QTest::newRow("Ctrl+X leaves a lone minus") << "-12" << 1 << 2 << int(Qt::Key_X) << ctrl
                                                << "-" << "12";
}

void NumberEditTest::editingKeysPassUnchecked()
{
    QFETCH(QString, text);
    QFETCH(int, selStart);
    QFETCH(int, selLength);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, expected);
    QFETCH(QString, clipboard);
    field().setMaxValue(2000);
    field().setText(text);
    setSelection(field(), selStart, selLength);
    QTest::keyClick(&field(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(field().text(), expected);
    // The fake clipboard was emptied by init(), so the Backspace rows also prove that deleting
    // copies nothing.
    QCOMPARE(m_clipboard.content.text, clipboard);
    QCOMPARE(m_beeps, 0);
}

void NumberEditTest::keysWithoutCharacterAreNotFiltered_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("cursor");

    // Text "12", caret between 1 and 2.
    QTest::newRow("Delete") << int(Qt::Key_Delete) << int(Qt::NoModifier) << "1" << 1;
    // The remaining rows leave the text alone and move the caret, or, for Shift, do nothing.
    // Passing them through must not beep.
    QTest::newRow("Left") << int(Qt::Key_Left) << int(Qt::NoModifier) << "12" << 0;
    QTest::newRow("Right") << int(Qt::Key_Right) << int(Qt::NoModifier) << "12" << 2;
    QTest::newRow("Home") << int(Qt::Key_Home) << int(Qt::NoModifier) << "12" << 0;
    QTest::newRow("End") << int(Qt::Key_End) << int(Qt::NoModifier) << "12" << 2;
    QTest::newRow("Shift alone") << int(Qt::Key_Shift) << int(Qt::ShiftModifier) << "12" << 1;
}

void NumberEditTest::keysWithoutCharacterAreNotFiltered()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, expected);
    QFETCH(int, cursor);
    field().setText(QStringLiteral("12"));
    field().setCursorPosition(1);
    QTest::keyClick(&field(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(field().text(), expected);
    QCOMPARE(field().cursorPosition(), cursor);
    QCOMPARE(m_beeps, 0);
}

void NumberEditTest::paste_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("hasText");
    QTest::addColumn<QString>("clipboardText");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("beeps");

    QTest::newRow("digits after the caret") << "3" << true << "12" << "312" << 312 << 0;
    // Stricter than the conversion, which reads 0x10 as 16: pasted text with an x is refused,
    // while the dollar form below is accepted.
    QTest::newRow("0x prefix") << "" << true << "0x10" << "" << 0 << 1;
    QTest::newRow("0X prefix") << "" << true << "0X10" << "" << 0 << 1;
    QTest::newRow("x inside") << "" << true << "x5" << "" << 0 << 1;
    QTest::newRow("dollar prefix") << "" << true << "$10" << "$10" << 16 << 0;
    QTest::newRow("leading space") << "" << true << " 12" << " 12" << 12 << 0;
    QTest::newRow("trailing space") << "" << true << "12 " << "" << 0 << 1;
    // Typing a lone minus is allowed, pasting one is not, since a paste has to give a complete
    // number.
    QTest::newRow("lone minus") << "" << true << "-" << "" << 0 << 1;
    QTest::newRow("longer than MaxLength") << "" << true << "1234567" << "" << 0 << 1;
    // Exactly six characters, and the leading zeros do not matter to the range: 1999 is within
    // 2000.
    QTest::newRow("at MaxLength") << "" << true << "001999" << "001999" << 1999 << 0;
    QTest::newRow("above the maximum") << "" << true << "2001" << "" << 0 << 1;
    QTest::newRow("line break") << "" << true << "12\n" << "" << 0 << 1;
    // No text at all is a refusal with a beep. An empty text, in the next row, is inserted like
    // any other: "5" stays "5", which is valid, so there is no beep.
    QTest::newRow("no text on the clipboard") << "" << false << "" << "" << 0 << 1;
    QTest::newRow("empty text on the clipboard") << "5" << true << "" << "5" << 5 << 0;
}

void NumberEditTest::paste()
{
    QFETCH(QString, text);
    QFETCH(bool, hasText);
    QFETCH(QString, clipboardText);
    QFETCH(QString, expected);
    QFETCH(int, value);
    QFETCH(int, beeps);
    field().setText(text);
    field().end(false);
    m_clipboard.content = {true, hasText, clipboardText, false};
    QTest::keyClick(&field(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(field().text(), expected);
    QCOMPARE(m_beeps, beeps);
    // One read per paste, refused or not, so the text that was judged and the text inserted cannot
    // differ.
    QCOMPARE(m_clipboard.reads, 1);
    // For rows that end empty the value is not read: value() would write the minimum into the
    // field.
    if (!expected.isEmpty())
        QCOMPARE(field().value(), value);
}

void NumberEditTest::acceptedPasteInsertsTheTextItJudged()
{
    // The clipboard is read once; the text inserted is that read, not a later
    // clipboard content.
    field().setText(QStringLiteral("1"));
    field().end(false);
    m_clipboard.setText(QStringLiteral("5"));
    QTest::keyClick(&field(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(m_clipboard.reads, 1);
    QCOMPARE(field().text(), QStringLiteral("15"));
    // Paste replaces a selection and leaves the caret after the insert.
    field().setSelection(0, 1);
    m_clipboard.setText(QStringLiteral("20"));
    QTest::keyClick(&field(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(field().text(), QStringLiteral("205"));
    QCOMPARE(field().cursorPosition(), 2);
    // Undo takes the paste back.
    QTest::keyClick(&field(), Qt::Key_Z, Qt::ControlModifier);
    // A single Ctrl+Z removes the "20" and restores the "1" it replaced, so the replacement is one
    // undo step.
    QCOMPARE(field().text(), QStringLiteral("15"));
    QCOMPARE(m_beeps, 0);
}

void NumberEditTest::everyPasteObeysThePasteRule_data()
{
    QTest::addColumn<PastePath>("path");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("expected");

    struct Case {
        // Plain C strings; they are turned into QString with fromUtf8 when the rows are added.
        const char* name;
        const char* text;
        const char* pasted;
        const char* expected;
    };
    // The caret at the end of the text; a refusal leaves the text and beeps.
    const Case cases[] = {
        {"digits", "3", "12", "312"},
        {"letters", "011", "abc", "011"},
        {"0x prefix", "", "0x10", ""},
        {"dollar prefix", "", "$10", "$10"},
        {"leading space", "", " 12", " 12"},
        {"trailing space", "", "12 ", ""},
        {"lone minus", "", "-", ""},
        {"above the maximum", "1", "2001", "1"},
        {"longer than MaxLength", "", "1234567", ""},
        {"line break", "1", "2\n", "1"},
    };
    // Five ways of pasting times ten cases give fifty rows, each named after its way and its case.
    for (PastePath path : {PastePath::CtrlV, PastePath::ShiftInsert, PastePath::ContextMenu,
                           PastePath::MiddleClick, PastePath::Drop})
        for (const Case& c : cases)
            QTest::addRow("%s: %s", qPrintable(pathName(path)), c.name)
                << path << QString::fromUtf8(c.text) << QString::fromUtf8(c.pasted)
                << QString::fromUtf8(c.expected);
}

void NumberEditTest::everyPasteObeysThePasteRule()
{
    QFETCH(PastePath, path);
    QFETCH(QString, text);
    QFETCH(QString, pasted);
    QFETCH(QString, expected);
    field().setText(text);
    field().end(false);
    m_clipboard.setText(pasted);
    // The same text lies on both the clipboard and the primary selection, because the middle click
    // takes the latter. Which of the two is read is checked in middleClickPastesWhereClicked().
    m_primarySelection.setText(pasted);
    switch (path) {
    case PastePath::CtrlV:
        QTest::keyClick(&field(), Qt::Key_V, Qt::ControlModifier);
        break;
    case PastePath::ShiftInsert:
        QTest::keyClick(&field(), Qt::Key_Insert, Qt::ShiftModifier);
        break;
    case PastePath::ContextMenu:
        choosePasteInContextMenu(field());
        break;
    case PastePath::MiddleClick:
        QTest::mouseClick(&field(), Qt::MiddleButton, Qt::NoModifier, pastPoint(field()));
        break;
    case PastePath::Drop:
        dropText(field(), pasted);
        break;
    }
    QCOMPARE(field().text(), expected);
    // An unchanged text stands for a refusal. This works because no accepted case in the table
    // inserts an empty text; such a row would be counted wrongly.
    QCOMPARE(m_beeps, expected == text ? 1 : 0);
}

void NumberEditTest::pasteWithoutText_data()
{
    QTest::addColumn<PastePath>("path");
    QTest::addColumn<int>("beeps");

    // Ctrl+V and its kin refuse with a beep; the menu does not offer Paste.
    QTest::newRow("Ctrl+V") << PastePath::CtrlV << 1;
    QTest::newRow("Shift+Insert") << PastePath::ShiftInsert << 1;
    // The paste item cannot be chosen, so nothing reaches the field and nothing beeps;
    // choosePasteInContextMenu() then closes the menu itself.
    QTest::newRow("context menu") << PastePath::ContextMenu << 0;
    QTest::newRow("middle click") << PastePath::MiddleClick << 1;
}

void NumberEditTest::pasteWithoutText()
{
    QFETCH(PastePath, path);
    QFETCH(int, beeps);
    // Neither source is filled here: init() has cleared the clipboard and the primary selection.
    field().setText(QStringLiteral("5"));
    field().end(false);
    switch (path) {
    case PastePath::CtrlV:
        QTest::keyClick(&field(), Qt::Key_V, Qt::ControlModifier);
        break;
    case PastePath::ShiftInsert:
        QTest::keyClick(&field(), Qt::Key_Insert, Qt::ShiftModifier);
        break;
    case PastePath::ContextMenu:
        choosePasteInContextMenu(field());
        break;
    // Stands for the middle click. The table has no row for a drop, which would otherwise end up
    // here too.
    default:
        QTest::mouseClick(&field(), Qt::MiddleButton, Qt::NoModifier, pastPoint(field()));
    }
    QCOMPARE(field().text(), QStringLiteral("5"));
    QCOMPARE(m_beeps, beeps);
}

void NumberEditTest::pasteReplacesTheSelection_data()
{
    // Middle click is left out because it drops the selection before pasting; it has its own test.
    QTest::addColumn<PastePath>("path");
    QTest::newRow("Ctrl+V") << PastePath::CtrlV;
    QTest::newRow("Shift+Insert") << PastePath::ShiftInsert;
    QTest::newRow("context menu") << PastePath::ContextMenu;
}

void NumberEditTest::pasteReplacesTheSelection()
{
    // "2000" with "20" selected: "9" alone is accepted, "99" (9900) is not.
    QFETCH(PastePath, path);
    for (const auto& [pasted, expected] :
         {std::pair{"99", "2000"}, std::pair{"9", "900"}}) {
        // Text and selection are set again for each pass, so the second paste does not build on
        // the first.
        field().setText(QStringLiteral("2000"));
        field().setSelection(0, 2);
        m_clipboard.setText(QString::fromLatin1(pasted));
        if (path == PastePath::CtrlV)
            QTest::keyClick(&field(), Qt::Key_V, Qt::ControlModifier);
        else if (path == PastePath::ShiftInsert)
            QTest::keyClick(&field(), Qt::Key_Insert, Qt::ShiftModifier);
        else
            choosePasteInContextMenu(field());
        QCOMPARE(field().text(), QString::fromLatin1(expected));
    }
    // One beep for both passes together: "9900" was refused, "900" was not.
    QCOMPARE(m_beeps, 1);
}

void NumberEditTest::middleClickPastesWhereClicked()
{
    // The caret goes where the middle button is pressed, the selection is
    // dropped, and the candidate is judged there: "5" before "12" is 512.
    field().setText(QStringLiteral("12"));
    field().selectAll();
    m_primarySelection.setText(QStringLiteral("5"));
    // One pixel inside the left edge of the contents, so the press puts the caret before the first
    // character.
    const QPoint beforeText(field().contentsRect().left() + 1, field().height() / 2);
    QTest::mouseClick(&field(), Qt::MiddleButton, Qt::NoModifier, beforeText);
    QCOMPARE(field().text(), QStringLiteral("512"));
    // At the same place, "-" would make "-512", below the minimum.
    m_primarySelection.setText(QStringLiteral("-"));
    QTest::mouseClick(&field(), Qt::MiddleButton, Qt::NoModifier, beforeText);
    QCOMPARE(field().text(), QStringLiteral("512"));
    QCOMPARE(m_beeps, 1);
    // The middle click reads the primary selection and must not touch the ordinary clipboard.
    QCOMPARE(m_clipboard.reads, 0);
}

void NumberEditTest::inputMethodTextIsTyped_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("committed");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("beeps");

    // The caret at the end of the text.
    QTest::newRow("digit") << "1" << "5" << "15" << 0;
    QTest::newRow("digits") << "" << "199" << "199" << 0;
    // Committed text follows the rules of typing, not of pasting: the lone minus is accepted, and
    // each character is judged and beeps for itself.
    QTest::newRow("lone minus") << "" << "-" << "-" << 0;
    QTest::newRow("above the maximum") << "200" << "1" << "200" << 1;
    // Two full-width digits are two refused characters, hence two beeps.
    QTest::newRow("full-width digits") << "1" << QStringLiteral("２３") << "1" << 2;
    QTest::newRow("kana") << "1" << QStringLiteral("いち") << "1" << 2;
    QTest::newRow("letters between digits") << "" << "1a2" << "12" << 1;
}

void NumberEditTest::inputMethodTextIsTyped()
{
    QFETCH(QString, text);
    QFETCH(QString, committed);
    QFETCH(QString, expected);
    QFETCH(int, beeps);
    // No input method is asked to serve the field.
    QVERIFY(!field().testAttribute(Qt::WA_InputMethodEnabled));
    field().setText(text);
    field().end(false);
    QInputMethodEvent commit;
    commit.setCommitString(committed);
    // The event is sent straight to the field, as an input method might do even though the field
    // does not ask for one.
    QApplication::sendEvent(&field(), &commit);
    QCOMPARE(field().text(), expected);
    QCOMPARE(m_beeps, beeps);
}

// Widgets need a QApplication, which this main creates.
QTEST_MAIN(NumberEditTest)
#include "test_numberedit.moc"

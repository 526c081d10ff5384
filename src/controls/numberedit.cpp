#include "numberedit.h"

#include <QApplication>
#include <QKeyEvent>

#include "clipboardaccess.h"
#include "intconvert.h"
#include "qtclipboard.h"

namespace {

constexpr char16_t ctrlC = 3;
constexpr char16_t backspaceKey = 8;
constexpr char16_t ctrlV = 22;
constexpr char16_t ctrlX = 24;
constexpr char16_t ctrlZ = 26;

} // namespace

std::function<void()> TNumberEdit::beepHook;

TNumberEdit::TNumberEdit(QWidget* owner, ClipboardAccess* clipboard)
    : QLineEdit(owner), m_clipboard(clipboard)
{
    setText(QStringLiteral("0"));
}

TNumberEdit::~TNumberEdit() = default;

ClipboardAccess& TNumberEdit::clipboard()
{
    if (m_clipboard)
        return *m_clipboard;
    if (!m_ownClipboard)
        m_ownClipboard = std::make_unique<QtClipboard>();
    return *m_ownClipboard;
}

bool TNumberEdit::inRange(qint32 value) const
{
    return m_minValue == m_maxValue || (m_minValue <= value && value <= m_maxValue);
}

qint32 TNumberEdit::GetValue()
{
    const QString current = text();
    if (current == QLatin1String("-"))
        return m_minValue;
    if (const auto value = tryStrToInt(current))
        return *value;
    setText(intToStr(m_minValue));
    return m_minValue;
}

void TNumberEdit::SetValue(qint32 value)
{
    if (m_minValue != m_maxValue) {
        if (value < m_minValue)
            value = m_minValue;
        else if (value > m_maxValue)
            value = m_maxValue;
    }
    setText(intToStr(value));
}

bool TNumberEdit::IsValidValue(const QString& s) const
{
    const auto value = tryStrToInt(s);
    return value && inRange(*value);
}

QString TNumberEdit::InsertString(const QString& text, const QString& s, int pos, int count)
{
    // Positions outside the text behave as at its ends: removal stops at the
    // end, insertion happens at the start or appends.
    qsizetype index = qBound<qsizetype>(0, qsizetype(pos) - 1, text.size());
    QString result = text;
    if (count > 0)
        result.remove(index, count);
    result.insert(qMin(index, result.size()), s);
    return result;
}

int TNumberEdit::SelStart() const
{
    return hasSelectedText() ? selectionStart() : cursorPosition();
}

int TNumberEdit::SelLength() const
{
    return hasSelectedText() ? int(selectedText().size()) : 0;
}

bool TNumberEdit::copySelection()
{
    if (!hasSelectedText())
        return false;
    clipboard().writeText(selectedText());
    return true;
}

void TNumberEdit::refuse(char16_t& key)
{
    key = 0;
    if (beepHook)
        beepHook();
    else
        QApplication::beep();
}

void TNumberEdit::checkTypedCharacter(char16_t& key)
{
    QString candidate = InsertString(text(), QString(QChar(key)), SelStart() + 1, SelLength());
    // A lone minus sign stands for the minimum while the number is typed.
    if (candidate == QLatin1String("-"))
        candidate = intToStr(m_minValue);
    if (!IsValidValue(candidate))
        refuse(key);
}

void TNumberEdit::checkPaste(char16_t& key)
{
    const ClipboardContent content = clipboard().read();
    if (!content.hasText) {
        refuse(key);
        return;
    }
    const QString candidate = InsertString(text(), content.text, SelStart() + 1, SelLength());
    if (candidate.contains(QLatin1Char('x'), Qt::CaseInsensitive)
        || (maxLength() > 0 && candidate.size() > maxLength()) || !IsValidValue(candidate)) {
        refuse(key);
        return;
    }
    m_pasteText = content.text;
}

void TNumberEdit::KeyPress(char16_t& key)
{
    switch (key) {
    case ctrlC:
    case backspaceKey:
    case ctrlX:
    case ctrlZ:
        return;
    case ctrlV:
        checkPaste(key);
        return;
    default:
        if ((key >= u'0' && key <= u'9') || key == u'-')
            checkTypedCharacter(key);
        else
            refuse(key);
    }
}

void TNumberEdit::keyPressEvent(QKeyEvent* event)
{
    char16_t key = typedCharacter(*event);
    if (key == 0) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    KeyPress(key);
    event->accept();
    switch (key) {
    case 0:
        break;
    case ctrlC:
        copySelection();
        break;
    case ctrlX:
        // Copy, then delete the selection as one undoable edit.
        if (copySelection())
            del();
        break;
    case ctrlZ:
        undo();
        break;
    case ctrlV:
        // The text judged by the filter, not a second read of the clipboard.
        insert(m_pasteText);
        break;
    default:
        // Backspace, digits and "-": the line edit's own handling.
        QLineEdit::keyPressEvent(event);
    }
}

char16_t typedCharacter(const QKeyEvent& event)
{
    const Qt::KeyboardModifiers mods = event.modifiers();
    const int key = event.key();
    if (mods & (Qt::AltModifier | Qt::MetaModifier))
        return 0;
    if (mods & Qt::ControlModifier) {
        if (key >= Qt::Key_A && key <= Qt::Key_Z)
            return char16_t(key - Qt::Key_A + 1);
        switch (key) {
        case Qt::Key_Backspace:
            return 127;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return 10;
        default:
            return 0;
        }
    }
    switch (key) {
    case Qt::Key_Backspace:
        return 8;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    case Qt::Key_Escape:
        return 27;
    case Qt::Key_Delete:
        return 0;
    default:
        break;
    }
    const QString typed = event.text();
    if (typed.isEmpty())
        return 0;
    const char16_t first = typed.at(0).unicode();
    // Control codes from keys not named above (Tab, Delete's 127 on some
    // keyboards) type nothing into the field.
    if (first < 32 || first == 127)
        return 0;
    return first;
}

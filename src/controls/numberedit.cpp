#include "numberedit.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>

#include "clipboardaccess.h"
#include "intconvert.h"
#include "qtclipboard.h"

namespace {

// The X primary selection (the text last selected anywhere), read as the
// clipboard is: the formats once, then one text format.
class PrimarySelection : public ClipboardAccess {
public:
    ClipboardContent read() override
    {
        ClipboardContent content;
        const QMimeData* data = QGuiApplication::clipboard()->mimeData(QClipboard::Selection);
        if (!data)
            return content;
        const QStringList formats = data->formats();
        content.present = !formats.isEmpty();
        const QString format = QtClipboard::textFormat(formats);
        if (format.isEmpty())
            return content;
        content.hasText = true;
        content.text = QString::fromUtf8(data->data(format));
        return content;
    }
    void writeText(const QString& text) override
    {
        QGuiApplication::clipboard()->setText(text, QClipboard::Selection);
    }
};

constexpr char16_t ctrlC = 3;
constexpr char16_t backspaceKey = 8;
constexpr char16_t ctrlV = 22;
constexpr char16_t ctrlX = 24;
constexpr char16_t ctrlZ = 26;

} // namespace

std::function<void()> NumberEdit::beepHook;

NumberEdit::NumberEdit(QWidget* owner, ClipboardAccess* clipboard)
    : QLineEdit(owner), m_clipboard(clipboard)
{
    setText(QStringLiteral("0"));
    // Digits come straight from the keys, through the filter, also while a
    // Japanese input method is on for the other fields.
    setAttribute(Qt::WA_InputMethodEnabled, false);
}

NumberEdit::~NumberEdit() = default;

ClipboardAccess& NumberEdit::clipboard()
{
    if (m_clipboard)
        return *m_clipboard;
    if (!m_ownClipboard)
        m_ownClipboard = std::make_unique<QtClipboard>();
    return *m_ownClipboard;
}

ClipboardAccess* NumberEdit::primarySelection()
{
    if (!m_selection && !m_ownSelection && QGuiApplication::clipboard()->supportsSelection())
        m_ownSelection = std::make_unique<PrimarySelection>();
    return m_selection ? m_selection : m_ownSelection.get();
}

bool NumberEdit::inRange(qint32 value) const
{
    return m_minValue == m_maxValue || (m_minValue <= value && value <= m_maxValue);
}

qint32 NumberEdit::value()
{
    const QString current = text();
    if (current == QLatin1String("-"))
        return m_minValue;
    if (const auto value = tryStrToInt(current))
        return *value;
    setText(intToStr(m_minValue));
    return m_minValue;
}

void NumberEdit::setValue(qint32 value)
{
    if (m_minValue != m_maxValue) {
        if (value < m_minValue)
            value = m_minValue;
        else if (value > m_maxValue)
            value = m_maxValue;
    }
    setText(intToStr(value));
}

bool NumberEdit::isValidValue(const QString& s) const
{
    const auto value = tryStrToInt(s);
    return value && inRange(*value);
}

QString NumberEdit::insertString(const QString& text, const QString& s, int pos, int count)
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

int NumberEdit::selStart() const
{
    return hasSelectedText() ? selectionStart() : cursorPosition();
}

int NumberEdit::selLength() const
{
    return hasSelectedText() ? int(selectedText().size()) : 0;
}

bool NumberEdit::copySelection()
{
    if (!hasSelectedText())
        return false;
    clipboard().writeText(selectedText());
    return true;
}

void NumberEdit::beep()
{
    if (beepHook)
        beepHook();
    else
        QApplication::beep();
}

void NumberEdit::refuse(char16_t& key)
{
    key = 0;
    beep();
}

void NumberEdit::checkTypedCharacter(char16_t& key)
{
    QString candidate = insertString(text(), QString(QChar(key)), selStart() + 1, selLength());
    // A lone minus sign stands for the minimum while the number is typed.
    if (candidate == QLatin1String("-"))
        candidate = intToStr(m_minValue);
    if (!isValidValue(candidate))
        refuse(key);
}

bool NumberEdit::acceptsPaste(const ClipboardContent& content, int pos, int count) const
{
    if (!content.hasText)
        return false;
    const QString candidate = insertString(text(), content.text, pos, count);
    return !candidate.contains(QLatin1Char('x'), Qt::CaseInsensitive)
        && !(maxLength() > 0 && candidate.size() > maxLength()) && isValidValue(candidate);
}

void NumberEdit::checkPaste(char16_t& key)
{
    const ClipboardContent content = clipboard().read();
    if (!acceptsPaste(content, selStart() + 1, selLength())) {
        refuse(key);
        return;
    }
    m_pasteText = content.text;
}

void NumberEdit::pasteChecked(const ClipboardContent& content)
{
    if (acceptsPaste(content, selStart() + 1, selLength()))
        insert(content.text);
    else
        beep();
}

void NumberEdit::filterCharacter(char16_t& key)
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

void NumberEdit::keyPressEvent(QKeyEvent* event)
{
    char16_t key = typedCharacter(*event);
    if (key == 0) {
        // The paste keys that type no character (Shift+Insert, a Paste key)
        // paste by the same rule as Ctrl+V.
        if (event->matches(QKeySequence::Paste) && !isReadOnly()) {
            event->accept();
            pasteChecked(clipboard().read());
            return;
        }
        QLineEdit::keyPressEvent(event);
        return;
    }
    filterCharacter(key);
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

QMenu* NumberEdit::createContextMenu()
{
    QMenu* menu = createStandardContextMenu();
    // The line edit's own Paste would insert the clipboard unjudged. It is
    // found by its caption, the one the line edit gives it (translated as the
    // line edit translates it), with the shortcut after a tab.
    const QString pasteCaption = QLineEdit::tr("&Paste");
    for (QAction* action : menu->actions()) {
        if (action->text().section(QLatin1Char('\t'), 0, 0) != pasteCaption)
            continue;
        disconnect(action, &QAction::triggered, this, nullptr);
        connect(action, &QAction::triggered, this, [this] { pasteChecked(clipboard().read()); });
        // Offered whenever the field's clipboard holds text; whether that
        // text may go in is judged when Paste is chosen.
        action->setEnabled(!isReadOnly() && clipboard().read().hasText);
    }
    return menu;
}

void NumberEdit::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = createContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void NumberEdit::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::MiddleButton && !isReadOnly()) {
        if (ClipboardAccess* selection = primarySelection()) {
            // As the line edit does: the caret stands where the middle button
            // was pressed, and the pasted text goes there.
            deselect();
            pasteChecked(selection->read());
            event->accept();
            return;
        }
    }
    QLineEdit::mouseReleaseEvent(event);
}

void NumberEdit::dropEvent(QDropEvent* event)
{
    const QMimeData* data = event->mimeData();
    if (!isReadOnly() && data && data->hasText()) {
        // The line edit inserts a dropped text where it is dropped, leaving
        // the selection alone.
        const int dropAt = cursorPositionAt(event->position().toPoint());
        const ClipboardContent dropped{true, true, data->text(), false};
        if (!acceptsPaste(dropped, dropAt + 1, 0)) {
            beep();
            event->ignore();
            return;
        }
    }
    QLineEdit::dropEvent(event);
}

void NumberEdit::inputMethodEvent(QInputMethodEvent* event)
{
    const QString committed = event->commitString();
    if (committed.isEmpty() || isReadOnly()) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    // The composition goes on showing; the committed text is typed.
    QInputMethodEvent composing(event->preeditString(), event->attributes());
    QLineEdit::inputMethodEvent(&composing);
    for (const QChar c : committed) {
        char16_t key = c.unicode();
        // Control codes are no typed text here (Ctrl+V among them).
        if (key < 32 || key == 127) {
            beep();
            continue;
        }
        filterCharacter(key);
        if (key != 0)
            insert(QString(QChar(key)));
    }
    event->accept();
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

#pragma once

#include <functional>
#include <memory>

#include <QLineEdit>
#include <QString>

#include "clipboardaccess.h"

class QKeyEvent;
class QMenu;

// A one-line field for whole numbers: a line edit with a range (minValue,
// maxValue), an integer view of its text (value) and a filter on the typed
// characters that beeps at and discards anything that would not leave a
// number in range.
//
// Copy, cut and paste by key go through the field's ClipboardAccess.
//
// Every paste obeys the rule of Ctrl+V, whatever brings it: Ctrl+V, the other
// paste keys (Shift+Insert), the context menu's paste, a middle-click paste of
// the X primary selection and a drop. A refused paste beeps and leaves the
// text as it was. The field takes keys without an input method; text that an
// input method commits all the same is judged character by character, as
// typed.
//
// The text is the only stored value: value() is computed from it on every read
// and written into it on every write. Other editing without a character
// (Delete, the context menu's Delete and Undo) is not filtered, and a program
// may set any text, so the text may hold anything; reading value() copes with
// that.
class NumberEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(qint32 maxValue READ maxValue WRITE setMaxValue)
    Q_PROPERTY(qint32 minValue READ minValue WRITE setMinValue)
    Q_PROPERTY(qint32 value READ value WRITE setValue)

public:
    // `clipboard` is read by Ctrl+V; without one the field uses the system
    // clipboard through Qt.
    explicit NumberEdit(QWidget* owner = nullptr, ClipboardAccess* clipboard = nullptr);
    ~NumberEdit() override;

    qint32 maxValue() const { return m_maxValue; }
    void setMaxValue(qint32 value) { m_maxValue = value; }
    qint32 minValue() const { return m_minValue; }
    void setMinValue(qint32 value) { m_minValue = value; }

    // The number the text stands for, never clamped. A lone "-" reads as
    // minValue and stays; text that does not convert is replaced by minValue
    // in decimal, which is returned. Never raises.
    qint32 value();
    // Writes `value` as decimal, clamped into the range unless minValue equals
    // maxValue (then there is no range).
    void setValue(qint32 value);

    // `s` converts and the number is in range.
    bool isValidValue(const QString& s) const;
    // `text` with `count` characters from the 1-based position `pos` removed
    // and `s` inserted at `pos`: with pos = selStart + 1 and count = selLength
    // the text as it would read with `s` replacing the selection.
    static QString insertString(const QString& text, const QString& s, int pos, int count);

    // The filter: judges the character `key`; sets it to 0 (and beeps) to
    // discard it. Ctrl+V reads the clipboard here; the text it judged is the
    // one pasted when the character passes.
    void filterCharacter(char16_t& key);

    int selStart() const;
    int selLength() const;

    // The X primary selection that a middle click pastes; without one the
    // field reads the system's, where the system has one (X11).
    void setPrimarySelection(ClipboardAccess* selection) { m_selection = selection; }

    // The line edit's standard context menu, its Paste judged like Ctrl+V.
    // The caller owns the menu.
    QMenu* createContextMenu();

    // The default beep; tests replace it to observe refusals.
    static std::function<void()> beepHook;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    bool inRange(qint32 value) const;
    void checkTypedCharacter(char16_t& key);
    void checkPaste(char16_t& key);
    // The paste rule: `content` inserted at the 1-based position `pos` in
    // place of `count` characters leaves a number in range, within MaxLength,
    // written without an "x".
    bool acceptsPaste(const ClipboardContent& content, int pos, int count) const;
    // A paste that comes without a character: inserted in place of the
    // selection when the rule accepts it, otherwise refused with a beep.
    void pasteChecked(const ClipboardContent& content);
    void beep();
    void refuse(char16_t& key);
    // Puts the selection on the field's clipboard; false when none.
    bool copySelection();
    ClipboardAccess& clipboard();
    // Null where the system has no primary selection.
    ClipboardAccess* primarySelection();

    qint32 m_maxValue = 0;
    qint32 m_minValue = 0;
    ClipboardAccess* m_clipboard;
    std::unique_ptr<ClipboardAccess> m_ownClipboard;
    ClipboardAccess* m_selection = nullptr;
    std::unique_ptr<ClipboardAccess> m_ownSelection;
    // The clipboard text judged by the last paste check.
    QString m_pasteText;
};

// The character that a key press gives to the field's filter, as the
// keyboard would type it: Ctrl+letter gives its control code (Ctrl+A = 1 ..
// Ctrl+Z = 26), Backspace 8, Enter 13, Escape 27, printable keys their first
// UTF-16 unit. 0 for keys that type nothing (Delete, arrows, Home, Shift,
// Alt combinations, ...).
char16_t typedCharacter(const QKeyEvent& event);

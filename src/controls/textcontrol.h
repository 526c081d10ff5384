#pragma once

#include <QString>

#include "clipboardaccess.h"

// The operations of a text control that the history, the generator and the
// indent tool rely on. Positions count UTF-16 code units from 0 and a line
// break is CR LF, two positions, whatever the control stores inside.
//
// Every implementation keeps its text with CR LF breaks (a written LF or lone
// CR becomes CR LF), keeps the selection inside the text, never lets a
// selection boundary split a surrogate pair, and gives the text of a selection
// that ends between the CR and the LF of a break without that CR.
class TextControl {
public:
    virtual ~TextControl() = default;

    virtual QString text() const = 0;
    virtual void setText(const QString& text) = 0;
    // The text's number of positions, without building the text.
    virtual int textLength() const = 0;
    // Replaces the content by the lines of `text` (split at CR LF, CR or LF),
    // each followed by CR LF.
    virtual void setLinesText(const QString& text) = 0;

    virtual int maxLength() const = 0;
    // 0 or less: no limit. Insertions beyond the limit are cut to fit.
    virtual void setMaxLength(int positions) = 0;

    virtual int selStart() const = 0;
    // Caret at `position` (clamped into the text), nothing selected.
    virtual void setSelStart(int position) = 0;
    virtual int selLength() const = 0;
    // Selects `length` positions from the current selection start, clamped to
    // the end of the text; a negative length selects nothing.
    virtual void setSelLength(int length) = 0;
    virtual QString selText() const = 0;
    // Replaces the selection (at a caret: inserts); the caret ends after it.
    virtual void setSelText(const QString& text) = 0;

    // First occurrence of `what` (case sensitive) lying wholly within
    // start .. start + length, or -1.
    virtual int findText(const QString& what, int start, int length) const = 0;

    // Replaces the selection by the clipboard's text; nothing is inserted when
    // it holds no text.
    void pasteFromClipboard() { pasteContent(clipboard().read()); }
    // The same with a clipboard content read before.
    void pasteContent(const ClipboardContent& content)
    {
        if (content.hasText)
            setSelText(content.text);
    }
    // Puts the selected text on the clipboard. An empty selection leaves the
    // clipboard untouched.
    void copyToClipboard()
    {
        const QString selected = selText();
        if (!selected.isEmpty())
            clipboard().writeText(selected);
    }

    virtual void selectAll() = 0;
    void clearSelection() { setSelText(QString()); }
    virtual void setFocus() = 0;

protected:
    virtual ClipboardAccess& clipboard() const = 0;
};

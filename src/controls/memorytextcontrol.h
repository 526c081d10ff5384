/*
 * Implements the text control interface without a widget: the getters read plain fields, and the
 * setters that change text or selection keep those fields consistent with each other.
 */
#pragma once

#include "textcontrol.h"

// A text control held in memory: a QString with CR LF breaks and a selection.
class MemoryTextControl : public TextControl {
public:
    explicit MemoryTextControl(ClipboardAccess& clipboard) : m_clipboard(clipboard) {}

    QString text() const override { return m_text; }
    void setText(const QString& text) override;
    int textLength() const override { return int(m_text.size()); }
    void setLinesText(const QString& text) override;
    int maxLength() const override { return m_maxLength; }
    // Does not shorten the text already held; the new limit applies from the next `setText` or
    // `setSelText`.
    void setMaxLength(int positions) override { m_maxLength = positions; }
    int selStart() const override { return m_selStart; }
    void setSelStart(int position) override;
    int selLength() const override { return m_selLength; }
    void setSelLength(int length) override;
    QString selText() const override;
    void setSelText(const QString& text) override;
    int findText(const QString& what, int start, int length) const override;
    void selectAll() override;
    void setFocus() override { m_focused = true; }

    bool hasFocus() const { return m_focused; }

protected:
    ClipboardAccess& clipboard() const override { return m_clipboard; }

private:
    // Held by reference, so the clipboard must outlive this control.
    ClipboardAccess& m_clipboard;
    QString m_text;
    // Counted in UTF-16 code units of `m_text`, a break being two.
    int m_selStart = 0;
    int m_selLength = 0;
    int m_maxLength = 0;
    bool m_focused = false;
};

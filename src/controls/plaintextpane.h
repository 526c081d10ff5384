#pragma once

#include <map>

#include <QObject>

#include "linerows.h"
#include "textcontrol.h"

class QPlainTextEdit;
class QTextBlock;
class QTextCursor;

// The text-control contract over a QPlainTextEdit. The document keeps one
// block per line, so a block break (one document position) is CR LF, two
// contract positions: contract position = document position + number of the
// block it lies in. Mappings cost O(log² n) in the number of lines and the
// length is O(1); the whole text is built only when text() is asked for.
//
// Over a RowTextEdit, lines longer than its row length go in as rows (see
// linerows.h): a row break is a block break of no contract position, so
// the row breaks before a position are taken off twice.
//
// The contract's selection may end between the CR and the LF of a break,
// which the document cannot express: the pane keeps the selection it was
// given in contract positions and shows the nearest document selection. The
// kept selection stands until the user moves the cursor or edits.
class PlainTextPane : public QObject, public TextControl {
    Q_OBJECT
public:
    // The document's raw text (QTextDocument::toRawText(), a paragraph
    // separator per break) as the pane's text, with CR LF breaks.
    static QString fromDocumentText(QString text);

    PlainTextPane(QPlainTextEdit* widget, ClipboardAccess& clipboard);

    QString text() const override;
    void setText(const QString& text) override;
    int textLength() const override;
    void setLinesText(const QString& text) override;
    int maxLength() const override { return m_maxLength; }
    void setMaxLength(int positions) override { m_maxLength = positions; }
    int selStart() const override;
    void setSelStart(int position) override;
    int selLength() const override;
    void setSelLength(int length) override;
    QString selText() const override;
    void setSelText(const QString& text) override;
    int findText(const QString& what, int start, int length) const override;
    void selectAll() override;
    void setFocus() override;

    QPlainTextEdit* widget() const { return m_widget; }

    // Where the document's row breaks are; found again after each change.
    const linerows::RowBreaks& rowBreaks() const;

    // While on, the contract's selection lives in the pane alone and the
    // widget's cursor stays where it is, for reading entries through the
    // selection behind the user's back: showing each selection in the
    // widget makes it measure the cursor's place on the screen, which on a
    // line of megabytes lays the whole line out. Off again, the widget's
    // cursor is the selection.
    void leaveWidgetCursorAlone(bool leaveAlone);

protected:
    ClipboardAccess& clipboard() const override { return m_clipboard; }

private:
    struct DocPosition {
        int position;       // in the document
        bool betweenCrAndLf; // the contract position lies inside a break
    };
    struct Selection {
        int start;
        int length;
    };

    DocPosition toDocument(int contractPosition) const;
    int toContract(int documentPosition) const;
    int contractStart(const QTextBlock& block) const;
    int pairSafe(int contractPosition) const;
    Selection currentSelection() const;
    void select(int start, int length);
    // A cursor selecting the document range that shows the contract range
    // start .. start + length.
    QTextCursor documentCursor(int start, int length) const;
    // The document's raw text (a paragraph separator per break) from
    // document position `from` to `to`, read through a cursor's selection:
    // block by block, finding each block's place anew.
    QString cursorText(int from, int to) const;
    // Reads of more blocks than this take textWithoutRowBreaks() instead.
    static constexpr int cursorReadBlocks = 8192;
    // The document's whole raw text without its row breaks, read at once:
    // far less per block than a cursor's read.
    const QString& textWithoutRowBreaks() const;
    // The document position of the first match of `what` (no line breaks
    // in it) that begins at or after `documentFrom` and before `documentEnd`,
    // also across row breaks; -1 for none.
    int findInDocument(const QString& what, int documentFrom, int documentEnd) const;

    QPlainTextEdit* m_widget;
    ClipboardAccess& m_clipboard;
    int m_maxLength = 0;
    int m_rowLength = 0;
    mutable linerows::RowBreaks m_rows;
    mutable quint64 m_rowsEdits = ~quint64(0);
    // findText's answers for the text as it is (`m_foundEdits`): the history
    // looks for the same delimiters again and again between two edits (each
    // slot's entry found from the top), which on a pane of many lines would
    // walk the same blocks each time.
    struct FoundKey {
        int start;
        int length;
        auto operator<=>(const FoundKey&) const = default;
    };
    mutable std::map<FoundKey, int> m_found;
    // textWithoutRowBreaks() as read for the text as it is (`m_wholeEdits`),
    // until the next turn of the event loop.
    mutable QString m_whole;
    mutable quint64 m_wholeEdits = ~quint64(0);
    mutable QString m_foundWhat;
    mutable quint64 m_foundEdits = ~quint64(0);
    // The selection as last set through the contract, and the document cursor
    // that showed it; valid while the widget's cursor and text are unchanged.
    Selection m_kept{0, 0};
    int m_keptAnchor = -1;
    int m_keptCursor = -1;
    quint64 m_keptEdits = 0;
    quint64 m_edits = 0;
    bool m_widgetCursorLeftAlone = false;
};

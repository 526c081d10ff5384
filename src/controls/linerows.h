#pragma once

#include <vector>

#include <QString>

class QTextBlock;
class QTextCursor;
class QTextDocument;

// A QPlainTextEdit lays out and shapes a whole block to show any part of it:
// on a line of megabytes that takes seconds, however little of it is on the
// screen. So a pane may keep a long line as several blocks, its rows: each
// row after the first is marked in its block format as continuing the line
// of the block before it. The break before such a block is a row break, not
// a line break of the text: it has no character of the text.
//
// The mark sits on the block that follows the break, so the document keeps
// it right by itself: a block split by the user keeps its mark on its first
// part, the second part begins at the new line break; a break deleted takes
// the next block's mark with it; undo and redo bring formats back as they
// were.
namespace linerows {

// True for a block that continues the line of the block before it.
bool continuesLine(const QTextBlock& block);

// Inserts `text` (lines separated by LF or CR LF, no lone CR) at the
// cursor, replacing its selection, as one edit. A line of the text longer
// than `rowLength` is cut into rows of at most that many characters (never
// between the halves of a surrogate pair); rowLength 0 or less cuts nothing.
// Every break of the text is a line break, also where the cursor is inside a
// row. A long last line that continues in the text after the cursor ends its
// last row there. The cursor ends after the inserted text.
void insertText(QTextCursor& cursor, const QString& text, int rowLength);

// True when a line of `text` (breaks as above) is longer than `rowLength`
// (and that is above 0).
bool hasLineLongerThan(const QString& text, int rowLength);

// Where a document's row breaks are: the position of the separator before
// each block that continues a line, ascending.
class RowBreaks {
public:
    RowBreaks() = default;
    // Walks the document's blocks only where it may hold rows.
    static RowBreaks of(const QTextDocument& document);

    bool isEmpty() const { return m_positions.empty(); }
    int size() const { return int(m_positions.size()); }
    // True when the separator at document position `position` is a row break.
    bool isBreakAt(int position) const;
    // The number of row breaks at document positions before `position`.
    int countBefore(int position) const;
    // `raw`, the document's raw text from document position `from` on (or a
    // part of it), without the separators of the row breaks inside it.
    QString removedFrom(QString raw, int from = 0) const;
    // The index in the text without row breaks of a document position, and
    // back (a text index at a row break maps to the next row's start).
    int textIndexOf(int position) const { return position - countBefore(position); }
    int positionOf(int textIndex) const;

private:
    std::vector<int> m_positions;
};

} // namespace linerows

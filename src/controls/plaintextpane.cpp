#include "plaintextpane.h"

#include <algorithm>

#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

#include "linebreaks.h"
#include "rowtextedit.h"
#include "textlimits.h"

namespace {

// The document's own form of a CR LF text: one LF per break.
QString toDocumentText(const QString& crlfText)
{
    return linebreaks::toLf(crlfText);
}

// Placing a QTextCursor measures its x in the layout of its line, and on a
// line of megabytes that shapes the whole line again: a second or more, and
// some 25 bytes a character while it lasts. Inside an edit block Qt leaves
// the x to be measured when a move needs it, so the pane places its cursors
// inside one. Nothing is edited in it; the document's signals are held back
// at its end, where the document would report a change all the same.
class UnmeasuredCursors {
public:
    explicit UnmeasuredCursors(QTextDocument* document) : m_block(document) { m_block.beginEditBlock(); }
    ~UnmeasuredCursors()
    {
        const QSignalBlocker quiet(m_block.document());
        m_block.endEditBlock();
    }
    UnmeasuredCursors(const UnmeasuredCursors&) = delete;
    UnmeasuredCursors& operator=(const UnmeasuredCursors&) = delete;

private:
    QTextCursor m_block;
};

} // namespace

QString PlainTextPane::fromDocumentText(QString text)
{
    text.replace(QChar::ParagraphSeparator, linebreaks::crlf);
    return text;
}

PlainTextPane::PlainTextPane(QPlainTextEdit* widget, ClipboardAccess& clipboard)
    : m_widget(widget), m_clipboard(clipboard)
{
    if (const auto* rowed = qobject_cast<RowTextEdit*>(widget))
        m_rowLength = rowed->rowLength();
    connect(widget->document(), &QTextDocument::contentsChange, this, [this] { ++m_edits; });
}

int PlainTextPane::textLength() const
{
    const QTextDocument* doc = m_widget->document();
    // A line break is one position of the document and two of the pane, a
    // row break one of the document and none of the pane.
    return doc->characterCount() - 1 + doc->blockCount() - 1 - 2 * rowBreaks().size();
}

const linerows::RowBreaks& PlainTextPane::rowBreaks() const
{
    if (m_rowsEdits != m_edits) {
        m_rows = linerows::RowBreaks::of(*m_widget->document());
        m_rowsEdits = m_edits;
    }
    return m_rows;
}

QString PlainTextPane::text() const
{
    return fromDocumentText(rowBreaks().removedFrom(m_widget->document()->toRawText()));
}

void PlainTextPane::setText(const QString& text)
{
    const QString fitted = textlimits::fitToCapacity(linebreaks::toCrLf(text), 0, 0, m_maxLength);
    const QString lfText = toDocumentText(fitted);
    QTextDocument* doc = m_widget->document();
    if (!linerows::hasLineLongerThan(lfText, m_rowLength)) {
        doc->setPlainText(lfText);
    } else {
        // As setPlainText, with the long lines in rows: nothing to undo.
        const bool undoable = doc->isUndoRedoEnabled();
        doc->setUndoRedoEnabled(false);
        doc->setPlainText(QString());
        QTextCursor cursor(doc);
        linerows::insertText(cursor, lfText, m_rowLength);
        doc->setUndoRedoEnabled(undoable);
    }
    select(0, 0);
}

void PlainTextPane::setLinesText(const QString& text)
{
    setText(linebreaks::joinLines(linebreaks::splitLines(text)));
}

int PlainTextPane::contractStart(const QTextBlock& block) const
{
    return block.position() + block.blockNumber() - 2 * rowBreaks().countBefore(block.position());
}

PlainTextPane::DocPosition PlainTextPane::toDocument(int contractPosition) const
{
    const QTextDocument* doc = m_widget->document();
    // The last block whose contract start is at or before the position.
    int low = 0;
    int high = doc->blockCount() - 1;
    while (low < high) {
        const int mid = low + (high - low + 1) / 2;
        if (contractStart(doc->findBlockByNumber(mid)) <= contractPosition)
            low = mid;
        else
            high = mid - 1;
    }
    const QTextBlock block = doc->findBlockByNumber(low);
    const int offset = contractPosition - contractStart(block);
    const int textLength = block.length() - 1;
    if (offset <= textLength)
        return {block.position() + offset, false};
    return {block.position() + textLength, true};
}

int PlainTextPane::toContract(int documentPosition) const
{
    return documentPosition + m_widget->document()->findBlock(documentPosition).blockNumber()
        - 2 * rowBreaks().countBefore(documentPosition);
}

int PlainTextPane::pairSafe(int contractPosition) const
{
    const DocPosition at = toDocument(contractPosition);
    if (at.betweenCrAndLf || at.position == 0)
        return contractPosition;
    const QTextDocument* doc = m_widget->document();
    if (doc->characterAt(at.position).isLowSurrogate()
        && doc->characterAt(at.position - 1).isHighSurrogate())
        return contractPosition - 1;
    return contractPosition;
}

QTextCursor PlainTextPane::documentCursor(int start, int length) const
{
    const DocPosition from = toDocument(start);
    const DocPosition to = toDocument(start + length);
    // A range starting inside a break shows from the next line on.
    const int docStart = from.betweenCrAndLf ? from.position + 1 : from.position;
    const UnmeasuredCursors unmeasured(m_widget->document());
    QTextCursor cursor(m_widget->document());
    cursor.setPosition(docStart);
    cursor.setPosition(std::max(to.position, docStart), QTextCursor::KeepAnchor);
    return cursor;
}

void PlainTextPane::select(int start, int length)
{
    const QTextCursor cursor = documentCursor(start, length);
    if (!m_widgetCursorLeftAlone)
        m_widget->setTextCursor(cursor);
    m_kept = {start, length};
    m_keptAnchor = cursor.anchor();
    m_keptCursor = cursor.position();
    m_keptEdits = m_edits;
}

void PlainTextPane::leaveWidgetCursorAlone(bool leaveAlone)
{
    m_widgetCursorLeftAlone = leaveAlone;
    // From here on the widget's cursor is the selection again.
    m_keptAnchor = -1;
    m_keptCursor = -1;
}

PlainTextPane::Selection PlainTextPane::currentSelection() const
{
    if (m_widgetCursorLeftAlone)
        return m_kept;
    const QTextCursor cursor = m_widget->textCursor();
    if (cursor.anchor() == m_keptAnchor && cursor.position() == m_keptCursor
        && m_edits == m_keptEdits)
        return m_kept;
    const int start = toContract(cursor.selectionStart());
    return {start, toContract(cursor.selectionEnd()) - start};
}

int PlainTextPane::selStart() const
{
    return currentSelection().start;
}

int PlainTextPane::selLength() const
{
    return currentSelection().length;
}

void PlainTextPane::setSelStart(int position)
{
    select(pairSafe(std::clamp(position, 0, textLength())), 0);
}

void PlainTextPane::setSelLength(int length)
{
    const int start = currentSelection().start;
    const qint64 wanted = qint64(start) + std::max(length, 0);
    const int end = pairSafe(int(std::min<qint64>(wanted, textLength())));
    select(start, end - start);
}

QString PlainTextPane::selText() const
{
    const Selection sel = currentSelection();
    const QTextCursor cursor = documentCursor(sel.start, sel.length);
    const linerows::RowBreaks& rows = rowBreaks();
    // A selection of many blocks is cut from the whole text, read at once.
    const QTextDocument* doc = m_widget->document();
    if (doc->findBlock(cursor.selectionEnd()).blockNumber() - doc->findBlock(cursor.selectionStart()).blockNumber()
        > cursorReadBlocks) {
        const int from = rows.textIndexOf(cursor.selectionStart());
        return fromDocumentText(textWithoutRowBreaks().mid(from, rows.textIndexOf(cursor.selectionEnd()) - from));
    }
    return fromDocumentText(rows.removedFrom(cursorText(cursor.selectionStart(), cursor.selectionEnd()),
                                             cursor.selectionStart()));
}

void PlainTextPane::setSelText(const QString& text)
{
    const Selection sel = currentSelection();
    QTextCursor cursor = documentCursor(sel.start, sel.length);
    // What the edit removes: a selection starting inside a break keeps the
    // break whole, so it can be shorter than the selection.
    const int removed = toContract(cursor.selectionEnd()) - toContract(cursor.selectionStart());
    const QString insert = textlimits::fitToCapacity(linebreaks::toCrLf(text), textLength(),
                                                     removed, m_maxLength);
    // Taken as it is, CR LF and all: the document makes each CR LF one break.
    linerows::insertText(cursor, insert, m_rowLength);
    select(toContract(cursor.position()), 0);
}

int PlainTextPane::findText(const QString& what, int start, int length) const
{
    if (what.isEmpty() || length <= 0)
        return -1;
    start = std::max(start, 0);
    const int total = textLength();
    const qint64 end = std::min<qint64>(qint64(start) + length, total);
    if (start >= end)
        return -1;
    if (m_foundEdits != m_edits || m_foundWhat != what) {
        m_found.clear();
        m_foundWhat = what;
        m_foundEdits = m_edits;
    }
    const FoundKey key{start, int(end - start)};
    if (const auto known = m_found.find(key); known != m_found.end())
        return known->second;
    int found = -1;
    if (what.contains(QLatin1Char('\r')) || what.contains(QLatin1Char('\n'))) {
        found = int(text().indexOf(what, start, Qt::CaseSensitive));
    } else {
        const DocPosition from = toDocument(start);
        const int docFrom = from.betweenCrAndLf ? from.position + 1 : from.position;
        if (const int match = findInDocument(what, docFrom, toDocument(int(end)).position); match >= 0)
            found = toContract(match);
    }
    if (found < 0 || found + what.size() > end)
        found = -1;
    m_found.emplace(key, found);
    return found;
}

QString PlainTextPane::cursorText(int from, int to) const
{
    QTextDocument* doc = m_widget->document();
    const UnmeasuredCursors unmeasured(doc);
    QTextCursor cursor(doc);
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    return cursor.selectedText();
}

const QString& PlainTextPane::textWithoutRowBreaks() const
{
    if (m_wholeEdits != m_edits || m_whole.isNull()) {
        m_whole = rowBreaks().removedFrom(m_widget->document()->toRawText());
        m_wholeEdits = m_edits;
        // Held for the searches of this turn of the event loop only, not
        // for as long as the pane stays unchanged.
        QTimer::singleShot(0, this, [this] { m_whole = QString(); });
    }
    return m_whole;
}

int PlainTextPane::findInDocument(const QString& what, int documentFrom, int documentEnd) const
{
    // A window at a time from the start, so that a match near it costs
    // little (the document's own find reads a block at a time, and has no
    // end: it would walk every block after a range without a match). A
    // cursor reads a window block by block, finding each block's place
    // anew: once the windows have held many blocks, the rest is searched
    // in the whole text. The row breaks are taken out of what is read, so
    // a match may run over them; each window reaches far enough past its
    // end for any match that begins in it (every row has a character at
    // least, so a match crosses at most what.size() row breaks).
    constexpr int window = 16 * 1024;
    const linerows::RowBreaks& rows = rowBreaks();
    const int last = m_widget->document()->characterCount() - 1;
    const int reach = 2 * int(what.size());
    qsizetype blocksRead = 0;
    for (int from = documentFrom; from < documentEnd; from += window) {
        if (blocksRead > cursorReadBlocks) {
            const qsizetype at = textWithoutRowBreaks().indexOf(what, rows.textIndexOf(from));
            const int position = at >= 0 ? rows.positionOf(int(at)) : -1;
            return position < documentEnd ? position : -1;
        }
        const int to = int(std::min<qint64>(qint64(std::min(from + window, documentEnd)) + reach, last));
        QString text = cursorText(from, to);
        blocksRead += text.count(QChar::ParagraphSeparator);
        text = rows.removedFrom(std::move(text), from);
        if (const qsizetype at = text.indexOf(what); at >= 0) {
            const int position = rows.positionOf(rows.textIndexOf(from) + int(at));
            return position < documentEnd ? position : -1;
        }
    }
    return -1;
}

void PlainTextPane::selectAll()
{
    select(0, textLength());
}

void PlainTextPane::setFocus()
{
    m_widget->setFocus();
}

#include "plaintextpane.h"

#include <algorithm>

#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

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
    return fromDocumentText(rowBreaks().removedFrom(cursor.selectedText(), cursor.selectionStart()));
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

int PlainTextPane::findInDocument(const QString& what, int documentFrom, int documentEnd) const
{
    // Block by block up to the end of the range (the document's own find
    // has no end: it would walk every block after a range without a match).
    // A match may begin in the last characters of a row and end in the
    // rows that continue its line: those characters are carried into the
    // next row's search.
    QTextBlock block = m_widget->document()->findBlock(documentFrom);
    int ownFrom = documentFrom - block.position();
    QString carried;
    std::vector<int> carriedAt; // the document position of each carried character
    for (; block.isValid() && block.position() < documentEnd; block = block.next(), ownFrom = 0) {
        const QString own = block.text();
        const QStringView searched = QStringView(own).sliced(std::min<qsizetype>(ownFrom, own.size()));
        const int base = block.position() + ownFrom;
        // A match that begins in the carried characters ends in this row,
        // within its first what.size() - 1 characters.
        if (!carried.isEmpty()) {
            QString seam = carried;
            seam += searched.left(what.size() - 1);
            if (const qsizetype at = seam.indexOf(what); at >= 0 && at < carried.size())
                return carriedAt[std::size_t(at)];
        }
        if (const qsizetype at = searched.indexOf(what); at >= 0)
            return base + int(at) < documentEnd ? base + int(at) : -1;
        const QTextBlock next = block.next();
        if (!next.isValid() || !linerows::continuesLine(next)) {
            carried.clear();
            carriedAt.clear();
            continue;
        }
        // The last what.size() - 1 characters of the line so far.
        const qsizetype fromOwn = std::min(what.size() - 1, searched.size());
        const qsizetype fromCarried = std::min(what.size() - 1 - fromOwn, carried.size());
        carried = carried.right(fromCarried);
        carried += searched.right(fromOwn);
        carriedAt.erase(carriedAt.begin(), carriedAt.end() - fromCarried);
        for (qsizetype i = searched.size() - fromOwn; i < searched.size(); ++i)
            carriedAt.push_back(base + int(i));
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

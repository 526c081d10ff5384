#include "capturepieces.h"

#include <algorithm>

#include "controls/linebreaks.h"
#include "controls/textcontrol.h"
#include "entryaddressing.h"

namespace history {

namespace {

// True when the pane's first line is a delimiter line, below which the
// entry's pieces go.
bool opensWithDelimiterLine(TextControl& pane)
{
    if (pane.textLength() < delimiterLineLength)
        return false;
    pane.setSelStart(0);
    pane.setSelLength(delimiterLineLength);
    return pane.selText() == delimiter + linebreaks::crlf;
}

} // namespace

CapturePieces::CapturePieces(QString entry, int dropFrom, int dropEnd)
    : m_body(std::move(entry)), m_inserted(m_body.size()), m_dropFrom(dropFrom),
      m_dropEnd(std::max(dropFrom, dropEnd))
{
}

bool CapturePieces::fitsOneEdit() const
{
    return qint64(m_dropEnd - m_dropFrom) + m_body.size() + 2 <= pieceLength
        && m_body.count(QLatin1Char('\n')) < pieceLines;
}

bool CapturePieces::insertNext(TextControl& pane)
{
    if (m_dropEnd > m_dropFrom)
        dropNext(pane);
    else if (!m_started || m_inserted > 0)
        insertNextPiece(pane);
    return m_dropEnd <= m_dropFrom && m_started && m_inserted == 0;
}

void CapturePieces::dropNext(TextControl& pane)
{
    const int from = std::max(m_dropFrom, m_dropEnd - pieceLength);
    pane.setSelStart(from);
    pane.setSelLength(m_dropEnd - from);
    pane.clearSelection();
    // Where the drop began: a start inside a break or a character's two
    // halves moves, and the next piece ends there.
    const int began = pane.selStart();
    m_dropEnd = began < m_dropEnd ? std::max(began, m_dropFrom) : m_dropFrom;
}

qsizetype CapturePieces::pieceStart(qsizetype end) const
{
    const qsizetype earliest = std::max<qsizetype>(0, end - pieceLength);
    // The piece starts at a line's start where one lies in its reach: then
    // no line is joined from two pieces.
    qsizetype lineStart = -1;
    int lines = 0;
    for (qsizetype i = end - 1; i >= earliest; --i) {
        if (m_body.at(i) != QLatin1Char('\n'))
            continue;
        if (i + 1 < end)
            lineStart = i + 1;
        if (++lines > pieceLines)
            return lineStart;
    }
    if (earliest == 0)
        return 0;
    if (lineStart >= 0)
        return lineStart;
    // Inside a line longer than a piece: never between a character's halves,
    // where the pane could make a row break (a CR LF cannot be split here:
    // its LF would have been a line's end).
    return m_body.at(earliest).isLowSurrogate() ? earliest - 1 : earliest;
}

void CapturePieces::insertNextPiece(TextControl& pane)
{
    const bool closesEntry = !m_started;
    m_started = true;
    const qsizetype start = pieceStart(m_inserted);
    const QStringView piece = QStringView(m_body).sliced(start, m_inserted - start);
    // The pieces in already begin right after the pane's first line: the
    // delimiter line, or what the user made of it meanwhile.
    int at = -1;
    if (!closesEntry) {
        if (opensWithDelimiterLine(pane)) {
            at = delimiterLineLength;
        } else if (const int lineEnd = pane.findText(linebreaks::crlf, 0, pane.textLength()); lineEnd >= 0) {
            at = lineEnd + 2;
        }
    }
    if (at < 0) {
        // The first piece (or the pane has no line left): with the delimiter
        // line that opens the entry, and the first with the break that
        // closes it.
        QString framed;
        framed.reserve(delimiterLineLength + piece.size() + 2);
        framed += delimiter;
        framed += linebreaks::crlf;
        framed += piece;
        if (closesEntry)
            framed += linebreaks::crlf;
        pane.setSelStart(0);
        pane.setSelText(framed);
    } else {
        pane.setSelStart(at);
        pane.setSelText(piece.toString());
    }
    m_inserted = start;
}

} // namespace history

#include "linerows.h"

#include <algorithm>
#include <cstring>

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace linerows {

namespace {

constexpr int continuesLineProperty = QTextFormat::UserProperty + 1;

// A line of a text: its characters from `start` to `end`, without its
// break (LF or CR LF, none for the last line).
struct Line {
    qsizetype start;
    qsizetype end;
};

std::vector<Line> linesOf(const QString& text)
{
    std::vector<Line> lines;
    qsizetype start = 0;
    for (qsizetype lf = text.indexOf(QLatin1Char('\n')); lf >= 0; lf = text.indexOf(QLatin1Char('\n'), start)) {
        const bool crlf = lf > start && text.at(lf - 1) == QLatin1Char('\r');
        lines.push_back({start, crlf ? lf - 1 : lf});
        start = lf + 1;
    }
    lines.push_back({start, text.size()});
    return lines;
}

qsizetype longestLine(const std::vector<Line>& lines)
{
    qsizetype longest = 0;
    for (const Line& line : lines)
        longest = std::max(longest, line.end - line.start);
    return longest;
}

// The indexes of the document's block formats that mark a row (it keeps
// them after the last row has gone): comparing a block's format index is
// far cheaper than reading its format, which copies it.
std::vector<int> rowFormatIndexes(const QTextDocument& document)
{
    const QList<QTextFormat> formats = document.allFormats();
    std::vector<int> indexes;
    for (qsizetype i = 0; i < formats.size(); ++i) {
        if (formats[i].isBlockFormat() && formats[i].boolProperty(continuesLineProperty))
            indexes.push_back(int(i));
    }
    return indexes;
}

} // namespace

bool hasLineLongerThan(const QString& text, int rowLength)
{
    return rowLength > 0 && text.size() > rowLength && longestLine(linesOf(text)) > rowLength;
}

bool continuesLine(const QTextBlock& block)
{
    return block.isValid() && block.blockFormat().boolProperty(continuesLineProperty);
}

void insertText(QTextCursor& cursor, const QString& text, int rowLength)
{
    const std::vector<Line> lines = linesOf(text);
    const bool cuts = rowLength > 0 && longestLine(lines) > rowLength;
    const bool insideRow = continuesLine(cursor.block());
    // Qt's own insertion (which takes CR LF as one break) gives each new
    // block the format of the cursor's block: right as long as that is a
    // line's first row.
    if (!cuts && (!insideRow || lines.size() == 1)) {
        cursor.insertText(text);
        return;
    }

    QTextBlockFormat lineFormat = cursor.blockFormat();
    lineFormat.clearProperty(continuesLineProperty);
    QTextBlockFormat rowFormat = lineFormat;
    rowFormat.setProperty(continuesLineProperty, true);

    cursor.beginEditBlock();
    cursor.removeSelectedText();
    // A run of whole short lines goes in at once, with its breaks: the blocks
    // these make copy the format of the block the run starts in, a line's
    // first row.
    qsizetype runStart = -1;
    qsizetype runEnd = -1;
    const auto flush = [&] {
        if (runStart >= 0 && runEnd > runStart)
            cursor.insertText(text.sliced(runStart, runEnd - runStart));
        runStart = -1;
    };
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Line& line = lines[i];
        const bool firstLine = i == 0;
        const bool isShort = rowLength <= 0 || line.end - line.start <= rowLength;
        if (isShort && runStart >= 0 && !firstLine) {
            runEnd = line.end;
            continue;
        }
        flush();
        if (!firstLine)
            cursor.insertBlock(lineFormat);
        if (isShort) {
            runStart = line.start;
            runEnd = line.end;
            // The break after the first line is in a row's block: it goes in
            // on its own.
            if (firstLine && insideRow)
                flush();
            continue;
        }
        for (qsizetype row = line.start; row < line.end;) {
            qsizetype rowEnd = std::min(row + rowLength, line.end);
            if (rowEnd < line.end && text.at(rowEnd - 1).isHighSurrogate())
                rowEnd = rowEnd - 1 > row ? rowEnd - 1 : rowEnd + 1;
            if (row > line.start)
                cursor.insertBlock(rowFormat);
            cursor.insertText(text.sliced(row, rowEnd - row));
            row = rowEnd;
        }
    }
    flush();
    // A long last line goes on in the text after the cursor: its last row
    // would take all of that text's row; it gets a row of its own instead.
    // (Text inserted at a line's start a piece at a time keeps its rows.)
    if (rowLength > 0 && lines.back().end - lines.back().start > rowLength && !cursor.atBlockEnd())
        cursor.insertBlock(rowFormat);
    cursor.endEditBlock();
}

RowBreaks RowBreaks::of(const QTextDocument& document)
{
    RowBreaks breaks;
    const std::vector<int> rowFormats = rowFormatIndexes(document);
    if (rowFormats.empty())
        return breaks;
    for (QTextBlock block = document.begin().next(); block.isValid(); block = block.next()) {
        if (std::find(rowFormats.begin(), rowFormats.end(), block.blockFormatIndex()) != rowFormats.end())
            breaks.m_positions.push_back(block.position() - 1);
    }
    return breaks;
}

bool RowBreaks::isBreakAt(int position) const
{
    return std::binary_search(m_positions.begin(), m_positions.end(), position);
}

int RowBreaks::countBefore(int position) const
{
    return int(std::lower_bound(m_positions.begin(), m_positions.end(), position) - m_positions.begin());
}

QString RowBreaks::removedFrom(QString raw, int from) const
{
    auto first = std::lower_bound(m_positions.begin(), m_positions.end(), from);
    const auto last = std::lower_bound(first, m_positions.end(), qint64(from) + raw.size());
    if (first == last)
        return raw;
    // The text only shrinks: each run between two breaks moves down over
    // the breaks before it, in the string's own buffer (a text of megabytes
    // is not copied once more).
    QChar* data = raw.data();
    qsizetype kept = *first - from;
    for (auto next = first; next != last; ++next) {
        const qsizetype runStart = *next - from + 1;
        const qsizetype runEnd = next + 1 != last ? *(next + 1) - from : raw.size();
        std::memmove(data + kept, data + runStart, std::size_t(runEnd - runStart) * sizeof(QChar));
        kept += runEnd - runStart;
    }
    raw.truncate(kept);
    return raw;
}

int RowBreaks::positionOf(int textIndex) const
{
    // The i-th break (from 0) sits before text index position - i; these
    // indexes never go down. Count the breaks at or before textIndex.
    std::size_t low = 0;
    std::size_t high = m_positions.size();
    while (low < high) {
        const std::size_t mid = low + (high - low) / 2;
        if (m_positions[mid] - int(mid) <= textIndex)
            low = mid + 1;
        else
            high = mid;
    }
    return textIndex + int(low);
}

} // namespace linerows

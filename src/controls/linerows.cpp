#include "linerows.h"

#include <algorithm>

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace linerows {

namespace {

constexpr int continuesLineProperty = QTextFormat::UserProperty + 1;

// Where each line of `text` ends: the index of its LF, or the text's size.
std::vector<qsizetype> lineEnds(const QString& text)
{
    std::vector<qsizetype> ends;
    for (qsizetype at = text.indexOf(QLatin1Char('\n')); at >= 0; at = text.indexOf(QLatin1Char('\n'), at + 1))
        ends.push_back(at);
    ends.push_back(text.size());
    return ends;
}

qsizetype longestLine(const std::vector<qsizetype>& ends)
{
    qsizetype longest = 0;
    for (std::size_t i = 0, start = 0; i < ends.size(); start = ends[i] + 1, ++i)
        longest = std::max(longest, ends[i] - qsizetype(start));
    return longest;
}

} // namespace

bool hasLineLongerThan(const QString& lfText, int rowLength)
{
    return rowLength > 0 && lfText.size() > rowLength && longestLine(lineEnds(lfText)) > rowLength;
}

bool continuesLine(const QTextBlock& block)
{
    return block.isValid() && block.blockFormat().boolProperty(continuesLineProperty);
}

void insertText(QTextCursor& cursor, const QString& lfText, int rowLength)
{
    const std::vector<qsizetype> ends = lineEnds(lfText);
    const bool cuts = rowLength > 0 && longestLine(ends) > rowLength;
    const bool insideRow = continuesLine(cursor.block());
    // Qt's own insertion gives each new block the format of the cursor's
    // block: right as long as that is a line's first row.
    if (!cuts && (!insideRow || ends.size() == 1)) {
        cursor.insertText(lfText);
        return;
    }

    QTextBlockFormat lineFormat = cursor.blockFormat();
    lineFormat.clearProperty(continuesLineProperty);
    QTextBlockFormat rowFormat = lineFormat;
    rowFormat.setProperty(continuesLineProperty, true);

    cursor.beginEditBlock();
    cursor.removeSelectedText();
    // Whole short lines go in together, with their LFs: the blocks these
    // make copy the format of the block they start in, a line's first row.
    QString shortLines;
    const auto flush = [&] {
        if (!shortLines.isEmpty())
            cursor.insertText(shortLines);
        shortLines.clear();
    };
    qsizetype start = 0;
    for (std::size_t i = 0; i < ends.size(); start = ends[i] + 1, ++i) {
        const qsizetype end = ends[i];
        const bool firstLine = i == 0;
        const bool isShort = rowLength <= 0 || end - start <= rowLength;
        if (isShort && !firstLine && !shortLines.isEmpty()) {
            shortLines += QLatin1Char('\n');
            shortLines += QStringView(lfText).sliced(start, end - start);
            continue;
        }
        flush();
        if (!firstLine)
            cursor.insertBlock(lineFormat);
        if (isShort) {
            shortLines = lfText.sliced(start, end - start);
            // The break after the first line is in a row's block: it goes in
            // on its own.
            if (firstLine && insideRow)
                flush();
            continue;
        }
        for (qsizetype row = start; row < end;) {
            qsizetype rowEnd = std::min(row + rowLength, end);
            if (rowEnd < end && lfText.at(rowEnd - 1).isHighSurrogate())
                rowEnd = rowEnd - 1 > row ? rowEnd - 1 : rowEnd + 1;
            if (row > start)
                cursor.insertBlock(rowFormat);
            cursor.insertText(lfText.sliced(row, rowEnd - row));
            row = rowEnd;
        }
    }
    flush();
    cursor.endEditBlock();
}

bool mayHaveRows(const QTextDocument& document)
{
    const QList<QTextFormat> formats = document.allFormats();
    return std::any_of(formats.begin(), formats.end(), [](const QTextFormat& format) {
        return format.isBlockFormat() && format.boolProperty(continuesLineProperty);
    });
}

RowBreaks RowBreaks::of(const QTextDocument& document)
{
    RowBreaks breaks;
    if (!mayHaveRows(document))
        return breaks;
    for (QTextBlock block = document.begin().next(); block.isValid(); block = block.next()) {
        if (continuesLine(block))
            breaks.m_positions.push_back(block.position() - 1);
    }
    return breaks;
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
    QString kept;
    kept.reserve(raw.size() - (last - first));
    qsizetype copied = 0;
    for (; first != last; ++first) {
        const qsizetype at = *first - from;
        kept += QStringView(raw).sliced(copied, at - copied);
        copied = at + 1;
    }
    kept += QStringView(raw).sliced(copied);
    return kept;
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

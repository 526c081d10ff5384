#include "indentengine.h"

#include <limits>

#include "controls/apperror.h"

namespace {

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

bool isBreak(QChar c)
{
    return c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

// Walks the lines of a text as linebreaks::splitLines cuts them (at CR LF,
// lone CR, lone LF; no line after a final break), without copying them: the
// engine runs on texts of many megabytes, where a string per line costs more
// than the work itself.
class LineWalker {
public:
    explicit LineWalker(const QString& text)
        : m_at(text.constData()), m_end(text.constData() + text.size())
    {
    }

    // The next line, or false after the last one.
    bool next(QStringView& line)
    {
        if (m_at >= m_end)
            return false;
        const QChar* const start = m_at;
        while (m_at < m_end && !isBreak(*m_at))
            ++m_at;
        line = QStringView(start, m_at);
        if (m_at < m_end) {
            const bool crLf = *m_at == QLatin1Char('\r') && m_at + 1 < m_end
                              && m_at[1] == QLatin1Char('\n');
            m_at += crLf ? 2 : 1;
        }
        return true;
    }

private:
    const QChar* m_at;
    const QChar* m_end;
};

qsizetype leadingBlanks(QStringView line)
{
    qsizetype n = 0;
    while (n < line.size() && isBlank(line[n]))
        ++n;
    return n;
}

// How one line enters the result: behind an indentation of `depth`, from its
// character `keepFrom` on. `braceDepth` is the depth before the line and
// becomes the depth after it.
struct LineShape {
    qint64 depth;
    qsizetype keepFrom;
};

LineShape shapeLine(QStringView line, qint64& braceDepth)
{
    qint64 opens = 0;
    qint64 closes = 0;
    for (const QChar c : line) {
        opens += c == QLatin1Char('{');
        closes += c == QLatin1Char('}');
    }
    const qint64 before = braceDepth;
    braceDepth += opens - closes;
    if (closes > 0)
        return {braceDepth, leadingBlanks(line)};
    return {before, 0};
}

// Writes `line` at `out` and returns the position after it.
QChar* copyLine(QStringView line, QChar* out)
{
    std::copy_n(line.data(), line.size(), out);
    return out + line.size();
}

QChar* writeBreak(QChar* out)
{
    out[0] = QLatin1Char('\r');
    out[1] = QLatin1Char('\n');
    return out + 2;
}

[[noreturn]] void resultTooLong()
{
    throw AppError(QStringLiteral("インデントした結果が長すぎます"));
}

} // namespace

QString stripLeadingBlanks(const QString& text, const LineProgress& progress)
{
    // Every character is kept or dropped; only lone CRs and LFs and a missing
    // final break make the result longer than the text. Those are counted
    // first so that the result is one exact allocation.
    qsizetype total = 0;
    {
        LineWalker lines(text);
        QStringView line;
        while (lines.next(line))
            total += line.size() - leadingBlanks(line) + 2;
    }

    QString out(total, Qt::Uninitialized);
    QChar* at = out.data();
    LineWalker lines(text);
    QStringView line;
    while (lines.next(line)) {
        QChar* const lineStart = at;
        at = copyLine(line.sliced(leadingBlanks(line)), at);
        if (progress)
            progress(QStringView(lineStart, at));
        at = writeBreak(at);
    }
    return out;
}

QString indentByBraces(const QString& text, QChar insertChar,
                       const std::function<qint32()>& perLevel, qint32 initialDepth,
                       const LineProgress& progress)
{
    // First pass: the length of the result, so that it is built in one
    // allocation. The lines are shaped again in the second pass rather than
    // remembered: a list of half a million shapes costs more than the rescan.
    qint64 indentedLevels = 0; // sum of the depths above 0
    qint64 keptLength = 0;
    {
        qint64 braceDepth = initialDepth;
        LineWalker lines(text);
        QStringView line;
        while (lines.next(line)) {
            const LineShape shape = shapeLine(line, braceDepth);
            if (shape.depth > 0)
                indentedLevels += shape.depth;
            keptLength += line.size() - shape.keepFrom + 2;
        }
    }

    const qint64 width = indentedLevels > 0 ? qMax<qint64>(0, perLevel()) : 0;
    // Positions of a text control are ints: a longer result could not be held.
    constexpr qint64 limit = std::numeric_limits<int>::max();
    if (keptLength > limit || (width > 0 && indentedLevels > (limit - keptLength) / width))
        resultTooLong();
    const qint64 total = keptLength + indentedLevels * width;

    QString out(qsizetype(total), Qt::Uninitialized);
    QChar* at = out.data();
    qint64 braceDepth = initialDepth;
    LineWalker lines(text);
    QStringView line;
    while (lines.next(line)) {
        const LineShape shape = shapeLine(line, braceDepth);
        QChar* const lineStart = at;
        if (shape.depth > 0 && width > 0) {
            const qint64 n = shape.depth * width;
            std::fill_n(at, n, insertChar);
            at += n;
        }
        at = copyLine(line.sliced(shape.keepFrom), at);
        if (progress)
            progress(QStringView(lineStart, at));
        at = writeBreak(at);
    }
    return out;
}

QString indentByBraces(const QString& text, QChar insertChar, qint32 perLevel,
                       qint32 initialDepth, const LineProgress& progress)
{
    return indentByBraces(
        text, insertChar, [perLevel] { return perLevel; }, initialDepth, progress);
}

#include "indentengine.h"

#include <limits>
#include <vector>

#include <QStringList>

#include "controls/apperror.h"
#include "controls/linebreaks.h"

namespace {

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

qsizetype leadingBlanks(const QString& line)
{
    qsizetype n = 0;
    while (n < line.size() && isBlank(line.at(n)))
        ++n;
    return n;
}

// How one line enters the result: behind an indentation of `depth`, from its
// character `keepFrom` on.
struct LineShape {
    qint64 depth;
    qsizetype keepFrom;
};

// Writes `line` from `from` on at `out` and returns the position after it.
QChar* copyLine(const QString& line, qsizetype from, QChar* out)
{
    const qsizetype n = line.size() - from;
    if (n > 0)
        std::copy_n(line.constData() + from, n, out);
    return out + n;
}

} // namespace

QString stripLeadingBlanks(const QString& text, const LineProgress& progress)
{
    const QStringList lines = linebreaks::splitLines(text);
    qsizetype total = 0;
    for (const QString& line : lines)
        total += line.size() + 2;

    QString out(total, Qt::Uninitialized);
    QChar* const begin = out.data();
    QChar* at = begin;
    for (const QString& line : lines) {
        QChar* const lineStart = at;
        at = copyLine(line, leadingBlanks(line), at);
        if (progress)
            progress(QStringView(lineStart, at));
        *at++ = QLatin1Char('\r');
        *at++ = QLatin1Char('\n');
    }
    out.truncate(at - begin);
    return out;
}

QString indentByBraces(const QString& text, QChar insertChar,
                       const std::function<qint32()>& perLevel, qint32 initialDepth,
                       const LineProgress& progress)
{
    const QStringList lines = linebreaks::splitLines(text);

    // First pass: the depth of every result line and the length of the result,
    // so that the result is built in one allocation.
    std::vector<LineShape> shapes;
    shapes.reserve(std::size_t(lines.size()));
    qint64 braceDepth = initialDepth;
    qint64 indentedLevels = 0; // sum of the depths above 0
    qint64 keptLength = 0;
    for (const QString& line : lines) {
        qint64 opens = 0;
        qint64 closes = 0;
        for (const QChar c : line) {
            if (c == QLatin1Char('{'))
                ++opens;
            else if (c == QLatin1Char('}'))
                ++closes;
        }
        LineShape shape{braceDepth, 0};
        braceDepth += opens - closes;
        if (closes > 0)
            shape = {braceDepth, leadingBlanks(line)};
        if (shape.depth > 0)
            indentedLevels += shape.depth;
        keptLength += line.size() - shape.keepFrom + 2;
        shapes.push_back(shape);
    }

    const qint64 width = indentedLevels > 0 ? qMax<qint64>(0, perLevel()) : 0;
    // Positions of a text control are ints: a longer result could not be held.
    constexpr qint64 limit = std::numeric_limits<int>::max();
    if (width > 0 && indentedLevels > (limit - keptLength) / width)
        throw AppError(QStringLiteral("インデントした結果が長すぎます"));
    const qint64 total = keptLength + indentedLevels * width;
    if (total > limit)
        throw AppError(QStringLiteral("インデントした結果が長すぎます"));

    QString out(qsizetype(total), Qt::Uninitialized);
    QChar* at = out.data();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const LineShape& shape = shapes[std::size_t(i)];
        QChar* const lineStart = at;
        if (shape.depth > 0 && width > 0) {
            const qint64 n = shape.depth * width;
            std::fill_n(at, n, insertChar);
            at += n;
        }
        at = copyLine(lines.at(i), shape.keepFrom, at);
        if (progress)
            progress(QStringView(lineStart, at));
        *at++ = QLatin1Char('\r');
        *at++ = QLatin1Char('\n');
    }
    return out;
}

QString indentByBraces(const QString& text, QChar insertChar, qint32 perLevel,
                       qint32 initialDepth, const LineProgress& progress)
{
    return indentByBraces(
        text, insertChar, [perLevel] { return perLevel; }, initialDepth, progress);
}

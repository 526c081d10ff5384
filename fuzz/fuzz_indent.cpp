// The indentation engine against a line-by-line reference of its rules.
//
// Input: the text first; the last bytes choose the inserted character, the
// width per level and the starting depth.

#include <limits>
#include <optional>

#include <QStringList>

#include "controls/apperror.h"
#include "controls/linebreaks.h"
#include "fuzzsupport.h"
#include "tools/indent/indentengine.h"

namespace {

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

QString withoutLeadingBlanks(const QString& line)
{
    qsizetype n = 0;
    while (n < line.size() && isBlank(line.at(n)))
        ++n;
    return line.mid(n);
}

// The lines of a result text: every line must end with CR LF.
QStringList resultLines(const QString& result)
{
    QStringList lines;
    qsizetype at = 0;
    while (at < result.size()) {
        const qsizetype crlf = result.indexOf(QLatin1String("\r\n"), at);
        FUZZ_CHECK(crlf >= 0);
        lines << result.mid(at, crlf - at);
        at = crlf + 2;
    }
    return lines;
}

// Collects the lines handed to the progress callback.
struct Progress {
    QStringList lines;
    LineProgress callback()
    {
        return [this](QStringView line) { lines << line.toString(); };
    }
};

void checkStrip(const QString& text, const QStringList& lines)
{
    Progress progress;
    const QString stripped = stripLeadingBlanks(text, progress.callback());
    QStringList expected;
    for (const QString& line : lines)
        expected << withoutLeadingBlanks(line);
    FUZZ_CHECK(stripped == linebreaks::joinLines(expected));
    FUZZ_CHECK(stripped.isEmpty() || stripped.endsWith(QLatin1String("\r\n")));
    FUZZ_CHECK(progress.lines == expected);
    FUZZ_CHECK(resultLines(stripped).size() == lines.size());
    FUZZ_CHECK(stripLeadingBlanks(stripped) == stripped);
}

struct Shape {
    qint64 depth;
    QString body;
};

void checkIndent(const QString& text, const QStringList& lines, QChar insertChar, qint32 perLevel,
                 qint32 initialDepth)
{
    // The reference: depth before the line for a line without "}", after all
    // its braces for a line with one, which also loses its leading blanks.
    std::vector<Shape> shapes;
    qint64 depth = initialDepth;
    qint64 indentedLevels = 0;
    qint64 keptLength = 0;
    for (const QString& line : lines) {
        const qint64 before = depth;
        const qint64 closes = line.count(QLatin1Char('}'));
        depth += line.count(QLatin1Char('{')) - closes;
        Shape shape = closes > 0 ? Shape{depth, withoutLeadingBlanks(line)} : Shape{before, line};
        if (shape.depth > 0)
            indentedLevels += shape.depth;
        keptLength += shape.body.size() + 2;
        shapes.push_back(std::move(shape));
    }
    const qint64 width = indentedLevels > 0 ? std::max<qint32>(perLevel, 0) : 0;
    constexpr qint64 capacity = std::numeric_limits<int>::max();
    // Depths near the ends of the int range times a huge width overflow even
    // 64 bits: such a total is beyond the capacity anyway.
    qint64 total = 0;
    if (__builtin_mul_overflow(indentedLevels, width, &total)
        || __builtin_add_overflow(total, keptLength, &total))
        total = capacity + 1;
    // A result between a few megabytes and the capacity is left alone: it
    // would only measure the allocator.
    if (total > (qint64(1) << 22) && total <= capacity)
        return;

    int asked = 0;
    const auto askPerLevel = [&] {
        ++asked;
        return perLevel;
    };
    Progress progress;
    std::optional<QString> result;
    try {
        result = indentByBraces(text, insertChar, askPerLevel, initialDepth, progress.callback());
    } catch (const AppError&) {
    }
    FUZZ_CHECK(asked == (indentedLevels > 0 ? 1 : 0));
    FUZZ_CHECK(result.has_value() == (total <= capacity));
    if (!result)
        return;

    QStringList expected;
    for (const Shape& shape : shapes) {
        const qint64 n = shape.depth > 0 ? shape.depth * width : 0;
        expected << QString(qsizetype(n), insertChar) + shape.body;
    }
    FUZZ_CHECK(*result == linebreaks::joinLines(expected));
    FUZZ_CHECK(result->isEmpty() || result->endsWith(QLatin1String("\r\n")));
    FUZZ_CHECK(progress.lines == expected);
    FUZZ_CHECK(resultLines(*result).size() == lines.size());
    // The same through the overload with a fixed width.
    FUZZ_CHECK(indentByBraces(text, insertChar, perLevel, initialDepth) == *result);
    // An inserted blank goes again with the leading blanks.
    if (isBlank(insertChar))
        FUZZ_CHECK(stripLeadingBlanks(*result) == stripLeadingBlanks(text));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider in(data, size);
    // From the end of the input, so that the text reads from its start.
    static constexpr char16_t insertChars[] = {u' ', u'\t', u'x', u'{', u'\r', 0x3000};
    const uint8_t charPick = in.ConsumeIntegral<uint8_t>();
    const QChar insertChar = charPick < 240 ? QChar(insertChars[charPick % 6])
                                            : QChar(char16_t(in.ConsumeIntegral<uint16_t>()));
    const uint8_t widthPick = in.ConsumeIntegral<uint8_t>();
    qint32 perLevel = widthPick % 10; // 0 .. 9
    if (widthPick >= 250)
        perLevel = in.ConsumeIntegral<qint32>(); // any width, huge and negative ones too
    else if (widthPick >= 240)
        perLevel = -perLevel;
    const uint8_t depthPick = in.ConsumeIntegral<uint8_t>();
    qint32 initialDepth = qint32(depthPick % 16) - 8;
    if (depthPick >= 250)
        initialDepth = in.ConsumeIntegral<qint32>();

    const std::vector<uint8_t> rest = in.ConsumeRemainingBytes<uint8_t>();
    const QString text = fuzzsupport::textFromBytes(rest.data(), rest.size());
    const QStringList lines = linebreaks::splitLines(text);

    checkStrip(text, lines);
    checkIndent(text, lines, insertChar, perLevel, initialDepth);
    return 0;
}

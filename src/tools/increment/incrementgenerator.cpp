#include "incrementgenerator.h"

#include <optional>

#include "controls/intconvert.h"

ColumnMode columnModeOfItem(int itemIndex)
{
    return itemIndex == 1 ? ColumnMode::Repeat : ColumnMode::Increment;
}

qint32 incrementValue(qint32 start, qint32 step, qint32 line)
{
    // Unsigned arithmetic wraps by definition; the conversion back to a signed
    // number is modulo 2^32 in C++20.
    return qint32(quint32(start) + quint32(step) * quint32(line));
}

IncrementResult generateIncrement(const IncrementColumns& columns, qint32 count, bool semicolon)
{
    if (count <= 0)
        return QString();

    // The starts of the counting columns, converted once each; a failing
    // column stops the generation before anything is built.
    std::array<std::optional<qint32>, 4> starts;
    qsizetype repeatedLength = 0;
    int countingColumns = 0;
    for (std::size_t k = 0; k < columns.size(); ++k) {
        const IncrementColumn& column = columns[k];
        if (column.mode == ColumnMode::Repeat) {
            repeatedLength += column.text.size();
            continue;
        }
        starts[k] = tryStrToInt(column.text);
        if (!starts[k])
            return NotAnInteger{column.text};
        ++countingColumns;
    }

    // A number takes at most 11 characters ("-2147483648").
    const qsizetype lineLength = repeatedLength + 11 * countingColumns + (semicolon ? 1 : 0) + 2;
    QString out;
    out.reserve(lineLength * count);
    for (qint32 line = 0; line < count; ++line) {
        for (std::size_t k = 0; k < columns.size(); ++k) {
            if (starts[k])
                out += intToStr(incrementValue(*starts[k], columns[k].step, line));
            else
                out += columns[k].text;
        }
        if (semicolon)
            out += QLatin1Char(';');
        out += QLatin1String("\r\n");
    }
    return out;
}

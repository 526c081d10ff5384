// The increment generator against a reference that builds every line with
// 64-bit arithmetic and standard number formatting.
//
// Input: four columns (mode, step, text), the count and the semicolon choice.

#include <string>

#include "controls/intconvert.h"
#include "fuzzsupport.h"
#include "tools/increment/incrementgenerator.h"

namespace {

// start + step * line modulo 2^32, as a signed number.
qint32 wrapped(qint32 start, qint32 step, qint32 line)
{
    // The product of two 32-bit values is at most 2^62 in magnitude, so neither it nor the sum can
    // overflow 64 bits.
    const qint64 exact = qint64(start) + qint64(step) * qint64(line);
    const quint64 low = quint64(exact) & 0xFFFFFFFFu;
    return low >= 0x80000000u ? qint32(qint64(low) - (qint64(1) << 32)) : qint32(low);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider in(data, size);
    IncrementColumns columns;
    for (IncrementColumn& column : columns) {
        column.mode = columnModeOfItem(in.ConsumeIntegralInRange<int>(0, 3));
        const uint8_t stepPick = in.ConsumeIntegral<uint8_t>();
        // Picks below 200 give small steps from -10 to 10, the rest any 32-bit step, so that
        // wrapping gets exercised too.
        column.step = stepPick < 200 ? qint32(stepPick % 21) - 10 : in.ConsumeIntegral<qint32>();
        column.text = fuzzsupport::takeText(in, 16);
    }
    const uint8_t countPick = in.ConsumeIntegral<uint8_t>();
    qint32 count = qint32(countPick % 64) - 2; // -2 .. 61
    // The test for 250 must come before the one for 240, which would otherwise take these picks as
    // well. No branch yields more than 2000 lines, which bounds the text built below.
    if (countPick >= 250)
        count = in.ConsumeIntegralInRange<qint32>(-5, 2000);
    else if (countPick >= 240)
        count = in.ConsumeIntegral<qint32>() | qint32(0x80000000); // any negative count
    const bool semicolon = in.ConsumeBool();

    // Checks single values at any line number, negative and huge ones included, which the
    // generated text cannot reach.
    for (int k = 0; k < 4; ++k) {
        FUZZ_CHECK(columnModeOfItem(k) == (k == 1 ? ColumnMode::Repeat : ColumnMode::Increment));
        const qint32 start = in.ConsumeIntegral<qint32>();
        const qint32 step = in.ConsumeIntegral<qint32>();
        const qint32 line = in.ConsumeIntegral<qint32>();
        FUZZ_CHECK(incrementValue(start, step, line) == wrapped(start, step, line));
    }

    const IncrementResult result = generateIncrement(columns, count, semicolon);

    // The first counting column whose text is not a number fails the whole
    // generation, unless there are no lines.
    const IncrementColumn* failing = nullptr;
    for (const IncrementColumn& column : columns)
        if (!failing && column.mode == ColumnMode::Increment && !tryStrToInt(column.text))
            failing = &column;
    // With a count of zero or less even a bad number is no error, and the checks below then expect
    // an empty text.
    if (failing && count > 0) {
        const NotAnInteger* error = std::get_if<NotAnInteger>(&result);
        FUZZ_CHECK(error && error->text == failing->text);
        return 0;
    }

    const QString* out = std::get_if<QString>(&result);
    FUZZ_CHECK(out);
    QString expected;
    bool breaksInTexts = false;
    for (qint32 line = 0; line < count; ++line) {
        for (const IncrementColumn& column : columns) {
            if (column.mode == ColumnMode::Increment) {
                // The dereference relies on the return above: once a line is built, every counting
                // column has parsed.
                const qint32 value = wrapped(*tryStrToInt(column.text), column.step, line);
                expected += QString::fromStdString(std::to_string(value));
            } else {
                expected += column.text;
                breaksInTexts = breaksInTexts || column.text.contains(QLatin1Char('\r'))
                                || column.text.contains(QLatin1Char('\n'));
            }
        }
        if (semicolon)
            expected += QLatin1Char(';');
        expected += QLatin1String("\r\n");
    }
    FUZZ_CHECK(*out == expected);
    // Repeated texts can form breaks of their own, even across columns, as when one ends in CR and
    // the next starts with LF.
    if (!breaksInTexts)
        FUZZ_CHECK(out->count(QLatin1String("\r\n")) == std::max(count, 0));
    FUZZ_CHECK(count > 0 || out->isEmpty());
    return 0;
}

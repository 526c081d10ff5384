// Integer text conversion against a reference reading of its rule (the
// digits read by the standard library's from_chars, not by code like the
// one checked), plus the round trips between texts and numbers.
//
// Input: the first byte chooses how the rest becomes a text (Latin-1, UTF-8 or
// the shared byte mapping); the first four bytes also give a number for the
// round trips.

#include <charconv>
#include <cstring>
#include <string>
#include <optional>

#include <QStringView>

#include "controls/intconvert.h"
#include "fuzzsupport.h"

namespace {

// The digits as the standard library reads them in `base` (10 or 16): ASCII
// digits of that base and nothing else; nullopt when there are none, when
// something else is among them, or when they exceed 64 bits.
std::optional<quint64> standardReading(QStringView digits, int base)
{
    if (digits.isEmpty())
        return std::nullopt;
    std::string ascii;
    for (QChar c : digits) {
        if (c.unicode() > 0x7f)
            return std::nullopt;
        ascii += char(c.unicode());
    }
    quint64 value = 0;
    const char* end = ascii.data() + ascii.size();
    const auto [stop, error] = std::from_chars(ascii.data(), end, value, base);
    if (error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

std::optional<qint32> referenceDecimal(QStringView digits, bool negative)
{
    const std::optional<quint64> magnitude = standardReading(digits, 10);
    if (!magnitude || *magnitude > (negative ? 2147483648ULL : 2147483647ULL))
        return std::nullopt;
    return negative ? qint32(-qint64(*magnitude)) : qint32(*magnitude);
}

// Up to 32 bits, taken as a two's complement number.
std::optional<qint32> referenceHex(QStringView digits)
{
    const std::optional<quint64> bits = standardReading(digits, 16);
    if (!bits || *bits > 0xFFFFFFFFULL)
        return std::nullopt;
    return qint32(quint32(*bits));
}

std::optional<qint32> reference(const QString& text)
{
    QStringView rest(text);
    while (!rest.isEmpty() && rest.front() == QLatin1Char(' '))
        rest = rest.mid(1);
    if (rest.startsWith(QLatin1Char('-')))
        return referenceDecimal(rest.mid(1), true);
    if (rest.startsWith(QLatin1Char('+')))
        return referenceDecimal(rest.mid(1), false);
    if (rest.startsWith(QLatin1String("0x")) || rest.startsWith(QLatin1String("0X")))
        return referenceHex(rest.mid(2));
    if (rest.startsWith(QLatin1Char('$')) || rest.startsWith(QLatin1Char('x'))
        || rest.startsWith(QLatin1Char('X')))
        return referenceHex(rest.mid(1));
    return referenceDecimal(rest, false);
}

bool isAsciiDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

// "-"? then "0" or a digit 1-9 followed by digits; "-0" is not plain.
bool isPlainDecimal(QStringView s)
{
    const bool negative = s.startsWith(QLatin1Char('-'));
    const QStringView digits = negative ? s.mid(1) : s;
    if (digits.isEmpty())
        return false;
    for (QChar c : digits)
        if (!isAsciiDigit(c))
            return false;
    if (digits.front() == QLatin1Char('0'))
        return digits.size() == 1 && !negative;
    return true;
}

void checkText(const QString& text)
{
    const std::optional<qint32> got = tryStrToInt(text);
    FUZZ_CHECK(got == reference(text));

    bool threw = false;
    try {
        const qint32 value = strToInt(text);
        FUZZ_CHECK(got && value == *got);
    } catch (const AppError& error) {
        threw = true;
        FUZZ_CHECK(error.message().contains(text));
    }
    FUZZ_CHECK(threw == !got);

    if (got) {
        QStringView rest(text);
        while (rest.startsWith(QLatin1Char(' ')))
            rest = rest.mid(1);
        if (isPlainDecimal(rest))
            FUZZ_CHECK(intToStr(*got) == rest);
    }
}

void checkNumber(qint32 value)
{
    const QString plain = intToStr(value);
    FUZZ_CHECK(isPlainDecimal(plain));
    FUZZ_CHECK(tryStrToInt(plain) == value);
    FUZZ_CHECK(tryStrToInt(QStringLiteral("   ") + plain) == value);
    FUZZ_CHECK(!tryStrToInt(plain + QLatin1Char(' ')));
    const bool tenfoldFits = value >= -214748364 && value <= 214748364;
    FUZZ_CHECK(tryStrToInt(plain + QLatin1Char('0'))
               == (tenfoldFits ? std::optional<qint32>(value * 10) : std::nullopt));
    if (value >= 0)
        FUZZ_CHECK(tryStrToInt(QLatin1Char('+') + plain) == value);

    const QString hex = QString::number(quint32(value), 16);
    FUZZ_CHECK(tryStrToInt(QLatin1Char('$') + hex.toUpper()) == value);
    FUZZ_CHECK(tryStrToInt(QStringLiteral("0x") + hex) == value);
    FUZZ_CHECK(tryStrToInt(QStringLiteral("X000") + hex) == value);
    FUZZ_CHECK(!tryStrToInt(QStringLiteral("-$") + hex));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const char* rest = reinterpret_cast<const char*>(data + 1);
    const qsizetype restSize = qsizetype(size - 1);
    QString text;
    switch (data[0] % 3) {
    case 0:
        text = QString::fromLatin1(rest, restSize);
        break;
    case 1:
        text = QString::fromUtf8(rest, restSize);
        break;
    default:
        text = fuzzsupport::textFromBytes(data + 1, size - 1);
        break;
    }
    checkText(text);

    qint32 value = 0;
    std::memcpy(&value, data, std::min<size_t>(size, sizeof value));
    checkNumber(value);
    checkNumber(qint32(size) - 1 - qint32(data[0]) * 1000003);
    return 0;
}

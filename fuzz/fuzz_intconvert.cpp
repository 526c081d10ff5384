// Integer text conversion against a reference reading of its rule, plus the
// round trips between texts and numbers.
//
// Input: the first byte chooses how the rest becomes a text (Latin-1, UTF-8 or
// the shared byte mapping); the first four bytes also give a number for the
// round trips.

#include <cstring>
#include <optional>

#include <QStringView>

#include "controls/intconvert.h"
#include "fuzzsupport.h"

namespace {

bool isAsciiDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

int asciiHexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// Digits without their leading zeros (at least one digit kept).
QStringView significant(QStringView digits)
{
    while (digits.size() > 1 && digits.front() == QLatin1Char('0'))
        digits = digits.mid(1);
    return digits;
}

std::optional<qint32> referenceDecimal(QStringView digits, bool negative)
{
    if (digits.isEmpty())
        return std::nullopt;
    for (QChar c : digits)
        if (!isAsciiDigit(c))
            return std::nullopt;
    digits = significant(digits);
    if (digits.size() > 10)
        return std::nullopt;
    qint64 magnitude = 0;
    for (QChar c : digits)
        magnitude = magnitude * 10 + (c.unicode() - u'0');
    const qint64 value = negative ? -magnitude : magnitude;
    if (value < -2147483648LL || value > 2147483647LL)
        return std::nullopt;
    return qint32(value);
}

std::optional<qint32> referenceHex(QStringView digits)
{
    if (digits.isEmpty())
        return std::nullopt;
    for (QChar c : digits)
        if (asciiHexValue(c) < 0)
            return std::nullopt;
    digits = significant(digits);
    if (digits.size() > 8)
        return std::nullopt;
    quint32 bits = 0;
    for (QChar c : digits)
        bits = bits * 16 + quint32(asciiHexValue(c));
    return qint32(bits); // two's complement, defined in C++20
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

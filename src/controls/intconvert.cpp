#include "intconvert.h"

namespace {

bool isDecimalDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The value of an ASCII hexadecimal digit, or -1.
int hexDigitValue(QChar c)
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

// Decimal digits from `pos` to the end, with the sign already read.
std::optional<qint32> readDecimal(const QString& text, qsizetype pos, bool negative)
{
    if (pos >= text.size())
        return std::nullopt;
    // The magnitude may reach 2^31 for a negative number; stop once it is
    // beyond that so that any number of digits cannot overflow.
    constexpr qint64 limit = qint64(1) << 31;
    qint64 magnitude = 0;
    for (; pos < text.size(); ++pos) {
        const QChar c = text.at(pos);
        if (!isDecimalDigit(c))
            return std::nullopt;
        magnitude = magnitude * 10 + (c.unicode() - u'0');
        if (magnitude > limit)
            return std::nullopt;
    }
    if (negative)
        return qint32(-magnitude);
    if (magnitude == limit)
        return std::nullopt;
    return qint32(magnitude);
}

// Hexadecimal digits from `pos` to the end, the prefix already read.
std::optional<qint32> readHex(const QString& text, qsizetype pos)
{
    if (pos >= text.size())
        return std::nullopt;
    quint32 bits = 0;
    int significant = 0;
    for (; pos < text.size(); ++pos) {
        const int digit = hexDigitValue(text.at(pos));
        if (digit < 0)
            return std::nullopt;
        if (significant > 0 || digit != 0)
            ++significant;
        if (significant > 8)
            return std::nullopt;
        bits = (bits << 4) | quint32(digit);
    }
    return qint32(bits);
}

} // namespace

std::optional<qint32> tryStrToInt(const QString& text)
{
    qsizetype pos = 0;
    while (pos < text.size() && text.at(pos) == QLatin1Char(' '))
        ++pos;
    if (pos >= text.size())
        return std::nullopt;

    const QChar first = text.at(pos);
    if (first == QLatin1Char('-') || first == QLatin1Char('+'))
        return readDecimal(text, pos + 1, first == QLatin1Char('-'));
    if (first == QLatin1Char('$') || first == QLatin1Char('x') || first == QLatin1Char('X'))
        return readHex(text, pos + 1);
    if (first == QLatin1Char('0') && pos + 1 < text.size()
        && (text.at(pos + 1) == QLatin1Char('x') || text.at(pos + 1) == QLatin1Char('X')))
        return readHex(text, pos + 2);
    return readDecimal(text, pos, false);
}

qint32 strToInt(const QString& text)
{
    if (const auto value = tryStrToInt(text))
        return *value;
    throw notAnIntegerError(text);
}

AppError notAnIntegerError(const QString& text)
{
    return AppError(QStringLiteral("'%1' は整数ではありません").arg(text));
}

QString intToStr(qint32 value)
{
    return QString::number(value);
}

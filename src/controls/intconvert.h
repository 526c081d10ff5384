#pragma once

#include <optional>

#include <QString>

#include "apperror.h"

// Integer text conversion, the one rule by which every numeric text of the
// program is read:
//  - leading spaces (code 32 only) are skipped;
//  - then either an optional "-" or "+" and one or more decimal digits, the
//    value within -2147483648 .. 2147483647;
//  - or, with no sign, a hexadecimal prefix ("$", "x", "X", "0x", "0X") and
//    one to eight significant hexadecimal digits (leading zeros do not count),
//    read as 32-bit two's complement, so "$FFFFFFFF" is -1;
//  - nothing may follow the digits. Only ASCII digits count.

// The number, or nothing when `text` does not follow the rule.
std::optional<qint32> tryStrToInt(const QString& text);

// The number; throws notAnIntegerError(text) when `text` does not follow the
// rule.
qint32 strToInt(const QString& text);

// The conversion error, naming the whole text given.
AppError notAnIntegerError(const QString& text);

// Plain decimal: "-" for negative numbers, no plus sign, no leading zeros.
QString intToStr(qint32 value);

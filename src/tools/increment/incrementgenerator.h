#pragma once

#include <array>
#include <variant>

#include <QString>

// The increment generator: lines made of four columns, each either repeating
// its text or counting up from it.

enum class ColumnMode {
    Increment, // the text is a starting number, the step is added per line
    Repeat,    // the text is written unchanged on every line
};

// A mode group's item: 1 ("なにもしない") repeats, any other item counts.
ColumnMode columnModeOfItem(int itemIndex);

struct IncrementColumn {
    QString text;
    ColumnMode mode = ColumnMode::Repeat;
    qint32 step = 0;
};

// A column in increment mode whose text is not an integer.
struct NotAnInteger {
    QString text;
};

using IncrementColumns = std::array<IncrementColumn, 4>;
using IncrementResult = std::variant<QString, NotAnInteger>;

// `count` lines (none when count <= 0). Line j is, for every column in order,
// its text (repeat) or start + step * j in plain decimal (increment, 32-bit
// arithmetic that wraps around), then ";" when `semicolon`; every line ends
// with CR LF. Fails on the first column, in order 1 to 4, in increment mode
// whose text does not convert, unless there are no lines at all.
IncrementResult generateIncrement(const IncrementColumns& columns, qint32 count, bool semicolon);

// The number of line `line` of a counting column: start + step * line with
// 32-bit two's-complement wrap-around.
qint32 incrementValue(qint32 start, qint32 step, qint32 line);

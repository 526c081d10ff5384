#pragma once

// Helpers shared by the fuzz targets: a property check that aborts, so that
// libFuzzer records the input, and the mapping from fuzz bytes to texts.

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <fuzzer/FuzzedDataProvider.h>

#include <QByteArray>
#include <QString>

#define FUZZ_CHECK(condition)                                                                  \
    do {                                                                                       \
        if (!(condition)) {                                                                    \
            std::fprintf(stderr, "%s:%d: property does not hold: %s\n", __FILE__, __LINE__,    \
                         #condition);                                                          \
            std::abort();                                                                      \
        }                                                                                      \
    } while (0)

namespace fuzzsupport {

// A text from bytes, one character per byte so that seed files stay readable:
// ASCII bytes are themselves (CR, LF, blanks, braces, digits, the delimiter's
// characters); 0x80..0xEF pick a character that the text handling must treat
// with care (surrogate halves, a complete pair, wide and non-ASCII digits,
// separators that some text widgets turn into breaks); 0xF0..0xFF take the
// next two bytes as any UTF-16 code unit.
inline QString textFromBytes(const uint8_t* data, size_t size)
{
    static constexpr char16_t special[] = {
        0xD83D, 0xDE00,         // the halves of U+1F600
        0x3042, 0x3000,         // あ, ideographic space
        0xFF10, 0xFF19, 0x0660, // fullwidth 0 and 9, Arabic-Indic zero
        0x00A0, 0x2028, 0x2029, // no-break space, line and paragraph separators
        0xFFFD, 0xFEFF, 0x0085, // replacement, byte-order mark, next line
        0x00E9, 0x212A, 0x0130, // é, Kelvin sign, capital I with dot
        0x000B, 0x000C, 0x0000, // vertical tab, form feed, NUL
    };
    constexpr size_t specialCount = sizeof special / sizeof special[0];
    QString text;
    text.reserve(qsizetype(size));
    for (size_t i = 0; i < size; ++i) {
        const uint8_t b = data[i];
        if (b < 0x80) {
            text += QChar(char16_t(b));
        } else if (b < 0xF0) {
            const char16_t c = special[(b - 0x80) % specialCount];
            text += QChar(c);
            if (c == 0xD83D && (b - 0x80) / specialCount % 2 == 0)
                text += QChar(char16_t(0xDE00)); // mostly whole pairs, sometimes a lone half
        } else if (i + 2 < size) {
            text += QChar(char16_t(data[i + 1] << 8 | data[i + 2]));
            i += 2;
        }
    }
    return text;
}

inline QString textFromBytes(const std::string& bytes)
{
    return textFromBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

inline QString takeText(FuzzedDataProvider& in, size_t maxBytes)
{
    return textFromBytes(in.ConsumeRandomLengthString(maxBytes));
}

} // namespace fuzzsupport

#pragma once

#include <QString>
#include <QList>

class TextControl;

// The history buffer: entries at the top of the pane, newest first, each
// opened by a delimiter line "-^&-^" CR LF and closed by one CR LF.
namespace history {

inline const QString delimiter = QStringLiteral("-^&-^");
// A delimiter line with its break.
constexpr int delimiterLineLength = 7;
// A search that starts this far into a found delimiter finds the next one.
constexpr int stepIntoDelimiter = 2;
// Entry 0 starts right after the pane's first delimiter line; its selection
// is this much shorter than the position of the delimiter that closes it
// (the opening line, and the LF of the entry's closing break).
constexpr int firstEntryClosingOffset = 8;

// Selects entry k (0 = newest, up to 9) in the pane by counting delimiters
// from the top. The selection runs from
// the entry's first position to just after the CR that closes it. Returns
// false, leaving the selection as it was, when the pane holds no delimiter.
bool selectEntry(TextControl& pane, int k);

// The entries the slots find in the pane, counted from the top by the
// delimiters that close them, up to `most`.
int countEntries(const TextControl& pane, int most);
// The same count in a text that is not in a pane (a kept file's).
int countEntries(const QString& text, int most);

// Where the entries of a pane's text lie, newest first, as selectEntry
// addresses them: entry k is what selecting entry k selects, without the CR
// that closes it.
struct EntrySpan {
    qsizetype start;
    qsizetype length;
};
QList<EntrySpan> entrySpans(const QString& text);

// Whether the text begins with a delimiter, as the addressing of entry 0
// assumes. A pane wiped by hand, or a kept file of another shape, does not.
bool beginsWithDelimiter(const TextControl& pane);
inline bool beginsWithDelimiter(const QString& text)
{
    return text.startsWith(delimiter);
}

} // namespace history

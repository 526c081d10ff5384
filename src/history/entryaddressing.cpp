#include "entryaddressing.h"

#include <algorithm>

#include "controls/textcontrol.h"

namespace history {

bool selectEntry(TextControl& pane, int k)
{
    // The search runs from `searchStart` over `searchLength` positions (the
    // whole text: a search that starts further in may look past the end).
    int searchStart = 0;
    const int searchLength = pane.textLength();
    auto findDelimiter = [&] { return pane.findText(delimiter, searchStart, searchLength); };

    int found = findDelimiter();
    if (found == -1)
        return false;

    // Hop to the delimiter that opens entry k. After an edited pane a hop may
    // find nothing (-1); the numbers are used as they come, and the pane keeps
    // the resulting selection inside its text.
    for (int hop = 0; hop < k; ++hop) {
        searchStart = found + stepIntoDelimiter;
        found = findDelimiter();
    }

    // Find the closing delimiter; select up to one position before it: the
    // entry and the CR that ends it.
    if (k == 0) {
        searchStart = found + stepIntoDelimiter;
        found = findDelimiter();
        pane.setSelStart(delimiterLineLength);
        pane.setSelLength(found - firstEntryClosingOffset);
    } else {
        const int entryStart = found + delimiterLineLength;
        searchStart = found + stepIntoDelimiter;
        found = findDelimiter();
        pane.setSelStart(entryStart);
        pane.setSelLength(found - entryStart - 1);
    }
    return true;
}

int countEntries(const TextControl& pane, int most)
{
    // As selectEntry hops: each search starts a little into the delimiter
    // found before, and runs from there to its next one only.
    const int length = pane.textLength();
    int delimiters = 0;
    int at = pane.findText(delimiter, 0, length);
    while (at >= 0 && delimiters <= most) {
        ++delimiters;
        at = pane.findText(delimiter, at + stepIntoDelimiter, length);
    }
    return std::min(std::max(delimiters - 1, 0), most);
}

int countEntries(const QString& text, int most)
{
    int delimiters = 0;
    qsizetype at = text.indexOf(delimiter);
    while (at >= 0 && delimiters <= most) {
        ++delimiters;
        at = text.indexOf(delimiter, at + stepIntoDelimiter);
    }
    return std::min(std::max(delimiters - 1, 0), most);
}

QList<EntrySpan> entrySpans(const QString& text)
{
    QList<EntrySpan> entries;
    qsizetype opening = text.indexOf(delimiter);
    if (opening < 0)
        return entries;
    // Entry 0 is selected from the end of the first line whatever that line
    // holds, as selectEntry does.
    qsizetype start = delimiterLineLength;
    for (;;) {
        const qsizetype closing = text.indexOf(delimiter, opening + stepIntoDelimiter);
        if (closing < 0)
            break;
        // Up to the closing break, CR LF (the CR is part of the selection).
        const qsizetype end = std::max(start, closing - 2);
        entries << EntrySpan{start, end - start};
        opening = closing;
        start = closing + delimiterLineLength;
    }
    return entries;
}

bool beginsWithDelimiter(const TextControl& pane)
{
    return pane.findText(delimiter, 0, int(delimiter.size())) == 0;
}

} // namespace history

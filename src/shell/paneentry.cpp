#include "paneentry.h"

#include <QTextBlock>

#include "controls/linebreaks.h"
#include "controls/linerows.h"
#include "history/entryaddressing.h"

namespace paneentry {

namespace {

// True for a block that holds a whole line that is the delimiter (a long
// line's last row may hold the same characters).
bool isDelimiter(const QTextBlock& block)
{
    return block.text() == history::delimiter && !linerows::continuesLine(block)
        && !linerows::continuesLine(block.next());
}

} // namespace

QString entryAt(const QTextBlock& block)
{
    if (!block.isValid())
        return {};
    // Walks the entry's own lines only: cheap in a pane of millions of
    // characters.
    QTextBlock first = block;
    if (isDelimiter(first)) {
        first = first.next();
    } else {
        while (first.previous().isValid() && !isDelimiter(first.previous()))
            first = first.previous();
    }
    QString entry;
    int lines = 0;
    for (QTextBlock line = first; line.isValid() && !isDelimiter(line); line = line.next()) {
        if (!linerows::continuesLine(line) && lines++ > 0)
            entry += linebreaks::crlf;
        entry += line.text();
    }
    // The empty line below a pane's last delimiter is no entry.
    if (lines == 1 && entry.isEmpty() && !first.next().isValid())
        return {};
    return entry;
}

} // namespace paneentry

#include "paneentry.h"

#include <QStringList>
#include <QTextBlock>

#include "controls/linebreaks.h"
#include "history/entryaddressing.h"

namespace paneentry {

QString entryAt(const QTextBlock& block)
{
    if (!block.isValid())
        return {};
    // Walks the entry's own lines only: cheap in a pane of millions of
    // characters.
    QTextBlock first = block;
    if (first.text() == history::delimiter) {
        first = first.next();
    } else {
        while (first.previous().isValid() && first.previous().text() != history::delimiter)
            first = first.previous();
    }
    QStringList lines;
    for (QTextBlock line = first; line.isValid() && line.text() != history::delimiter; line = line.next())
        lines.append(line.text());
    // The empty line below a pane's last delimiter is no entry.
    if (lines.size() == 1 && lines.first().isEmpty() && !first.next().isValid())
        return {};
    return lines.join(linebreaks::crlf);
}

} // namespace paneentry

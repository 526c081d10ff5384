/*
 * Joins two history texts so that the older one supplies the delimiter line at the seam and the
 * newer one gives up its closing one.
 */
#include "historyjoin.h"

#include "controls/linebreaks.h"
#include "entryaddressing.h"

namespace history {

QString joinHistories(const QString& newer, const QString& older)
{
    const QString delimiterLine = delimiter + linebreaks::crlf;
    QString lower = older;
    if (!lower.isEmpty() && !lower.endsWith(linebreaks::crlf))
        lower += linebreaks::crlf;
    if (!beginsWithDelimiter(lower))
        lower.prepend(delimiterLine);

    QString upper = newer;
    if (upper == delimiterLine)
        return lower; // an empty history: nothing above
    // The break before the delimiter limits this to a whole line; text merely ending in those
    // characters stays.
    if (upper.endsWith(linebreaks::crlf + delimiterLine))
        upper.chop(delimiterLine.size());
    else if (!upper.isEmpty() && !upper.endsWith(linebreaks::crlf))
        upper += linebreaks::crlf;
    return upper + lower;
}

} // namespace history

#include "entryaddressing.h"

#include "controls/textcontrol.h"
#include "programstate.h"

namespace history {

namespace {

qint32 searchDelimiter(TextControl& pane)
{
    return pane.findText(delimiter, searchStart, searchLength);
}

} // namespace

bool selectEntry(TextControl& pane, int k)
{
    searchStart = 0;
    searchLength = 0;
    foundPos = 0;
    entryStart = 0;
    searchLength = pane.textLength();
    foundPos = searchDelimiter(pane);
    if (foundPos == -1)
        return false;

    // Hop to the delimiter that opens entry k. After an edited pane a hop may
    // find nothing (-1); the numbers are used as they come, and the pane keeps
    // the resulting selection inside its text.
    if (k == 1) {
        searchStart = foundPos + stepIntoDelimiter;
        foundPos = searchDelimiter(pane);
    } else if (k >= 2) {
        while (hopCount != k) {
            searchStart = foundPos + stepIntoDelimiter;
            foundPos = searchDelimiter(pane);
            hopCount = hopCount + 1;
        }
        hopCount = 0;
    }

    // Find the closing delimiter; select up to one position before it.
    if (k == 0) {
        foundPos = foundPos + stepIntoDelimiter;
        searchStart = foundPos;
        foundPos = searchDelimiter(pane);
        pane.setSelStart(delimiterLineLength);
        pane.setSelLength(foundPos - 8);
    } else {
        entryStart = foundPos + delimiterLineLength;
        searchStart = foundPos + stepIntoDelimiter;
        foundPos = searchDelimiter(pane);
        pane.setSelStart(entryStart);
        pane.setSelLength(foundPos - entryStart - 1);
    }
    return true;
}

} // namespace history

#include "capacity.h"

#include <algorithm>

#include "controls/linebreaks.h"
#include "controls/textcontrol.h"
#include "controls/textlimits.h"
#include "entryaddressing.h"

namespace history {

namespace {

// What a capture adds around the entry's own text: the delimiter line above
// it and the break after it.
constexpr int entryFrame = delimiterLineLength + 2;
// How far above the cut point the search for a delimiter starts; doubled
// until one is found.
constexpr int searchWindow = 4096;

// The start of the last delimiter at or before `limit`, or 0 when there is
// none (then everything above the kept tail goes).
int lastDelimiterAtOrBefore(const TextControl& pane, int limit)
{
    for (qint64 window = searchWindow;; window *= 2) {
        const int from = int(std::max<qint64>(0, limit - window));
        int best = -1;
        int found = pane.findText(delimiter, from, limit - from + int(delimiter.size()));
        while (found >= 0 && found <= limit) {
            best = found;
            found = pane.findText(delimiter, found + 1, limit - found - 1 + int(delimiter.size()));
        }
        if (best >= 0)
            return best;
        if (from == 0)
            return 0;
    }
}

} // namespace

RoomForEntry roomForEntry(TextControl& pane, const QString& text)
{
    const int capacity = pane.maxLength();
    RoomForEntry room{linebreaks::toCrLf(text)};
    if (capacity <= 0)
        return room;

    // The delimiter line that ends the buffer stays.
    const int total = pane.textLength();
    int tail = 0;
    if (total >= delimiterLineLength) {
        pane.setSelStart(total - delimiterLineLength);
        pane.setSelLength(delimiterLineLength);
        if (pane.selText() == delimiter + linebreaks::crlf)
            tail = delimiterLineLength;
    }

    room.entry = textlimits::fitToCapacity(room.entry, 0, 0, std::max(0, capacity - entryFrame - tail));
    const qint64 excess = qint64(total) + entryFrame + room.entry.size() - capacity;
    if (excess <= 0)
        return room;

    const int limit = int(std::max<qint64>(0, total - tail - excess));
    room.dropFrom = lastDelimiterAtOrBefore(pane, limit);
    room.dropEnd = total - tail;
    return room;
}

} // namespace history

#pragma once

#include <QString>

class TextControl;

namespace history {

// What keeps a new entry within the pane's capacity (its maxLength; 0 or
// less: no limit) without losing the delimiter format: the oldest entries at
// the bottom are dropped whole until the new entry fits, and a single text
// larger than the capacity is cut to fit on a character boundary.
struct RoomForEntry {
    // The text to insert for the copied text (with CR LF breaks).
    QString entry;
    // The pane positions dropFrom .. dropEnd hold the entries to drop (the
    // delimiter line that ends the pane stays); empty when it all fits.
    int dropFrom = 0;
    int dropEnd = 0;
};
RoomForEntry roomForEntry(TextControl& pane, const QString& text);

} // namespace history

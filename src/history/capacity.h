#pragma once

#include <QString>

class TextControl;

namespace history {

// Keeps a new entry within the pane's capacity (its maxLength; 0 or less: no
// limit) without losing the delimiter format: the oldest entries at the
// bottom are dropped whole until the new entry fits, and a single text larger
// than the capacity is cut to fit on a character boundary. Returns the text
// to insert for `text` (with CR LF breaks).
QString makeRoomForEntry(TextControl& pane, const QString& text);

} // namespace history

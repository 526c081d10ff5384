#pragma once

#include <QString>

class QTextBlock;

namespace paneentry {

// The text of the history entry that holds the line `block` of the pane's
// document, with CR LF breaks: the lines after the delimiter line above it
// (or from the top) up to the next delimiter line (or the end). On a
// delimiter line, the entry that line opens. Empty below the last delimiter.
QString entryAt(const QTextBlock& block);

} // namespace paneentry

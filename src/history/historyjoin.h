#pragma once

#include <QString>

namespace history {

// One history made of two: the entries of `newer` (a pane's text) above
// those of `older` (a kept file's), each entry still opened by its own
// delimiter line. The delimiter line that closes `newer`'s last entry is the
// one that opens `older`'s first; an `older` that does not begin with a
// delimiter (edited by hand) gets one, so its text up to its own first
// delimiter stays an entry of its own. Both texts have CR LF breaks.
QString joinHistories(const QString& newer, const QString& older);

} // namespace history

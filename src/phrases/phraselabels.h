#pragma once

#include <QString>

namespace phrases {

// How many phrases carry an accelerator: 0 to 9, then a to z.
constexpr int acceleratedCount = 36;

// The accelerator character of phrase `i` (0 = first), or a null QChar when
// it has none.
QChar accelerator(int i);

// The caption of phrase `i` labelled as a history slot is: its first
// characters (as many as a slot shows, a break CR LF counting two), "..."
// when it is longer, then "(&x)" with its accelerator.
QString caption(const QString& phrase, int i);

} // namespace phrases

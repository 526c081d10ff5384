#pragma once

#include <QString>

// Rules that every text control applies alike.
namespace textlimits {

// `insert` (with CR LF breaks) cut so that a text of `currentLength`
// positions, of which `replaced` are replaced, stays within `maxLength`
// (0 or less: no limit). A cut never splits a surrogate pair or a CR LF.
QString fitToCapacity(const QString& insert, int currentLength, int replaced, int maxLength);

// The positions `start` .. `end` of a CR LF text narrowed so that a start
// between a CR and its LF moves past the LF and an end there moves before
// the CR: the part of a selection that its text shows.
void visibleRange(const QString& text, int& start, int& end);

} // namespace textlimits

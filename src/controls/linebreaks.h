#pragma once

#include <QString>
#include <QStringList>

namespace linebreaks {

inline const QString crlf = QStringLiteral("\r\n");

// Every LF, lone CR and CR LF of `text` as CR LF.
QString toCrLf(const QString& text);

// The lines of `text`: split at CR LF, at a lone CR and at a lone LF (LF CR is
// two breaks); the characters after the last break are a line only when there
// are any, so the empty text has no lines.
QStringList splitLines(const QString& text);

// Every line followed by CR LF, the last one included.
QString joinLines(const QStringList& lines);

// `text` with CR LF and lone CR turned into LF.
QString toLf(const QString& text);

// The position moved back to the start of a surrogate pair when it would fall
// between its two halves.
int pairSafePosition(const QString& text, int position);

} // namespace linebreaks

#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The phrase file: the shape of a saved history. Every phrase is opened by a
// delimiter line "-^&-^" and the last one is closed by one; the first phrase
// in the file is the first in the menu. Phrases are held with CR LF breaks,
// as the history pane holds its entries.
namespace phrasefile {

inline const QString fileName = QStringLiteral("phrases.txt");
// Where the file that could not be read is kept once the phrases are
// written anew.
inline const QString backupSuffix = QStringLiteral(".bak");

struct Parsed {
    QStringList phrases;
    // 0 when the bytes have the file's shape; else the first line (from 1)
    // that does not.
    int brokenLine = 0;
};

// The phrases of a file's bytes (UTF-8, a byte-order mark skipped; lines may
// end in CR LF, LF or a lone CR). Lenient where a text editor would leave
// its marks: a last phrase without its closing delimiter is still a phrase,
// empty lines after the last delimiter are not. Not of the shape: a text
// before the first delimiter, bytes that are not UTF-8.
Parsed parse(const QByteArray& bytes);

// The file's bytes for `phrases`, every line ending in CR LF (with no
// phrases: the one delimiter line of an empty history).
QByteArray serialize(const QStringList& phrases);

// Why `phrase` cannot be kept in the file, or empty when it can: a line that
// is exactly the delimiter would split it in two.
QString refusal(const QString& phrase);

} // namespace phrasefile

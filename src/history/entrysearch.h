#pragma once

#include <optional>

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace history {

// Which entries a search finds. The search's words are split at half- and
// full-width spaces; an entry matches when every word occurs in it, whatever
// the case, full- or half-width forms (Unicode compatibility folding) and
// hiragana or katakana.

// The text as the search compares it: compatibility-folded (NFKC), case-
// folded, with katakana as hiragana. None when folding changes nothing (most
// lower-case ASCII and Japanese): the text itself is then compared, so that
// a long history's folded entries cost little.
std::optional<QString> foldedIfChanged(QStringView text);
// The same, always a string: the text itself (shared) when nothing changes.
QString foldForSearch(const QString& text);

// The folded words of a search field; none for a field of spaces only.
QStringList searchWords(const QString& field);

// Whether a folded entry holds every folded word.
bool matchesAll(QStringView foldedEntry, const QStringList& words);

// Where the first word found in `text` (not folded) begins and how long it
// is there, for showing the match: text positions, so that a half-width
// "ｶﾞ" found by "が" is marked whole. {-1, 0} when no word is found.
struct Found {
    qsizetype start = -1;
    qsizetype length = 0;
};
Found firstMatch(const QString& text, const QStringList& words);

} // namespace history

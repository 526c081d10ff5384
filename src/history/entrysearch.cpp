#include "entrysearch.h"

#include <algorithm>

#include <QTextBoundaryFinder>

namespace history {

namespace {

constexpr char16_t firstKatakana = u'\u30A1'; // ァ
constexpr char16_t lastKatakana = u'\u30F6';  // ヶ
constexpr char16_t iterationMarkKatakana = u'\u30FD';
constexpr char16_t voicedIterationMarkKatakana = u'\u30FE';
// Katakana and hiragana lie in the same order, this far apart.
constexpr char16_t kanaDistance = 0x60;

bool isKatakana(char16_t c)
{
    return (c >= firstKatakana && c <= lastKatakana) || c == iterationMarkKatakana
           || c == voicedIterationMarkKatakana;
}

bool isSpace(QChar c)
{
    // The full-width space folds to a half-width one.
    return c.isSpace();
}

} // namespace

// Characters that compatibility and case folding leave as they are, and the
// katakana that become hiragana: everyday Japanese and lower-case ASCII
// consist of nothing else, and need no table lookups.
bool foldsByHand(char16_t c)
{
    return (c < 0x80 && !(c >= u'A' && c <= u'Z')) || (c >= 0x3001 && c <= 0x3003) || (c >= 0x300C && c <= 0x300F)
           || (c >= 0x3041 && c <= 0x3096) || (c >= 0x30A1 && c <= 0x30FA) || c == 0x30FC || (c >= 0x4E00 && c <= 0x9FFF);
}

char16_t foldByHand(char16_t c)
{
    if (c >= u'A' && c <= u'Z')
        return char16_t(c + (u'a' - u'A'));
    return isKatakana(c) ? char16_t(c - kanaDistance) : c;
}

std::optional<QString> foldedIfChanged(QStringView text)
{
    const char16_t* begin = text.utf16();
    const char16_t* end = begin + text.size();
    // Most entries: lower-case ASCII and everyday Japanese, and capitals.
    const bool byHand = std::all_of(begin, end, [](char16_t c) { return foldsByHand(c) || (c >= u'A' && c <= u'Z'); });
    if (byHand) {
        const char16_t* first = std::find_if(begin, end, [](char16_t c) { return foldByHand(c) != c; });
        if (first == end)
            return std::nullopt;
        QString folded = text.toString();
        char16_t* units = reinterpret_cast<char16_t*>(folded.data());
        for (qsizetype i = first - begin; i < folded.size(); ++i)
            units[i] = foldByHand(units[i]);
        return folded;
    }
    // A string over the text's own characters: each step that changes
    // nothing (Qt's normalization and case folding both check first) keeps
    // them, and the end says whether any step made a string of its own.
    const QString raw = QString::fromRawData(text.data(), text.size());
    QString folded = raw.normalized(QString::NormalizationForm_KC);
    if (folded.constData() != raw.constData() && folded == raw)
        folded = raw;
    folded = std::move(folded).toCaseFolded();
    const auto katakana = std::find_if(folded.cbegin(), folded.cend(),
                                       [](QChar c) { return isKatakana(c.unicode()); });
    if (katakana != folded.cend()) {
        const qsizetype from = katakana - folded.cbegin();
        char16_t* units = reinterpret_cast<char16_t*>(folded.data()); // a copy of its own
        for (qsizetype i = from; i < folded.size(); ++i)
            if (isKatakana(units[i]))
                units[i] = char16_t(units[i] - kanaDistance);
    }
    if (folded.constData() == raw.constData())
        return std::nullopt;
    return folded;
}

QString foldForSearch(const QString& text)
{
    return foldedIfChanged(text).value_or(text);
}

QStringList searchWords(const QString& field)
{
    QStringList words;
    const QString folded = foldForSearch(field);
    qsizetype start = -1;
    for (qsizetype i = 0; i <= folded.size(); ++i) {
        const bool boundary = i == folded.size() || isSpace(folded.at(i));
        if (boundary && start >= 0) {
            words << folded.mid(start, i - start);
            start = -1;
        } else if (!boundary && start < 0) {
            start = i;
        }
    }
    return words;
}

bool matchesAll(QStringView foldedEntry, const QStringList& words)
{
    return std::all_of(words.cbegin(), words.cend(), [&](const QString& word) {
        return foldedEntry.contains(word);
    });
}

Found firstMatch(const QString& text, const QStringList& words)
{
    // Folding may change lengths: the text is folded a character (a
    // grapheme, combining marks included) at a time, remembering for each
    // folded unit which characters of `text` it came from.
    QString folded;
    QList<qsizetype> starts, ends;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype start = 0; start < text.size();) {
        qsizetype end = graphemes.toNextBoundary();
        if (end <= start)
            end = text.size();
        const QString piece = foldForSearch(text.mid(start, end - start));
        folded += piece;
        for (qsizetype k = 0; k < piece.size(); ++k) {
            starts << start;
            ends << end;
        }
        start = end;
    }
    for (const QString& word : words) {
        const qsizetype at = folded.indexOf(word);
        if (at < 0 || word.isEmpty())
            continue;
        return {starts[at], ends[at + word.size() - 1] - starts[at]};
    }
    return {};
}

} // namespace history

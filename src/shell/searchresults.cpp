/*
 * Serves phrases and history entries to a list view as one-line rows and filters them by the words
 * of a query. setPaneText() cuts the text into spans and starts folding them on a thread;
 * setQuery() collects that result once there are words to match, then filters two lists of index
 * numbers. Rows are looked up through these lists, and data() builds a line only when asked. The
 * thread reads views into m_text, so code that replaces or clears the text waits for it first.
 */
#include "searchresults.h"

#include <algorithm>

#include <QPoint>

#include "history/entrysearch.h"

namespace {

// A line break (CR LF, or a lone CR or LF) and a tab as one visible mark each.
constexpr QChar lineBreakMark = u'\u21B5'; // ↵
constexpr QChar tabMark = u'\u2192';       // →

// The line an entry is listed with, and for each of its characters where
// it came from in the entry (for marking the match).
struct Line {
    QString text;
    QList<qsizetype> origins;
    qsizetype shownEnd = 0; // the entry's characters shown end here
};

// Stops after labelLength marks or characters. "a", CR LF, "b" gives three line characters with
// origins 0, 1, 3 and shownEnd 4. The dots added to a cut entry have no origin, so the line can be
// longer than its origins.
Line lineOf(const QString& entry)
{
    Line line;
    qsizetype i = 0;
    while (i < entry.size() && line.text.size() < SearchResults::labelLength) {
        const QChar c = entry.at(i);
        line.origins << i;
        if (c == u'\r' || c == u'\n') {
            line.text += lineBreakMark;
            i += c == u'\r' && i + 1 < entry.size() && entry.at(i + 1) == u'\n' ? 2 : 1;
            continue;
        }
        line.text += c == u'\t' ? tabMark : c;
        ++i;
    }
    line.shownEnd = i;
    if (i < entry.size())
        line.text += QStringLiteral("...");
    return line;
}

} // namespace

SearchResults::SearchResults(QObject* parent) : QAbstractListModel(parent) {}

QString SearchResults::phraseMark()
{
    return QStringLiteral("定型文: ");
}

SearchResults::~SearchResults()
{
    // The thread must be done with m_text before the members are destroyed.
    waitForFolding();
}

void SearchResults::waitForFolding()
{
    // The future is invalid before the first text and after folded() has taken its result; waiting
    // on it then would be undefined.
    if (m_folding.valid())
        m_folding.wait();
}

namespace {
std::vector<int> allOf(qsizetype count)
{
    std::vector<int> all(std::size_t(count), 0);
    for (std::size_t k = 0; k < all.size(); ++k)
        all[k] = int(k);
    return all;
}
} // namespace

void SearchResults::setPaneText(QString text, QStringList phrases)
{
    beginResetModel();
    waitForFolding();
    m_folding = {};
    m_text = std::move(text);
    m_spans = history::entrySpans(m_text);
    m_phrases = std::move(phrases);
    m_foldedPhrases.clear();
    for (const QString& phrase : std::as_const(m_phrases))
        m_foldedPhrases.push_back(history::foldedIfChanged(phrase));
    m_folded.clear();
    // With no words kept, the next query filters the new text even if it repeats the last one.
    m_words.clear();
    m_matches = allOf(m_spans.size());
    m_phraseMatches = allOf(m_phrases.size());
    // The thread reads the text this object keeps, unchanged until the
    // thread has been waited for.
    m_folding = std::async(std::launch::async, [text = QStringView(m_text), spans = m_spans] {
        Folded folded;
        folded.reserve(std::size_t(spans.size()));
        for (const history::EntrySpan& span : spans)
            folded.push_back(history::foldedIfChanged(text.mid(span.start, span.length)));
        return folded;
    });
    endResetModel();
}

void SearchResults::clear()
{
    beginResetModel();
    waitForFolding();
    m_folding = {};
    m_text.clear();
    m_spans.clear();
    m_phrases.clear();
    m_foldedPhrases.clear();
    m_folded = {};
    m_words.clear();
    m_matches.clear();
    m_phraseMatches.clear();
    endResetModel();
}

QStringView SearchResults::entry(int k) const
{
    const history::EntrySpan& span = m_spans.at(k);
    return QStringView(m_text).mid(span.start, span.length);
}

const SearchResults::Folded& SearchResults::folded()
{
    // Blocks while the thread still runs. get() leaves the future invalid, so later calls return
    // the stored forms. Until this has run m_folded is empty, so entries are matched through this
    // method and not the member.
    if (m_folding.valid())
        m_folded = m_folding.get();
    return m_folded;
}

void SearchResults::setQuery(const QString& field)
{
    const QStringList words = history::searchWords(field);
    if (words == m_words)
        return;
    // Words that only grow (more letters, more words) find among what the
    // last ones found: what typing does, letter by letter.
    const bool narrows = !m_words.isEmpty() && std::all_of(m_words.cbegin(), m_words.cend(), [&](const QString& old) {
        return std::any_of(words.cbegin(), words.cend(), [&](const QString& word) { return word.contains(old); });
    });
    beginResetModel();
    // Set before matching(), which reads m_words.
    m_words = words;
    m_phraseMatches = matching(narrows ? std::move(m_phraseMatches) : allOf(m_phrases.size()), m_foldedPhrases,
                               [this](int i) { return QStringView(m_phrases.at(i)); });
    // Without words the forms are not needed, so this path does not wait for the thread.
    if (m_words.isEmpty())
        m_matches = allOf(m_spans.size());
    else
        m_matches = matching(narrows ? std::move(m_matches) : allOf(m_spans.size()), folded(),
                             [this](int k) { return entry(k); });
    endResetModel();
}

std::vector<int> SearchResults::matching(std::vector<int> candidates, const Folded& forms,
                                         const std::function<QStringView(int)>& textOf) const
{
    if (m_words.isEmpty())
        return candidates;
    std::vector<int> found;
    for (const int i : candidates) {
        // Forms are indexed by the candidate's own number, not its place in the list. An empty
        // form means folding changes nothing and the original text is compared.
        const std::optional<QString>& form = forms[std::size_t(i)];
        if (history::matchesAll(form ? QStringView(*form) : textOf(i), m_words))
            found.push_back(i);
    }
    return found;
}

SearchResults::Listed SearchResults::listedAt(int row) const
{
    // With 2 matching phrases, row 3 is the second matching entry. The row must be in range.
    const int phrases = int(m_phraseMatches.size());
    if (row < phrases)
        return {true, m_phraseMatches.at(std::size_t(row))};
    return {false, m_matches.at(std::size_t(row - phrases))};
}

QString SearchResults::textOf(Listed listed) const
{
    return listed.isPhrase ? m_phrases.at(listed.index) : entry(listed.index).toString();
}

int SearchResults::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_phraseMatches.size() + m_matches.size());
}

QVariant SearchResults::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const Listed listed = listedAt(index.row());
    const QStringView whole = listed.isPhrase ? QStringView(m_phrases.at(listed.index)) : entry(listed.index);
    // Each of the 60 marks can stand for a two-character CR LF, so 120 characters fill a line; the
    // 121st lets lineOf() see that more follows and add the dots.
    const QString text = whole.left(labelLength * 2 + 1).toString();
    const QString mark = listed.isPhrase ? phraseMark() : QString();
    if (role == Qt::DisplayRole)
        return mark + lineOf(text).text;
    if (role == Qt::ToolTipRole)
        return whole.left(1000).toString();
    if (role == MatchRole) {
        const Line line = lineOf(text);
        // Only the shown characters are searched, so a row whose match lies further on gets no
        // mark.
        const history::Found found = history::firstMatch(text.left(line.shownEnd), m_words);
        if (found.start < 0)
            return {};
        // Entry positions to line positions: a CR LF is one mark.
        const qsizetype start = line.origins.indexOf(found.start);
        qsizetype end = start;
        while (end < line.origins.size() && line.origins.at(end) < found.start + found.length)
            ++end;
        // For "a", CR LF, "bc" and a match on "bc" (start 3, length 2), the origins 0, 1, 3, 4
        // give line start 2 and length 2. A phrase's start also moves right by its prefix.
        return start < 0 ? QVariant() : QVariant(QPoint(int(mark.size() + start), int(end - start)));
    }
    return {};
}

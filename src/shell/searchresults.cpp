#include "searchresults.h"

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

SearchResults::~SearchResults()
{
    if (m_folding.valid())
        m_folding.wait();
}

void SearchResults::setEntries(QStringList entries)
{
    beginResetModel();
    if (m_folding.valid())
        m_folding.wait();
    m_entries = std::move(entries);
    m_folded.clear();
    m_words.clear();
    m_matches.resize(std::size_t(m_entries.size()));
    for (int k = 0; k < int(m_entries.size()); ++k)
        m_matches[std::size_t(k)] = k;
    // Strings are shared between threads safely; the list is the thread's copy.
    m_folding = std::async(std::launch::async, [entries = m_entries] {
        QStringList folded;
        folded.reserve(entries.size());
        for (const QString& entry : entries)
            folded << history::foldForSearch(entry);
        return folded;
    });
    endResetModel();
}

const QStringList& SearchResults::folded()
{
    if (m_folding.valid())
        m_folded = m_folding.get();
    return m_folded;
}

void SearchResults::setQuery(const QString& field)
{
    const QStringList words = history::searchWords(field);
    if (words == m_words && !m_matches.empty())
        return;
    beginResetModel();
    m_words = words;
    m_matches.clear();
    if (words.isEmpty()) {
        for (int k = 0; k < int(m_entries.size()); ++k)
            m_matches.push_back(k);
    } else {
        const QStringList& entries = folded();
        for (int k = 0; k < int(entries.size()); ++k)
            if (history::matchesAll(entries.at(k), words))
                m_matches.push_back(k);
    }
    endResetModel();
}

int SearchResults::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_matches.size());
}

QVariant SearchResults::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const QString& entry = m_entries.at(entryOf(index.row()));
    if (role == Qt::DisplayRole)
        return lineOf(entry).text;
    if (role == Qt::ToolTipRole)
        return entry.left(1000);
    if (role == MatchRole) {
        const Line line = lineOf(entry);
        const history::Found found = history::firstMatch(entry.left(line.shownEnd), m_words);
        if (found.start < 0)
            return {};
        // Entry positions to line positions: a CR LF is one mark.
        const qsizetype start = line.origins.indexOf(found.start);
        qsizetype end = start;
        while (end < line.origins.size() && line.origins.at(end) < found.start + found.length)
            ++end;
        return start < 0 ? QVariant() : QVariant(QPoint(int(start), int(end - start)));
    }
    return {};
}

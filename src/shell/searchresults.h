#pragma once

#include <future>
#include <vector>

#include <QAbstractListModel>
#include <QStringList>

// The entries a search from the popup finds, newest first, as one line each:
// the entry's start with its line breaks and tabs shown as marks, the match
// marked. The entries are folded for the search on a thread of their own
// as soon as they are given, so that the first typed word seldom waits.
class SearchResults : public QAbstractListModel {
    Q_OBJECT
public:
    // How much of an entry its line shows.
    static constexpr int labelLength = 60;
    // The part of a line that the match covers: a QPoint (start, length) in
    // the line's characters, or none.
    static constexpr int MatchRole = Qt::UserRole + 1;

    explicit SearchResults(QObject* parent = nullptr);
    ~SearchResults() override;

    // The whole history, newest first; every entry is listed.
    void setEntries(QStringList entries);
    // The search field's committed text: the entries holding every word.
    void setQuery(const QString& field);

    // The history's entry number of a listed row.
    int entryOf(int row) const { return m_matches.at(std::size_t(row)); }
    int entryCount() const { return int(m_entries.size()); }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    const QStringList& folded();

    QStringList m_entries;
    std::future<QStringList> m_folding;
    QStringList m_folded;
    QStringList m_words;
    std::vector<int> m_matches;
};

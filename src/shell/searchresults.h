#pragma once

#include <future>
#include <optional>
#include <vector>

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QStringList>

#include "history/entryaddressing.h"

// The entries a search from the popup finds, newest first, as one line each:
// the entry's start with its line breaks and tabs shown as marks, the match
// marked. The entries stay in the pane's text they were taken from; their
// folded forms (only those that folding changes) are made on a thread of
// their own as soon as the text is given, so that the first typed word
// seldom waits, and are dropped with the text.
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

    // The whole history as the pane holds it; every entry is listed.
    void setPaneText(QString text);
    // Nothing listed, nothing kept.
    void clear();
    // The search field's committed text: the entries holding every word.
    void setQuery(const QString& field);

    // The history's entry number of a listed row.
    int entryOf(int row) const { return m_matches.at(std::size_t(row)); }
    int entryCount() const { return int(m_spans.size()); }
    QString entryText(int k) const { return entry(k).toString(); }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    using Folded = std::vector<std::optional<QString>>;
    QStringView entry(int k) const;
    const Folded& folded();
    void waitForFolding();

    QString m_text;
    QList<history::EntrySpan> m_spans;
    std::future<Folded> m_folding;
    Folded m_folded;
    QStringList m_words;
    std::vector<int> m_matches;
};

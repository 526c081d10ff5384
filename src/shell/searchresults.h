#pragma once

#include <functional>
#include <future>
#include <optional>
#include <vector>

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QStringList>

#include "history/entryaddressing.h"

// What a search from the popup finds, as one line each: the matching fixed
// phrases first, in their order and marked as such, then the matching
// entries, newest first. A line is the text's start with its line breaks
// and tabs shown as marks, the match marked. The entries stay in the pane's
// text they were taken from; their folded forms (only those that folding
// changes) are made on a thread of their own as soon as the text is given,
// so that the first typed word seldom waits, and are dropped with the text.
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

    // What a phrase's line starts with.
    static QString phraseMark();

    // The whole history as the pane holds it, and the fixed phrases; all
    // are listed.
    void setPaneText(QString text, QStringList phrases = {});
    // Nothing listed, nothing kept.
    void clear();
    // The search field's committed text: the phrases and entries holding
    // every word.
    void setQuery(const QString& field);

    // What a listed row shows: a phrase (its number in the phrase list) or
    // an entry (its number in the history, 0 the newest), and its text.
    struct Listed {
        bool isPhrase;
        int index;
    };
    Listed listedAt(int row) const;
    QString textOf(Listed listed) const;
    // Entries and phrases searched.
    int searchedCount() const { return int(m_spans.size() + m_phrases.size()); }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    using Folded = std::vector<std::optional<QString>>;
    QStringView entry(int k) const;
    // Of `candidates`, those whose text (folded by `forms` where folding
    // changes it) holds every word.
    std::vector<int> matching(std::vector<int> candidates, const Folded& forms,
                              const std::function<QStringView(int)>& textOf) const;
    const Folded& folded();
    void waitForFolding();

    QString m_text;
    QList<history::EntrySpan> m_spans;
    QStringList m_phrases;
    Folded m_foldedPhrases; // few: folded when given
    std::vector<int> m_phraseMatches;
    std::future<Folded> m_folding;
    Folded m_folded;
    QStringList m_words;
    std::vector<int> m_matches;
};

#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

// The user's fixed phrases, in their menu order, and the file that keeps
// them. Every change is written at once, whole (a crash never leaves half a
// file). A file that could not be read is left as it is until the phrases
// change; it is then kept beside the new one with ".bak" added.
class PhraseList : public QObject {
    Q_OBJECT
public:
    // `path` empty: nothing is read or written.
    explicit PhraseList(QString path, QObject* parent = nullptr);

    enum class LoadStatus { Loaded, Missing, Unreadable, Broken };
    // Reads the file; on any status but Loaded the list is empty.
    LoadStatus load();
    // What the last load found wrong, as the message to show; empty when
    // the file was read or missing.
    QString loadProblem() const { return m_loadProblem; }

    const QString& path() const { return m_path; }
    const QStringList& phrases() const { return m_phrases; }
    int size() const { return int(m_phrases.size()); }
    QString at(int i) const { return m_phrases.at(i); }

    // Each throws AppError when the phrase cannot be kept (a delimiter line
    // in it) or the file cannot be written; the list is then as before.
    void add(const QString& phrase);
    void replace(int i, const QString& phrase);
    void remove(int i);
    // Moves phrase `from` to index `to`.
    void move(int from, int to);

signals:
    void changed();

private:
    void check(const QString& phrase) const;
    void save(const QStringList& phrases);

    QString m_path;
    QStringList m_phrases;
    QString m_loadProblem;
    // The file on disk is not ours to replace without keeping it.
    bool m_fileUnread = false;
};

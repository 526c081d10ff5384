/*
 * Keeps the phrases in memory in step with their file. Each change is made on a copy and handed to
 * save, which writes the file first and only then adopts the copy and emits `changed`. A failure
 * that throws on the way therefore leaves the list as it was. Loading goes the other way and notes
 * whether the file's content was not understood, which the next save needs to know.
 */
#include "phraselist.h"

#include <QFile>

#include "controls/apperror.h"
#include "controls/linebreaks.h"
#include "phrasefile.h"
#include "settings/textfile.h"

PhraseList::PhraseList(QString path, QObject* parent) : QObject(parent), m_path(std::move(path)) {}

PhraseList::LoadStatus PhraseList::load()
{
    m_phrases.clear();
    m_loadProblem.clear();
    m_fileUnread = false;
    const textfile::WholeFile file = textfile::readWhole(m_path);
    LoadStatus status = LoadStatus::Loaded;
    if (file.status == textfile::ReadStatus::Missing) {
        status = LoadStatus::Missing;
    } else if (file.status == textfile::ReadStatus::Unreadable) {
        status = LoadStatus::Unreadable;
        m_loadProblem = AppError::cannotOpenFile(m_path).message();
    } else {
        phrasefile::Parsed parsed = phrasefile::parse(file.bytes);
        if (parsed.brokenLine == 0) {
            m_phrases = std::move(parsed.phrases);
        } else {
            status = LoadStatus::Broken;
            m_loadProblem = QStringLiteral("定型文のファイル %1 の %2 行目が読めません。"
                                           "定型文は「%3」の行で始まり、「%3」の行で区切ります。"
                                           "ファイルは定型文を変えるまでそのままにし、変えたときは %4 として残します")
                                .arg(AppError::shownPath(m_path))
                                .arg(parsed.brokenLine)
                                .arg(QStringLiteral("-^&-^"), phrasefile::fileName + phrasefile::backupSuffix);
        }
    }
    // A missing file does not count: there is nothing on disk to keep.
    m_fileUnread = status == LoadStatus::Unreadable || status == LoadStatus::Broken;
    emit changed();
    return status;
}

void PhraseList::check(const QString& phrase) const
{
    const QString why = phrasefile::refusal(phrase);
    if (!why.isEmpty())
        throw AppError(why);
}

void PhraseList::add(const QString& phrase)
{
    check(phrase);
    QStringList phrases = m_phrases;
    phrases.append(linebreaks::toCrLf(phrase));
    save(phrases);
}

void PhraseList::replace(int i, const QString& phrase)
{
    check(phrase);
    QStringList phrases = m_phrases;
    // The index must be valid; it is not checked here, nor in remove or move.
    phrases[i] = linebreaks::toCrLf(phrase);
    save(phrases);
}

void PhraseList::remove(int i)
{
    QStringList phrases = m_phrases;
    phrases.removeAt(i);
    save(phrases);
}

void PhraseList::move(int from, int to)
{
    if (from == to)
        return;
    QStringList phrases = m_phrases;
    phrases.move(from, to);
    save(phrases);
}

void PhraseList::save(const QStringList& phrases)
{
    if (!m_path.isEmpty()) {
        // The file may have been deleted since the load, and then there is nothing to set aside.
        if (m_fileUnread && QFile::exists(m_path)) {
            // The file the user may still want: beside the new one, in place
            // of an older copy.
            const QString backup = m_path + phrasefile::backupSuffix;
            // QFile::rename does not overwrite, so an older backup would make it fail.
            QFile::remove(backup);
            if (!QFile::rename(m_path, backup))
                throw AppError::cannotCreateFile(backup);
        }
        // Cleared before the write: the unread file is already in the backup, and if the write
        // failed, a second round could replace that backup.
        m_fileUnread = false;
        textfile::writeWhole(m_path, phrasefile::serialize(phrases));
    }
    m_phrases = phrases;
    emit changed();
}

#include "textfile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

#include "controls/apperror.h"
#include "platform/userfiles.h"

namespace textfile {

QByteArray encode(const QString& text)
{
    return userfiles::encodeText(text);
}

QString decode(const QByteArray& bytes)
{
    // Stateless: an incomplete sequence at the end becomes a replacement
    // character instead of waiting, unseen, for bytes that never come.
    QStringDecoder decoder(QStringDecoder::System, QStringDecoder::Flag::Stateless);
    return decoder.decode(bytes);
}

ReadStatus openForReading(const QString& path, QFile& file)
{
    const QFileInfo info(path);
    if (path.isEmpty() || (!info.exists() && !info.isSymLink()))
        return ReadStatus::Missing;
    file.setFileName(path);
    if (info.isDir() || !file.open(QIODevice::ReadOnly))
        return ReadStatus::Unreadable;
    return ReadStatus::Loaded;
}

WholeFile readWhole(const QString& path)
{
    QFile file;
    const ReadStatus status = openForReading(path, file);
    if (status != ReadStatus::Loaded)
        return {status, {}};
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return {ReadStatus::Unreadable, {}};
    return {ReadStatus::Loaded, std::move(bytes)};
}

void writeWhole(const QString& path, const QByteArray& bytes)
{
    // A read-only file stays as it is, although its folder would let a new
    // file take its place.
    const QFileInfo existing(path);
    if (existing.exists() && (existing.isDir() || !existing.isWritable()))
        throw AppError::cannotCreateFile(path);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw AppError::cannotCreateFile(path);
}

} // namespace textfile

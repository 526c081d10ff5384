#include "textfile.h"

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

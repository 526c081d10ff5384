#pragma once

#include <QByteArray>
#include <QString>

namespace textfile {

// `text` as a file of this system's text editors (UTF-8; on Windows with a
// byte-order mark).
QByteArray encode(const QString& text);
QString decode(const QByteArray& bytes);

// Writes `bytes` to `path` whole or not at all: an existing file is replaced
// only once the new content is complete. Throws AppError ("ファイル %s を作成
// できません") when the file cannot be written.
void writeWhole(const QString& path, const QByteArray& bytes);

} // namespace textfile

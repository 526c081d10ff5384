#pragma once

#include <QByteArray>
#include <QString>

class QFile;

namespace textfile {

// `text` as a file of this system's text editors (UTF-8; on Windows with a
// byte-order mark).
QByteArray encode(const QString& text);
QString decode(const QByteArray& bytes);

enum class ReadStatus { Loaded, Missing, Unreadable };

// Opens `path` for reading into `file`: Missing when nothing is there,
// Unreadable when it cannot be read (a folder, no permission, a link to
// nothing), Loaded when `file` is open.
ReadStatus openForReading(const QString& path, QFile& file);

struct WholeFile {
    ReadStatus status;
    QByteArray bytes; // when Loaded
};
// The whole file, as openForReading finds it; Unreadable also when reading
// fails midway.
WholeFile readWhole(const QString& path);

// Writes `bytes` to `path` whole or not at all: an existing file is replaced
// only once the new content is complete. Throws AppError ("ファイル %s を作成
// できません") when the file cannot be written.
void writeWhole(const QString& path, const QByteArray& bytes);

} // namespace textfile

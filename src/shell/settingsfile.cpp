#include "settingsfile.h"

#include <QFile>
#include <QFileInfo>

#include "controls/linebreaks.h"
#include "textfile.h"

namespace settingsfile {

bool parseMinimize(const QByteArray& bytes)
{
    const qsizetype nul = bytes.indexOf('\0');
    const QString text = textfile::decode(nul < 0 ? bytes : bytes.left(nul));
    for (const QString& line : linebreaks::splitLines(text)) {
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0)
            continue;
        if (line.left(equals).compare(QLatin1String("Minimize"), Qt::CaseInsensitive) == 0)
            return line.mid(equals + 1) == QLatin1String("true");
    }
    return false;
}

QByteArray serialize(bool minimize)
{
    return minimize ? QByteArrayLiteral("Minimize=true\r\n") : QByteArrayLiteral("Minimize=false\r\n");
}

LoadResult load(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return {LoadStatus::Missing, false};
    QFile file(path);
    if (info.isDir() || !file.open(QIODevice::ReadOnly))
        return {LoadStatus::Unreadable, false};
    return {LoadStatus::Loaded, parseMinimize(file.readAll())};
}

void save(bool minimize, const QString& path)
{
    textfile::writeWhole(path, serialize(minimize));
}

} // namespace settingsfile

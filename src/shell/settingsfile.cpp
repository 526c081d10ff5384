#include "settingsfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <optional>

#include "controls/linebreaks.h"
#include "platform/userfiles.h"
#include "textfile.h"

namespace settingsfile {

namespace {

// The value of the first Minimize line among the complete lines of `text`,
// if there is one.
std::optional<bool> firstMinimizeValue(const QString& text)
{
    for (const QString& line : linebreaks::splitLines(text)) {
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0)
            continue;
        if (line.left(equals).compare(QLatin1String("Minimize"), Qt::CaseInsensitive) == 0)
            return line.mid(equals + 1) == QLatin1String("true");
    }
    return std::nullopt;
}

} // namespace

QString defaultPath()
{
    const QString folder = userfiles::settingsFolder();
    return folder.isEmpty() ? fileName : QDir(folder).filePath(fileName);
}

bool parseMinimize(const QByteArray& bytes)
{
    const qsizetype nul = bytes.indexOf('\0');
    return firstMinimizeValue(textfile::decode(nul < 0 ? bytes : bytes.left(nul))).value_or(false);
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

    // Read only as far as the answer: up to the first NUL, or up to the
    // first complete Minimize line, so that a huge file costs no more than
    // its start.
    constexpr qint64 chunk = 64 * 1024;
    QByteArray pending; // read, not yet looked at: the start of an unfinished line
    bool atEnd = false;
    while (!atEnd) {
        const QByteArray more = file.read(chunk);
        if (more.isEmpty()) {
            if (file.error() != QFileDevice::NoError)
                return {LoadStatus::Unreadable, false};
            atEnd = true;
        }
        pending += more;
        const qsizetype nul = pending.indexOf('\0');
        if (nul >= 0) {
            pending.truncate(nul);
            atEnd = true;
        }
        // Complete lines end before the last break; a CR there may still get
        // its LF with the next read, which only adds an empty line.
        const qsizetype lastBreak =
            atEnd ? pending.size() : std::max(pending.lastIndexOf('\n'), pending.lastIndexOf('\r'));
        if (lastBreak < 0)
            continue;
        if (const auto found = firstMinimizeValue(textfile::decode(pending.left(lastBreak))))
            return {LoadStatus::Loaded, *found};
        pending.remove(0, lastBreak);
    }
    return {LoadStatus::Loaded, false};
}

void save(bool minimize, const QString& path)
{
    textfile::writeWhole(path, serialize(minimize));
}

} // namespace settingsfile

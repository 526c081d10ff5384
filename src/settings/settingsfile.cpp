#include "settingsfile.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <optional>

#include "controls/linebreaks.h"
#include "platform/userfiles.h"
#include "textfile.h"

namespace settingsfile {

namespace {

const QLatin1String minimizeKey("Minimize");
const QLatin1String keepHistoryKey("KeepHistory");
const QLatin1String pasteAfterChoosingKey("PasteAfterChoosing");

// The value of the first line with `key` among the complete lines of `text`,
// if there is one.
std::optional<bool> firstValue(const QString& text, QLatin1String key)
{
    for (const QString& line : linebreaks::splitLines(text)) {
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0)
            continue;
        if (line.left(equals).compare(key, Qt::CaseInsensitive) == 0)
            return line.mid(equals + 1) == QLatin1String("true");
    }
    return std::nullopt;
}

bool parseValue(const QByteArray& bytes, QLatin1String key)
{
    const qsizetype nul = bytes.indexOf('\0');
    return firstValue(textfile::decode(nul < 0 ? bytes : bytes.left(nul)), key).value_or(false);
}

} // namespace

QString defaultPath()
{
    const QString folder = userfiles::settingsFolder();
    return folder.isEmpty() ? fileName : QDir(folder).filePath(fileName);
}

bool parseMinimize(const QByteArray& bytes)
{
    return parseValue(bytes, minimizeKey);
}

bool parseKeepHistory(const QByteArray& bytes)
{
    return parseValue(bytes, keepHistoryKey);
}

bool parsePasteAfterChoosing(const QByteArray& bytes)
{
    return parseValue(bytes, pasteAfterChoosingKey);
}

QByteArray serialize(bool minimize, bool keepHistory, bool pasteAfterChoosing)
{
    QByteArray bytes = minimize ? QByteArrayLiteral("Minimize=true\r\n") : QByteArrayLiteral("Minimize=false\r\n");
    if (keepHistory)
        bytes += QByteArrayLiteral("KeepHistory=true\r\n");
    if (pasteAfterChoosing)
        bytes += QByteArrayLiteral("PasteAfterChoosing=true\r\n");
    return bytes;
}

LoadResult load(const QString& path)
{
    QFile file;
    if (const LoadStatus status = textfile::openForReading(path, file); status != LoadStatus::Loaded)
        return {status, false, false};

    // Read only as far as the answer: up to the first NUL, or up to the
    // first complete line of each setting, so that a huge file costs no more
    // than its start.
    std::optional<bool> minimize;
    std::optional<bool> keepHistory;
    std::optional<bool> pasteAfterChoosing;
    constexpr qint64 chunk = 64 * 1024;
    QByteArray pending; // read, not yet looked at: the start of an unfinished line
    bool atEnd = false;
    while (!atEnd) {
        const QByteArray more = file.read(chunk);
        if (more.isEmpty()) {
            if (file.error() != QFileDevice::NoError)
                return {LoadStatus::Unreadable, false, false};
            atEnd = true;
        }
        // Only the new piece is searched, for the NUL and for the last break:
        // a line longer than a piece would otherwise be searched again with
        // every piece that extends it.
        const qsizetype nul = more.indexOf('\0');
        const QByteArray added = nul >= 0 ? more.left(nul) : more;
        if (nul >= 0)
            atEnd = true;
        const qsizetype addedAt = pending.size();
        pending += added;
        // Complete lines end before the last break; a CR there may still get
        // its LF with the next read, which only adds an empty line.
        const qsizetype breakInAdded = std::max(added.lastIndexOf('\n'), added.lastIndexOf('\r'));
        const qsizetype lastBreak = atEnd ? pending.size() : (breakInAdded < 0 ? -1 : addedAt + breakInAdded);
        if (lastBreak < 0)
            continue;
        const QString complete = textfile::decode(pending.left(lastBreak));
        if (!minimize)
            minimize = firstValue(complete, minimizeKey);
        if (!keepHistory)
            keepHistory = firstValue(complete, keepHistoryKey);
        if (!pasteAfterChoosing)
            pasteAfterChoosing = firstValue(complete, pasteAfterChoosingKey);
        if (minimize && keepHistory && pasteAfterChoosing)
            break;
        pending.remove(0, lastBreak);
    }
    return {LoadStatus::Loaded, minimize.value_or(false), keepHistory.value_or(false), pasteAfterChoosing.value_or(false)};
}

void save(bool minimize, bool keepHistory, bool pasteAfterChoosing, const QString& path)
{
    textfile::writeWhole(path, serialize(minimize, keepHistory, pasteAfterChoosing));
}

} // namespace settingsfile

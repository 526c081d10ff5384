#include "settingsfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <optional>

#include "controls/linebreaks.h"
#include "platform/userfiles.h"
#include "textfile.h"

namespace settingsfile {

namespace {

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

const SettingKey& keyOf(Setting setting)
{
    return settingKeys[std::size_t(setting)];
}

} // namespace

QString defaultPath()
{
    const QString folder = userfiles::settingsFolder();
    return folder.isEmpty() ? fileName : QDir(folder).filePath(fileName);
}

QString formerPath()
{
    const QString former = QFileInfo(fileName).absoluteFilePath();
    if (QFileInfo(defaultPath()).absoluteFilePath() == former)
        return {};
    return former;
}

bool parse(const QByteArray& bytes, Setting setting)
{
    const qsizetype nul = bytes.indexOf('\0');
    return firstValue(textfile::decode(nul < 0 ? bytes : bytes.left(nul)), QLatin1String(keyOf(setting).name))
        .value_or(false);
}

QByteArray serialize(const SettingValues& values)
{
    QByteArray bytes;
    for (const SettingKey& key : settingKeys) {
        const bool on = values[key.setting];
        if (on || key.writtenWhenOff)
            bytes += QByteArray(key.name) + (on ? "=true\r\n" : "=false\r\n");
    }
    return bytes;
}

LoadResult load(const QString& path)
{
    QFile file;
    if (const LoadStatus status = textfile::openForReading(path, file); status != LoadStatus::Loaded)
        return {status, {}};

    // Read only as far as the answer: up to the first NUL, or up to the
    // first complete line of each setting, so that a huge file costs no more
    // than its start.
    std::array<std::optional<bool>, settingKeys.size()> found;
    auto allFound = [&] { return std::all_of(found.begin(), found.end(), [](const auto& v) { return v.has_value(); }); };
    constexpr qint64 chunk = 64 * 1024;
    QByteArray pending; // read, not yet looked at: the start of an unfinished line
    bool atEnd = false;
    while (!atEnd) {
        const QByteArray more = file.read(chunk);
        if (more.isEmpty()) {
            if (file.error() != QFileDevice::NoError)
                return {LoadStatus::Unreadable, {}};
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
        for (std::size_t k = 0; k < settingKeys.size(); ++k)
            if (!found[k])
                found[k] = firstValue(complete, QLatin1String(settingKeys[k].name));
        if (allFound())
            break;
        pending.remove(0, lastBreak);
    }
    SettingValues values;
    for (std::size_t k = 0; k < settingKeys.size(); ++k)
        values[settingKeys[k].setting] = found[k].value_or(false);
    return {LoadStatus::Loaded, values};
}

void save(const SettingValues& values, const QString& path)
{
    textfile::writeWhole(path, serialize(values));
}

} // namespace settingsfile

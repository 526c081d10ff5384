#pragma once

#include <QByteArray>
#include <QString>

#include "settingkeys.h"
#include "textfile.h"

// The settings file "Snipperhold.ini": a line per setting of settingKeys,
// "Name=true" or "Name=false", in the folder the platform keeps it in (see
// defaultPath). Lines are ended by CR LF.
namespace settingsfile {

inline const QString fileName = QStringLiteral("Snipperhold.ini");

// The file in the platform's settings folder, one per user.
QString defaultPath();
// Where earlier versions kept the file on Linux: the folder the program was
// started from. Empty when that is the settings folder itself.
QString formerPath();

// The value of `setting` that the file's bytes hold: the text up to the
// first NUL, split into lines at CR LF, CR and LF; the first line whose part
// before its first "=" is the setting's key in any letter case gives the
// value, which turns the setting on only when it is exactly "true". Without
// such a line: off.
bool parse(const QByteArray& bytes, Setting setting);

// The bytes written for the settings.
QByteArray serialize(const SettingValues& values);

using LoadStatus = textfile::ReadStatus;
struct LoadResult {
    LoadStatus status;
    SettingValues values; // the file's when Loaded
};
LoadResult load(const QString& path = defaultPath());

// Writes the file whole or not at all; throws AppError when it cannot.
void save(const SettingValues& values, const QString& path);

} // namespace settingsfile

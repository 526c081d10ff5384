#pragma once

#include <QByteArray>
#include <QString>

// The settings file "Snipperhold.ini": one line "Minimize=true" or
// "Minimize=false", in the folder the platform keeps it in (see defaultPath).
namespace settingsfile {

inline const QString fileName = QStringLiteral("Snipperhold.ini");

// The file in the platform's settings folder (the working folder on Linux).
QString defaultPath();

// The setting held by the file's bytes: the text up to the first NUL, split
// into lines at CR LF, CR and LF; the first line whose part before its first
// "=" is "Minimize" in any letter case gives the value, which turns the
// setting on only when it is exactly "true".
bool parseMinimize(const QByteArray& bytes);

// The bytes written for the setting.
QByteArray serialize(bool minimize);

enum class LoadStatus { Loaded, Missing, Unreadable };
struct LoadResult {
    LoadStatus status;
    bool minimize; // meaningful when Loaded
};
LoadResult load(const QString& path = defaultPath());

// Writes the file whole or not at all; throws AppError when it cannot.
void save(bool minimize, const QString& path = defaultPath());

} // namespace settingsfile

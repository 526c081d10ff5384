#pragma once

#include <QByteArray>
#include <QString>

#include "textfile.h"

// The settings file "Snipperhold.ini": one line "Minimize=true" or
// "Minimize=false", then "KeepHistory=true" when the history is kept after
// exit and "PasteAfterChoosing=true" when a chosen entry is pasted, in the
// folder the platform keeps it in (see defaultPath).
namespace settingsfile {

inline const QString fileName = QStringLiteral("Snipperhold.ini");

// The file in the platform's settings folder (the working folder on Linux).
QString defaultPath();

// The setting held by the file's bytes: the text up to the first NUL, split
// into lines at CR LF, CR and LF; the first line whose part before its first
// "=" is "Minimize" in any letter case gives the value, which turns the
// setting on only when it is exactly "true".
bool parseMinimize(const QByteArray& bytes);
// The same rules for the first line whose key is "KeepHistory", and for
// "PasteAfterChoosing".
bool parseKeepHistory(const QByteArray& bytes);
bool parsePasteAfterChoosing(const QByteArray& bytes);

// The bytes written for the settings: the KeepHistory and PasteAfterChoosing
// lines only when they are on, so that the file stays as before while they
// are off.
QByteArray serialize(bool minimize, bool keepHistory = false, bool pasteAfterChoosing = false);

using LoadStatus = textfile::ReadStatus;
struct LoadResult {
    LoadStatus status;
    bool minimize;    // meaningful when Loaded
    bool keepHistory; // meaningful when Loaded
    bool pasteAfterChoosing = false; // meaningful when Loaded
};
LoadResult load(const QString& path = defaultPath());

// Writes the file whole or not at all; throws AppError when it cannot.
void save(bool minimize, bool keepHistory, bool pasteAfterChoosing, const QString& path);

} // namespace settingsfile

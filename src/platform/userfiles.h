#pragma once

#include <QByteArray>
#include <QString>

// Where and how the program's own files are written on this system.
namespace userfiles {

// The folder of the settings file, one per user, created when missing; empty
// for the working folder (when the system names no folder for settings).
QString settingsFolder();

// The file the history is kept in between runs when the user chose so; its
// folder is not created here. Empty when the system names no data folder.
QString keptHistoryPath();

// The folder of the lock that keeps one Snipperhold per user and session,
// created when missing.
QString instanceLockFolder();

// Whether the user saves files through the system's own save dialog (with
// its places, recent folders and the like) rather than Qt's.
bool systemSaveDialog();

// The folder a save dialog opens in; empty for the dialog's own choice (the
// working folder).
QString saveDialogFolder();

// The bytes of a text file the user saves, in the form this system's text
// editors read without being told the encoding.
QByteArray encodeText(const QString& text);

} // namespace userfiles

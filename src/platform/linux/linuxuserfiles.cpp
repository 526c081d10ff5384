#include "platform/userfiles.h"

#include <QDir>
#include <QStandardPaths>
#include <QStringEncoder>

namespace userfiles {

QString settingsFolder()
{
    // $XDG_CONFIG_HOME/snipperhold, ~/.config/snipperhold by default: one
    // folder per user, whichever folder the program was started from (a
    // desktop menu, autostart and a terminal each start it somewhere else).
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (base.isEmpty())
        return {};
    const QString folder = base + QStringLiteral("/snipperhold");
    if (!QDir().mkpath(folder))
        return {};
    return folder;
}

QString keptHistoryPath()
{
    // $XDG_DATA_HOME/snipperhold, ~/.local/share/snipperhold by default.
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty())
        return {};
    return base + QStringLiteral("/snipperhold/history.txt");
}

QString instanceLockFolder()
{
    // $XDG_RUNTIME_DIR: the user's own, emptied when the user's last session
    // ends, so that no lock outlives a crash for long; the temporary folder
    // where the session names none.
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return runtime.isEmpty() ? QDir::tempPath() : runtime;
}

bool systemSaveDialog()
{
    // Qt's own dialog: the desktop's may come from another toolkit, or from
    // a portal that is not there.
    return false;
}

QString saveDialogFolder()
{
    // The working folder, where a start from a shell or a desktop entry is.
    return {};
}

QByteArray encodeText(const QString& text)
{
    // The locale's encoding: UTF-8 on every current Linux desktop.
    QStringEncoder encoder(QStringEncoder::System);
    return encoder.encode(text);
}

} // namespace userfiles

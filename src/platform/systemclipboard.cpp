#include "systemclipboard.h"

#include <QMimeData>
#include <QStringList>

namespace {

#ifdef Q_OS_WIN
// Qt names every Windows clipboard format it has no MIME type for like this.
QString windowsFormat(const char* name)
{
    return QStringLiteral("application/x-qt-windows-mime;value=\"%1\"").arg(QLatin1String(name));
}
#endif

} // namespace

bool SystemClipboard::isSecret(const QMimeData& data, const QStringList& formats) const
{
    // Each value asked for is another round trip to the clipboard's owner:
    // only a marker that the list offers is read.
    // KDE's convention, followed by the password managers on Linux.
    const QString passwordHint = QStringLiteral("x-kde-passwordManagerHint");
    if (formats.contains(passwordHint) && data.data(passwordHint) == "secret")
        return true;

#ifdef Q_OS_WIN
    // Windows' markers, set by password managers and by programs copying
    // something the user did not mean to keep. Microsoft's two formats: the
    // mere presence of ExcludeClipboardContentFromMonitorProcessing excludes
    // the data from every clipboard monitor; CanIncludeInClipboardHistory
    // does when its first DWORD is 0 (the block may be longer). "Clipboard
    // Viewer Ignore" is no Microsoft format but a convention of clipboard
    // tools, set by the same password managers for the same purpose and by
    // programs that put the clipboard back after a transfer of their own:
    // in either case it is nothing the user copied to keep. It is honoured
    // too, since recording a secret costs more than missing a copy.
    if (formats.contains(windowsFormat("ExcludeClipboardContentFromMonitorProcessing"))
        || formats.contains(windowsFormat("Clipboard Viewer Ignore")))
        return true;
    const QString history = windowsFormat("CanIncludeInClipboardHistory");
    if (formats.contains(history) && data.data(history).startsWith(QByteArray(4, '\0')))
        return true;
#endif
    return false;
}

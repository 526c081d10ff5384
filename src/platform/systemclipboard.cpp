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
    // Windows' convention: the mere presence of these formats excludes the
    // data from monitoring; CanIncludeInClipboardHistory says so with a zero.
    if (formats.contains(windowsFormat("ExcludeClipboardContentFromMonitorProcessing"))
        || formats.contains(windowsFormat("Clipboard Viewer Ignore")))
        return true;
    const QString history = windowsFormat("CanIncludeInClipboardHistory");
    if (formats.contains(history) && data.data(history) == QByteArray(4, '\0'))
        return true;
#endif
    return false;
}

#include "systemclipboard.h"

#include <QMimeData>
#include <QStringList>

#include "clipboardreadplan.h"

#ifdef Q_OS_WIN
namespace {

// Qt names every Windows clipboard format it has no MIME type for like this.
QString formatName(const char* name)
{
    return QStringLiteral("application/x-qt-windows-mime;value=\"%1\"").arg(QLatin1String(name));
}

} // namespace
#endif

bool SystemClipboard::isSecret(const QMimeData& data, const QStringList& formats) const
{
    // Each value asked for is another round trip to the clipboard's owner:
    // only a marker that the list offers is read. The markers are those of
    // clipboardreadplan.h.
    const QString passwordHint = QLatin1String(secretmarkers::passwordManagerHint);
    if (formats.contains(passwordHint) && secretmarkers::hintSaysSecret(data.data(passwordHint)))
        return true;
#ifdef Q_OS_WIN
    for (const char* marker : secretmarkers::windowsPresenceMarkers)
        if (formats.contains(formatName(marker)))
            return true;
    const QString history = formatName(secretmarkers::windowsHistoryMarker);
    if (formats.contains(history) && secretmarkers::historyMarkerExcludes(data.data(history)))
        return true;
#endif
    return false;
}

#include "backgroundclipboard.h"

#include <QMetaObject>

#include "controls/linebreaks.h"
#include "controls/qtclipboard.h"

void BackgroundClipboard::writeText(const QString& text)
{
    QtClipboard().writeText(text);
}

void BackgroundClipboard::deliver(ClipboardContent content)
{
    m_latest = std::move(content);
    emit changed();
}

void BackgroundClipboard::post(ClipboardContent content)
{
    // The history keeps CR LF breaks: a text of megabytes gets them here, off
    // the GUI thread, where the capture finds them in place without a copy.
    content.text = linebreaks::toCrLf(content.text);
    // Queued to this object's thread; should the object go first, Qt drops
    // the call with it.
    QMetaObject::invokeMethod(
        this, [this, content = std::move(content)]() mutable { deliver(std::move(content)); }, Qt::QueuedConnection);
}

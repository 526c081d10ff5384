#include "backgroundclipboard.h"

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

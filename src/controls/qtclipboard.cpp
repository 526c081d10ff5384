#include "qtclipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "linebreaks.h"

ClipboardContent QtClipboard::read()
{
    ClipboardContent content;
    const QMimeData* data = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    if (!data)
        return content;
    content.secret = isSecret(*data);
    if (content.secret)
        return content;
    content.hasText = data->hasText();
    if (content.hasText)
        content.text = data->text();
    return content;
}

void QtClipboard::writeText(const QString& text)
{
    // LF is the line break of the X11 clipboard; on Windows Qt writes CR LF itself.
    QGuiApplication::clipboard()->setText(linebreaks::toLf(text), QClipboard::Clipboard);
}

bool QtClipboard::isSecret(const QMimeData&) const
{
    return false;
}

#include "qtclipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QStringList>

#include "linebreaks.h"

namespace {
const QString utf8Text = QStringLiteral("text/plain;charset=utf-8");
const QString plainText = QStringLiteral("text/plain");
} // namespace

QString QtClipboard::textFormat(const QStringList& formats)
{
    if (formats.contains(utf8Text))
        return utf8Text;
    if (formats.contains(plainText))
        return plainText;
    return {};
}

ClipboardContent QtClipboard::read()
{
    ClipboardContent content;
    const QMimeData* data = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    if (!data)
        return content;
    // One request to the owner; Qt keeps the answer until the next change.
    const QStringList formats = data->formats();
    if (formats.isEmpty())
        return content;
    content.present = true;
    content.secret = isSecret(*data, formats);
    if (content.secret)
        return content;
    const QString format = textFormat(formats);
    if (format.isEmpty())
        return content;
    // One more request, for the text alone. QMimeData::text() would try a
    // second format when the first gives nothing: another full wait on an
    // owner that does not answer. Qt hands "text/plain" over as UTF-8,
    // converted from whatever encoding the owner used.
    const QByteArray bytes = data->data(format);
    content.hasText = true;
    content.text = QString::fromUtf8(bytes);
    return content;
}

void QtClipboard::writeText(const QString& text)
{
    // LF is the line break of the X11 clipboard; on Windows Qt writes CR LF itself.
    QGuiApplication::clipboard()->setText(linebreaks::toLf(text), QClipboard::Clipboard);
}

bool QtClipboard::isSecret(const QMimeData&, const QStringList&) const
{
    return false;
}

#include "platform/userfiles.h"

#include <QStringEncoder>

namespace userfiles {

QString settingsFolder()
{
    // The process's working folder, as a start from a desktop entry or a
    // shell gives it.
    return {};
}

QByteArray encodeText(const QString& text)
{
    // The locale's encoding: UTF-8 on every current Linux desktop.
    QStringEncoder encoder(QStringEncoder::System);
    return encoder.encode(text);
}

} // namespace userfiles

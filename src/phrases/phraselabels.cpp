#include "phraselabels.h"

#include "controls/linebreaks.h"
#include "history/entrylabels.h"

namespace phrases {

QChar accelerator(int i)
{
    if (i < 0 || i >= acceleratedCount)
        return {};
    return i < 10 ? QChar(u'0' + i) : QChar(u'a' + (i - 10));
}

QString caption(const QString& phrase, int i)
{
    const QString text = linebreaks::toCrLf(phrase);
    QString caption;
    if (text.size() > history::labelLength) {
        int cut = linebreaks::pairSafePosition(text, history::labelLength);
        // A cut between CR and LF leaves the CR out, as a slot's label does.
        if (cut > 0 && text.at(cut - 1) == QLatin1Char('\r') && text.at(cut) == QLatin1Char('\n'))
            --cut;
        caption = text.left(cut) + QStringLiteral("...");
    } else {
        caption = text;
    }
    const QChar key = accelerator(i);
    if (!key.isNull())
        caption += QStringLiteral("(&%1)").arg(key);
    return caption;
}

} // namespace phrases

#include "textlimits.h"

namespace textlimits {

QString fitToCapacity(const QString& insert, int currentLength, int replaced, int maxLength)
{
    if (maxLength <= 0)
        return insert;
    const qint64 room = qint64(maxLength) - (qint64(currentLength) - replaced);
    if (room >= insert.size())
        return insert;
    if (room <= 0)
        return QString();
    int cut = int(room);
    if (insert.at(cut).isLowSurrogate() && insert.at(cut - 1).isHighSurrogate())
        --cut;
    else if (insert.at(cut) == QLatin1Char('\n') && insert.at(cut - 1) == QLatin1Char('\r'))
        --cut;
    return insert.left(cut);
}

void visibleRange(const QString& text, int& start, int& end)
{
    auto betweenCrAndLf = [&](int p) {
        return p > 0 && p < text.size() && text.at(p - 1) == QLatin1Char('\r')
            && text.at(p) == QLatin1Char('\n');
    };
    if (betweenCrAndLf(start))
        ++start;
    if (betweenCrAndLf(end))
        --end;
    if (end < start)
        end = start;
}

} // namespace textlimits

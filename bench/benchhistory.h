#pragma once

#include <QString>

// A history of about `positions` positions made of 50-character entries,
// in the pane's form (CR LF breaks, each entry opened by its delimiter line).
inline QString historyOf(int positions)
{
    const QString entry = QStringLiteral("-^&-^\r\n%1\r\n").arg(QString(50, QLatin1Char('e')));
    QString text;
    text.reserve(positions + 64);
    while (text.size() + entry.size() <= positions)
        text += entry;
    text += QStringLiteral("-^&-^\r\n");
    return text;
}

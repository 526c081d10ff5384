#pragma once

#include <QString>
#include <QStringList>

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

// Ordinary entries of about `positions` positions in all, newest first:
// ASCII commands and Japanese sentences, some with katakana and full-width
// forms, each a string of its own and numbered, as copies are.
inline QStringList ordinaryEntries(qsizetype positions)
{
    const QStringList kinds = {
        QStringLiteral("git commit -m \"Fix the parser's handling of empty lines\" && git push origin main"),
        QStringLiteral("明日の会議は午後三時からです。資料は共有フォルダに置いてあります。"),
        QStringLiteral("ログインＩＤ：ｔａｎａｋａ　パスワードの再発行はサポートセンターへ"),
        QStringLiteral("SELECT id, name FROM customers WHERE created_at > '2026-01-01' ORDER BY name;"),
        QStringLiteral("東京都千代田区丸の内１－１－１　ﾃﾞｰﾀｾﾝﾀｰ３階"),
    };
    QStringList entries;
    qsizetype total = 0;
    for (int i = 0; total < positions; ++i) {
        entries << kinds[i % kinds.size()] + QString::number(i);
        total += entries.last().size() + 9; // the delimiter line and the closing break
    }
    return entries;
}

// The pane's text holding `entries`, newest first.
inline QString paneTextOf(const QStringList& entries)
{
    QString text = QStringLiteral("-^&-^\r\n");
    for (const QString& entry : entries)
        text += entry + QStringLiteral("\r\n-^&-^\r\n");
    return text;
}

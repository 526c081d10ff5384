#pragma once

// Helpers for the trust tests that run the real program: its figures from
// the log and from /proc, and the entries of a saved history.
#include <QByteArray>
#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace trust {

// The program's resident memory in kB (VmRSS), or -1.
inline qint64 residentKb(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QRegularExpression rss(QStringLiteral("^VmRSS:\\s*(\\d+) kB"), QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = rss.match(QString::fromLatin1(status.readAll()));
    return match.hasMatch() ? match.captured(1).toLongLong() : -1;
}

// The longest gap in the event loop that the log reports after line `from`.
inline qint64 longestBlockMs(const QStringList& lines, int from)
{
    static const QRegularExpression blocked(QStringLiteral("event loop blocked (\\d+) ms"));
    qint64 longest = 0;
    for (int i = from; i < lines.size(); ++i) {
        const QRegularExpressionMatch match = blocked.match(lines[i]);
        if (match.hasMatch())
            longest = std::max(longest, match.captured(1).toLongLong());
    }
    return longest;
}

// One "captured" line of the log.
struct Capture {
    qint64 characters = -1;
    qint64 micros = -1;
    qint64 paneLength = -1;
    QString slotOne; // the caption of slot 1, decoded
};

inline Capture parseCapture(const QString& line)
{
    static const QRegularExpression pattern(
        QStringLiteral("captured (\\d+) characters in (\\d+) us; pane holds (\\d+) ; slot 1: (.*)$"));
    const QRegularExpressionMatch match = pattern.match(line);
    Capture capture;
    if (!match.hasMatch())
        return capture;
    capture.characters = match.captured(1).toLongLong();
    capture.micros = match.captured(2).toLongLong();
    capture.paneLength = match.captured(3).toLongLong();
    capture.slotOne = QString::fromUtf8(QByteArray::fromPercentEncoding(match.captured(4).toUtf8()));
    return capture;
}

// Every "captured" line after line `from`, in order.
inline QList<Capture> capturesAfter(const QStringList& lines, int from)
{
    QList<Capture> captures;
    for (int i = from; i < lines.size(); ++i)
        if (lines[i].contains(QLatin1String("captured ")))
            captures << parseCapture(lines[i]);
    return captures;
}

inline const QString delimiterLine = QStringLiteral("-^&-^\r\n");

// The entries of a history in the delimiter format, newest first; false when
// the text is not in that format (it must begin with a delimiter line, end
// with the initial one, and every entry must end with CR LF).
inline bool splitHistory(const QString& text, QStringList* entries)
{
    entries->clear();
    if (!text.startsWith(delimiterLine) || !text.endsWith(delimiterLine))
        return false;
    QStringList parts = text.split(delimiterLine);
    // "" before the first delimiter and "" after the last.
    if (parts.size() < 2 || !parts.first().isEmpty() || !parts.last().isEmpty())
        return false;
    parts = parts.mid(1, parts.size() - 2);
    for (const QString& part : parts) {
        if (!part.endsWith(QLatin1String("\r\n")))
            return false;
        entries->append(part.chopped(2));
    }
    return true;
}

// A text as the pane holds it: every break (CR LF, lone CR, lone LF) as CR LF.
inline QString withCrLf(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return text;
}

// The label of slot 1 for an entry as the pane holds it: its first 20
// positions and "...(&0)" when it has 20 or more, else the entry and "(&0)".
inline QString slotOneLabel(const QString& entry)
{
    if (entry.size() >= 20)
        return entry.left(20) + QLatin1String("...(&0)");
    return entry + QLatin1String("(&0)");
}

} // namespace trust

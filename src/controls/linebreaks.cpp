#include "linebreaks.h"

#include <algorithm>

namespace linebreaks {

namespace {

// True when every CR of `text` is followed by an LF and every LF follows a CR.
bool breaksAreCrLf(const QString& text)
{
    const qsizetype n = text.size();
    for (qsizetype i = text.indexOf(QLatin1Char('\r')); i >= 0; i = text.indexOf(QLatin1Char('\r'), i + 1)) {
        if (i + 1 >= n || text.at(i + 1) != QLatin1Char('\n'))
            return false;
    }
    for (qsizetype i = text.indexOf(QLatin1Char('\n')); i >= 0; i = text.indexOf(QLatin1Char('\n'), i + 1)) {
        if (i == 0 || text.at(i - 1) != QLatin1Char('\r'))
            return false;
    }
    return true;
}

} // namespace

QString toCrLf(const QString& text)
{
    // Most texts need no change: the same text, shared, not a copy of it.
    if (breaksAreCrLf(text))
        return text;
    if (!text.contains(QLatin1Char('\r'))) {
        // LF breaks only, as most copies on Linux: the runs between them are
        // found by the string's own search and copied whole into a text of
        // the final size (appending them one by one costs several times as
        // much on a text of many short lines).
        const qsizetype size = text.size() + text.count(QLatin1Char('\n'));
        QString out(size, Qt::Uninitialized);
        QChar* to = out.data();
        const QChar* from = text.constData();
        qsizetype runStart = 0;
        for (qsizetype lf = text.indexOf(QLatin1Char('\n')); lf >= 0; lf = text.indexOf(QLatin1Char('\n'), runStart)) {
            to = std::copy(from + runStart, from + lf, to);
            *to++ = QLatin1Char('\r');
            *to++ = QLatin1Char('\n');
            runStart = lf + 1;
        }
        std::copy(from + runStart, from + text.size(), to);
        return out;
    }
    QString out;
    out.reserve(text.size() + text.size() / 16 + 2);
    const qsizetype n = text.size();
    // The characters between breaks go over as runs.
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        out += QStringView(text).sliced(runStart, i - runStart);
        out += crlf;
        if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        runStart = i + 1;
    }
    out += QStringView(text).sliced(runStart);
    return out;
}

QStringList splitLines(const QString& text)
{
    QStringList lines;
    const qsizetype n = text.size();
    qsizetype lineStart = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        lines.append(text.mid(lineStart, i - lineStart));
        if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        lineStart = i + 1;
    }
    if (lineStart < n)
        lines.append(text.mid(lineStart));
    return lines;
}

QString joinLines(const QStringList& lines)
{
    qsizetype size = 0;
    for (const QString& line : lines)
        size += line.size() + 2;
    QString out;
    out.reserve(size);
    for (const QString& line : lines) {
        out += line;
        out += crlf;
    }
    return out;
}

QString toLf(const QString& text)
{
    if (!text.contains(QLatin1Char('\r')))
        return text;
    QString out = text;
    out.replace(crlf, QStringLiteral("\n"));
    out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return out;
}

int pairSafePosition(const QString& text, int position)
{
    if (position > 0 && position < text.size() && text.at(position).isLowSurrogate()
        && text.at(position - 1).isHighSurrogate())
        return position - 1;
    return position;
}

} // namespace linebreaks

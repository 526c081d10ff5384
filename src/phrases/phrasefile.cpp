/*
 * Converts between the phrase file's bytes and a list of phrases, and tells which phrases the
 * format can hold. Parsing collects the lines between delimiters, serializing writes them back,
 * and the refusal test has to run before a phrase is stored, since serializing does not check.
 */
#include "phrasefile.h"

#include <QStringDecoder>

#include "controls/linebreaks.h"
#include "history/entryaddressing.h"
#include "settings/textfile.h"

namespace phrasefile {

namespace {

// The line (from 1) of the first byte that is not UTF-8.
int lineOfFirstBadByte(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    int line = 1;
    qsizetype start = 0;
    while (start < bytes.size()) {
        // Splitting bytes at LF is sound because that byte never occurs inside a multi-byte UTF-8
        // character.
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0)
            end = bytes.size();
        const QString decoded = decoder.decode(QByteArrayView(bytes).sliced(start, end - start));
        if (decoder.hasError())
            return line;
        ++line;
        start = end + 1;
    }
    return line;
}

bool allEmpty(const QStringList& lines)
{
    for (const QString& line : lines) {
        if (!line.isEmpty())
            return false;
    }
    return true;
}

} // namespace

Parsed parse(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return {{}, lineOfFirstBadByte(bytes)};

    const QStringList lines = linebreaks::splitLines(text);
    Parsed parsed;
    QStringList phraseLines;
    bool opened = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i] == history::delimiter) {
            // Two delimiters in a row hold no phrase (not even an empty
            // one, which is one empty line).
            if (opened && !phraseLines.isEmpty())
                parsed.phrases.append(phraseLines.join(linebreaks::crlf));
            phraseLines.clear();
            opened = true;
            continue;
        }
        // Even an empty line ahead of the first delimiter counts as text there and makes the file
        // broken.
        if (!opened)
            return {{}, int(i) + 1};
        phraseLines.append(lines[i]);
    }
    // An empty phrase survives only with its closing delimiter; unclosed, it looks like trailing
    // empty lines and is dropped.
    if (!allEmpty(phraseLines))
        parsed.phrases.append(phraseLines.join(linebreaks::crlf));
    return parsed;
}

QByteArray serialize(const QStringList& phrases)
{
    QString text;
    for (const QString& phrase : phrases)
        text += history::delimiter + linebreaks::crlf + linebreaks::toCrLf(phrase) + linebreaks::crlf;
    // One delimiter serves as the end of a phrase and the start of the next, so phrases a and b
    // need three in all.
    text += history::delimiter + linebreaks::crlf;
    return textfile::encode(text);
}

QString refusal(const QString& phrase)
{
    // Only a whole line equal to the delimiter is refused; the same characters within a longer
    // line are fine.
    if (linebreaks::splitLines(phrase).contains(history::delimiter))
        return QStringLiteral("「%1」だけの行は定型文に入れられません。"
                              "定型文のファイルで定型文と定型文を区切る行です")
            .arg(history::delimiter);
    return {};
}

} // namespace phrasefile

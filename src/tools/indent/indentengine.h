#pragma once

#include <functional>

#include <QChar>
#include <QString>
#include <QStringView>

// The indentation engine: whole-text operations on program text, line by
// line. Lines are cut at CR LF, lone CR and lone LF; the result has CR LF
// after every line. Blanks are space and tab only. Braces count wherever they
// stand (strings and comments too); nothing else changes the depth.

// Called with each result line, without its break, as soon as it is complete.
using LineProgress = std::function<void(QStringView resultLine)>;

// Every line without its leading blanks.
QString stripLeadingBlanks(const QString& text, const LineProgress& progress = {});

// Every line behind an indentation of depth d: d * perLevel copies of
// `insertChar` when both are above 0, none otherwise. The depth starts at
// `initialDepth`, rises by one per "{" and falls by one per "}", negative
// included. A line without "}" keeps its own leading blanks and takes the
// depth before it; a line with "}" loses them and takes the depth after all
// its braces.
//
// `perLevel` is asked once, and only when some line stands at a depth above
// 0. Throws AppError when the result would be longer than a text control can
// hold.
QString indentByBraces(const QString& text, QChar insertChar,
                       const std::function<qint32()>& perLevel, qint32 initialDepth,
                       const LineProgress& progress = {});

QString indentByBraces(const QString& text, QChar insertChar, qint32 perLevel,
                       qint32 initialDepth, const LineProgress& progress = {});

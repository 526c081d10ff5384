/*
 * Keeps the text with CR LF breaks and the selection as a start and a length. Each text coming in
 * is converted to CR LF first and then fitted to the maximum length, so the added CRs count too.
 * Positions are clamped and kept out of surrogate pairs.
 */
#include "memorytextcontrol.h"

#include <algorithm>

#include "linebreaks.h"
#include "textlimits.h"

void MemoryTextControl::setText(const QString& text)
{
    m_text = textlimits::fitToCapacity(linebreaks::toCrLf(text), 0, 0, m_maxLength);
    m_selStart = 0;
    m_selLength = 0;
}

void MemoryTextControl::setLinesText(const QString& text)
{
    // Ends the last line with a break as well: "a\nb" becomes "a\r\nb\r\n", while an empty text
    // stays empty.
    setText(linebreaks::joinLines(linebreaks::splitLines(text)));
}

void MemoryTextControl::setSelStart(int position)
{
    m_selStart = linebreaks::pairSafePosition(m_text, std::clamp(position, 0, textLength()));
    // Moving the start drops the selection, so the start must be set before the length.
    m_selLength = 0;
}

void MemoryTextControl::setSelLength(int length)
{
    // Summed in 64 bits, as start 5 plus length 2147483647 would overflow an int; in a text of 10
    // the length becomes 5.
    const qint64 wanted = qint64(m_selStart) + std::max(length, 0);
    const int end = linebreaks::pairSafePosition(m_text, int(std::min<qint64>(wanted, textLength())));
    m_selLength = end - m_selStart;
}

QString MemoryTextControl::selText() const
{
    int start = m_selStart;
    int end = m_selStart + m_selLength;
    textlimits::visibleRange(m_text, start, end);
    return m_text.mid(start, end - start);
}

void MemoryTextControl::setSelText(const QString& text)
{
    // A selection boundary between the CR and the LF of a break replaces no
    // half of it: the break stays whole, as in the widget's document.
    int start = m_selStart;
    int end = m_selStart + m_selLength;
    textlimits::visibleRange(m_text, start, end);
    const QString insert = textlimits::fitToCapacity(linebreaks::toCrLf(text), textLength(),
                                                     end - start, m_maxLength);
    m_text.replace(start, end - start, insert);
    // The caret goes after what was really inserted, which may differ in length from `text`.
    m_selStart = start + int(insert.size());
    m_selLength = 0;
}

int MemoryTextControl::findText(const QString& what, int start, int length) const
{
    if (what.isEmpty() || length <= 0)
        return -1;
    start = std::max(start, 0);
    const qint64 end = std::min<qint64>(qint64(start) + length, textLength());
    if (start >= end)
        return -1;
    const qsizetype found = m_text.indexOf(what, start, Qt::CaseSensitive);
    // The first match ends earliest, so if it passes `end`, later ones do too: "ca" in "abcabc"
    // with length 3 is found at 2, ends at 4, and gives -1.
    if (found < 0 || found + what.size() > end)
        return -1;
    return int(found);
}

void MemoryTextControl::selectAll()
{
    m_selStart = 0;
    m_selLength = textLength();
}

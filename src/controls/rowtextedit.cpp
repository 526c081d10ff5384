#include "rowtextedit.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>

#include "linebreaks.h"
#include "linerows.h"

RowTextEdit::RowTextEdit(int rowLength, QWidget* parent) : QPlainTextEdit(parent), m_rowLength(rowLength) {}

void RowTextEdit::keyPressEvent(QKeyEvent* event)
{
    if (!isReadOnly() && editAcrossRowBreak(event)) {
        ensureCursorVisible();
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

bool RowTextEdit::editAcrossRowBreak(const QKeyEvent* event)
{
    QTextCursor cursor = textCursor();
    const QTextBlock block = cursor.block();
    if (event->matches(QKeySequence::InsertParagraphSeparator) && linerows::continuesLine(block)) {
        // Qt's Return gives the new block the format of the one it splits:
        // in a row, the new line would continue the line instead.
        linerows::insertText(cursor, QStringLiteral("\n"), m_rowLength);
    } else if ((event->matches(QKeySequence::MoveToPreviousChar) || event->matches(QKeySequence::SelectPreviousChar))
               && cursor.atBlockStart() && linerows::continuesLine(block)) {
        // The end of the row before is the same place of the text: Left goes
        // on to the character before it, as at a wrapped line's edge.
        const auto mode = event->matches(QKeySequence::SelectPreviousChar) ? QTextCursor::KeepAnchor
                                                                             : QTextCursor::MoveAnchor;
        cursor.movePosition(QTextCursor::PreviousCharacter, mode, 2);
    } else if ((event->matches(QKeySequence::MoveToNextChar) || event->matches(QKeySequence::SelectNextChar))
               && cursor.atBlockEnd() && linerows::continuesLine(block.next())) {
        const auto mode = event->matches(QKeySequence::SelectNextChar) ? QTextCursor::KeepAnchor
                                                                         : QTextCursor::MoveAnchor;
        cursor.movePosition(QTextCursor::NextCharacter, mode, 2);
    } else if (cursor.hasSelection()) {
        return false;
    } else if (event->key() == Qt::Key_Backspace && event->modifiers() == Qt::NoModifier
               && cursor.atBlockStart() && linerows::continuesLine(block)) {
        // A row break holds no character: Backspace at a row's start takes
        // the character before it, as in a wrapped line.
        cursor.movePosition(QTextCursor::PreviousCharacter);
        cursor.deletePreviousChar();
    } else if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier && cursor.atBlockEnd()
               && linerows::continuesLine(block.next())) {
        cursor.movePosition(QTextCursor::NextCharacter);
        cursor.deleteChar();
    } else {
        return false;
    }
    setTextCursor(cursor);
    return true;
}

QMimeData* RowTextEdit::createMimeDataFromSelection() const
{
    const QTextCursor cursor = textCursor();
    const linerows::RowBreaks rows = linerows::RowBreaks::of(*document());
    if (rows.countBefore(cursor.selectionStart()) == rows.countBefore(cursor.selectionEnd()))
        return QPlainTextEdit::createMimeDataFromSelection();
    QString text = rows.removedFrom(cursor.selectedText(), cursor.selectionStart());
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    auto* data = new QMimeData;
    data->setText(text);
    return data;
}

void RowTextEdit::insertFromMimeData(const QMimeData* source)
{
    if (isReadOnly() || !source || !source->hasText()) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    const QString text = linebreaks::toLf(source->text());
    QTextCursor cursor = textCursor();
    if (!linerows::hasLineLongerThan(text, m_rowLength)
        && !(linerows::continuesLine(cursor.block()) && text.contains(QLatin1Char('\n')))) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    linerows::insertText(cursor, text, m_rowLength);
    setTextCursor(cursor);
    ensureCursorVisible();
}

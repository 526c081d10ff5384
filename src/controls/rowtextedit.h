#pragma once

#include <QPlainTextEdit>

// A QPlainTextEdit that keeps a line longer than its row length as rows
// (see linerows.h): shown one below the other, copied, dragged and saved as
// the one line they are. Text pasted or dropped in is cut into rows the same
// way. Return always starts a new line, also inside a row; Backspace and
// Delete next to a row break take the character beyond it, and Left and
// Right step over it onto the next character. Everything else is
// QPlainTextEdit's own.
class RowTextEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    RowTextEdit(int rowLength, QWidget* parent = nullptr);

    int rowLength() const { return m_rowLength; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    QMimeData* createMimeDataFromSelection() const override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    // Return, Backspace, Delete, Left and Right next to a row break, where
    // QPlainTextEdit's own would break the rows or stop at the break; false
    // for any other key, left to QPlainTextEdit.
    bool editAcrossRowBreak(const QKeyEvent* event);

    int m_rowLength;
};

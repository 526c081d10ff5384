#pragma once

#include <QPlainTextEdit>

// A QPlainTextEdit that keeps a line longer than its row length as rows
// (see linerows.h): shown one below the other, copied, dragged and saved as
// the one line they are. Text pasted or dropped in is cut into rows the same
// way. Return always starts a new line, also inside a row, and Backspace and
// Delete next to a row break take the character beyond it. Everything else
// is QPlainTextEdit's own.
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
    // Return, Backspace and Delete where QPlainTextEdit's own would break the
    // rows; false for any other key, left to QPlainTextEdit.
    bool editAcrossRowBreak(const QKeyEvent* event);

    int m_rowLength;
};

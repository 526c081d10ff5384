#pragma once

#include <QDialog>

class QPlainTextEdit;

// The editor of one phrase: several lines, typed or pasted. Tab moves on to
// the buttons (a tab character comes in by pasting); Enter starts a new
// line, Ctrl+Enter keeps the text, Esc gives it up. A text the phrase file
// cannot hold is refused with the reason, and the dialog stays open.
class PhraseTextDialog : public QDialog {
    Q_OBJECT
public:
    PhraseTextDialog(QWidget* owner, const QString& caption, const QString& text);

    QString text() const;

    void accept() override;

private:
    QPlainTextEdit* m_textEdit;
};

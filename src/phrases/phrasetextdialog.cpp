/*
 * Edits one phrase, with LF breaks inside the editor and CR LF breaks outside it: the constructor
 * converts the incoming text, and text() converts back on each call. The OK button and both
 * Ctrl+Enter shortcuts lead to accept(), which checks that converted text and closes the dialog
 * only if nothing speaks against it. Cancel goes to reject() with no check.
 */
#include "phrasetextdialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "controls/linebreaks.h"
#include "phrasefile.h"
#include "tools/toolwindow.h"

PhraseTextDialog::PhraseTextDialog(QWidget* owner, const QString& caption, const QString& text)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("phraseTextDialog"));
    setWindowTitle(caption);
    setFont(ToolWindow::windowFont());

    auto* hint = new QLabel(QStringLiteral("定型文(&P):  Ctrl+Enter で決定、Esc で取り消し"), this);
    m_textEdit = new QPlainTextEdit(this);
    m_textEdit->setObjectName(QStringLiteral("phraseTextEdit"));
    m_textEdit->setTabChangesFocus(true);
    m_textEdit->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Code snippets: a tab as wide as four spaces, not Qt's 80 pixels.
    m_textEdit->setTabStopDistance(4 * m_textEdit->fontMetrics().horizontalAdvance(QLatin1Char(' ')));
    m_textEdit->setPlainText(linebreaks::toLf(text));
    // setPlainText() leaves the cursor at the start; typing should continue after the existing
    // text.
    m_textEdit->moveCursor(QTextCursor::End);
    // The label's Alt+P mnemonic moves the focus to the editor only through this buddy link.
    hint->setBuddy(m_textEdit);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("okButton"));
    QPushButton* cancel = buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    // Enter belongs to the text; on a button it presses that button.
    ok->setAutoDefault(false);
    cancel->setAutoDefault(false);
    connect(buttons, &QDialogButtonBox::accepted, this, &PhraseTextDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &PhraseTextDialog::reject);
    // Qt has separate codes for the main Return key and the keypad's Enter, so each needs its own
    // shortcut.
    for (const QKeySequence& keys : {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)})
        connect(new QShortcut(keys, this), &QShortcut::activated, this, &PhraseTextDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(hint);
    layout->addWidget(m_textEdit);
    layout->addWidget(buttons);
    resize(420, 260);
    m_textEdit->setFocus();
}

QString PhraseTextDialog::text() const
{
    return linebreaks::toCrLf(m_textEdit->toPlainText());
}

void PhraseTextDialog::accept()
{
    QString why = phrasefile::refusal(text());
    // Tested second so that an empty text gets this message, whatever refusal() said of it.
    if (text().isEmpty())
        why = QStringLiteral("定型文が空です");
    if (!why.isEmpty()) {
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Snipperhold"), why + QStringLiteral("。"),
                        QMessageBox::Ok, this);
        box.setObjectName(QStringLiteral("phraseRefusedBox"));
        box.exec();
        // A click on OK may have moved the focus to the button. Returning without
        // QDialog::accept() keeps the dialog open with the text as typed.
        m_textEdit->setFocus();
        return;
    }
    QDialog::accept();
}

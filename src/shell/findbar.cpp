#include "findbar.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolButton>

FindBar::FindBar(QPlainTextEdit* pane, QWidget* parent) : QWidget(parent), m_pane(pane)
{
    setObjectName(QStringLiteral("findBar"));
    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("findField"));
    m_nextButton = new QPushButton(QStringLiteral("次へ"), this);
    m_nextButton->setObjectName(QStringLiteral("findNextButton"));
    m_previousButton = new QPushButton(QStringLiteral("前へ"), this);
    m_previousButton->setObjectName(QStringLiteral("findPreviousButton"));
    m_closeButton = new QToolButton(this);
    m_closeButton->setObjectName(QStringLiteral("findCloseButton"));
    m_closeButton->setText(QStringLiteral("×"));
    m_closeButton->setToolTip(QStringLiteral("閉じる"));
    m_note = new QLabel(this);
    m_note->setObjectName(QStringLiteral("findNote"));
    // The buttons act on Enter in the field, not as defaults of the window.
    for (QPushButton* button : {m_nextButton, m_previousButton}) {
        button->setAutoDefault(false);
        button->setFocusPolicy(Qt::NoFocus);
    }
    m_closeButton->setFocusPolicy(Qt::NoFocus);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(2, 2, 2, 2);
    row->addWidget(m_field, 1);
    row->addWidget(m_nextButton);
    row->addWidget(m_previousButton);
    row->addWidget(m_closeButton);
    row->addWidget(m_note);

    connect(m_nextButton, &QPushButton::clicked, this, [this] { findNext(); });
    connect(m_previousButton, &QPushButton::clicked, this, [this] { findPrevious(); });
    connect(m_closeButton, &QToolButton::clicked, this, [this] { close(); });
    connect(m_field, &QLineEdit::textEdited, m_note, &QLabel::clear);
    hide();
}

void FindBar::open()
{
    show();
    m_field->setFocus(Qt::ShortcutFocusReason);
    m_field->selectAll();
}

void FindBar::close()
{
    hide();
    m_note->clear();
    m_pane->setFocus(Qt::OtherFocusReason);
}

bool FindBar::findNext()
{
    return step(false);
}

bool FindBar::findPrevious()
{
    return step(true);
}

QString FindBar::note() const
{
    return m_note->text();
}

bool FindBar::step(bool backward)
{
    m_note->clear();
    const QString what = m_field->text();
    if (what.isEmpty())
        return false;
    QTextDocument::FindFlags flags;
    if (what != what.toLower())
        flags |= QTextDocument::FindCaseSensitively;
    if (backward)
        flags |= QTextDocument::FindBackward;

    const QTextDocument* document = m_pane->document();
    QTextCursor found = document->find(what, m_pane->textCursor(), flags);
    if (found.isNull()) {
        QTextCursor wrapped(m_pane->document());
        wrapped.movePosition(backward ? QTextCursor::End : QTextCursor::Start);
        found = document->find(what, wrapped, flags);
        if (found.isNull()) {
            m_note->setText(notFound);
            return false;
        }
        m_note->setText(backward ? wrappedBackward : wrappedForward);
    }
    m_pane->setTextCursor(found);
    m_pane->ensureCursorVisible();
    return true;
}

void FindBar::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        step(event->modifiers() & Qt::ShiftModifier);
        return;
    case Qt::Key_Escape:
        close();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

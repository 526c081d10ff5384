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
#include <QVBoxLayout>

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

    // Two rows: the main window is narrow (314 px), and the field needs the
    // width of the bar; the note goes under it.
    for (QPushButton* button : {m_nextButton, m_previousButton}) {
        const int textWidth = button->fontMetrics().horizontalAdvance(button->text());
        button->setMinimumWidth(textWidth + 16);
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        button->setMaximumWidth(textWidth + 24);
    }
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(2, 2, 2, 2);
    rows->setSpacing(2);
    auto* row = new QHBoxLayout;
    row->addWidget(m_field, 1);
    row->addWidget(m_nextButton);
    row->addWidget(m_previousButton);
    row->addWidget(m_closeButton);
    rows->addLayout(row);
    rows->addWidget(m_note);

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
    Qt::CaseSensitivity letterCase = what != what.toLower() ? Qt::CaseSensitive : Qt::CaseInsensitive;

    // The document's own text, one character per position, searched as a
    // string: on a long history a fraction of the time the document's find
    // takes walking its blocks. A match never spans a line break, since the
    // field holds one line.
    QString text = m_pane->document()->toRawText();
    QString needle = what;
    if (letterCase == Qt::CaseInsensitive) {
        // Lowered once and searched exactly: a few times faster than folding
        // the case of every character compared. Lowering never shortens a
        // character; where one grows, positions would shift, so the slower
        // search takes over.
        QString lowered = text.toLower();
        if (lowered.size() == text.size()) {
            text = std::move(lowered);
            needle = what.toLower();
            letterCase = Qt::CaseSensitive;
        }
    }
    const QTextCursor cursor = m_pane->textCursor();
    qsizetype found = -1;
    if (!backward) {
        found = text.indexOf(needle, cursor.selectionEnd(), letterCase);
    } else if (cursor.selectionStart() > 0) {
        found = text.lastIndexOf(needle, cursor.selectionStart() - 1, letterCase);
    }
    if (found < 0) {
        found = backward ? text.lastIndexOf(needle, -1, letterCase) : text.indexOf(needle, 0, letterCase);
        if (found < 0) {
            m_note->setText(notFound);
            return false;
        }
        m_note->setText(backward ? wrappedBackward : wrappedForward);
    }
    QTextCursor match(m_pane->document());
    match.setPosition(int(found));
    match.setPosition(int(found + what.size()), QTextCursor::KeepAnchor);
    m_pane->setTextCursor(match);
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

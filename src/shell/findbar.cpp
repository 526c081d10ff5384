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

#include "controls/linerows.h"
#include "logging.h"

namespace {

// Lowers the case of `text` character by character where that keeps every
// character in its place (ASCII letters at once, the rest by Unicode's simple
// mapping); false, with `text` half lowered, where a character would change
// its length in UTF-16.
bool lowerInPlace(QString& text)
{
    QChar* p = text.data();
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = p[i].unicode();
        if (c < 0x80) {
            if (c >= u'A' && c <= u'Z')
                p[i] = QChar(char16_t(c + (u'a' - u'A')));
            continue;
        }
        if (QChar::isHighSurrogate(c) && i + 1 < size && p[i + 1].isLowSurrogate()) {
            const char32_t lowered = QChar::toLower(QChar::surrogateToUcs4(c, p[i + 1].unicode()));
            if (!QChar::requiresSurrogates(lowered))
                return false;
            p[i] = QChar(QChar::highSurrogate(lowered));
            p[i + 1] = QChar(QChar::lowSurrogate(lowered));
            ++i;
            continue;
        }
        const char32_t lowered = QChar::toLower(char32_t(c));
        if (QChar::requiresSurrogates(lowered))
            return false;
        p[i] = QChar(char16_t(lowered));
    }
    return true;
}

} // namespace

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
    connect(m_closeButton, &QToolButton::clicked, this, [this] { closeBar(); });
    connect(m_field, &QLineEdit::textEdited, m_note, &QLabel::clear);
    m_field->installEventFilter(this);
    hide();
}

void FindBar::open()
{
    // While the focus is in the field, the pane is unfocused, and its
    // selection would be drawn in the faint colours of an inactive one: the
    // match shows in the focused colours instead.
    if (isHidden()) {
        m_panePalette = m_pane->palette();
        QPalette shown = m_panePalette;
        for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
            shown.setColor(QPalette::Inactive, role, shown.color(QPalette::Active, role));
        m_pane->setPalette(shown);
    }
    show();
    m_field->setFocus(Qt::ShortcutFocusReason);
    m_field->selectAll();
    // Test contract: "find bar open".
    qCDebug(lcShell) << "find bar open";
}

void FindBar::closeBar()
{
    if (!isHidden())
        m_pane->setPalette(m_panePalette);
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
    // field holds one line; it may span the rows of a long line, whose
    // breaks are taken out of the text.
    const QTextDocument& document = *m_pane->document();
    const linerows::RowBreaks rows = linerows::RowBreaks::of(document);
    QString text = rows.removedFrom(document.toRawText());
    QString needle = what;
    if (letterCase == Qt::CaseInsensitive) {
        // Lowered once, in the text's own buffer, and searched exactly: a few
        // times faster than folding the case of every character compared.
        // Where a character would change its length, positions would shift,
        // so the slower search takes over on the text as it is.
        if (lowerInPlace(text) && lowerInPlace(needle)) {
            letterCase = Qt::CaseSensitive;
        } else {
            text = rows.removedFrom(document.toRawText());
            needle = what;
        }
    }
    const QTextCursor cursor = m_pane->textCursor();
    qsizetype found = -1;
    if (!backward) {
        found = text.indexOf(needle, rows.textIndexOf(cursor.selectionEnd()), letterCase);
    } else if (const int start = rows.textIndexOf(cursor.selectionStart()); start > 0) {
        found = text.lastIndexOf(needle, start - 1, letterCase);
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
    match.setPosition(rows.positionOf(int(found)));
    match.setPosition(rows.positionOf(int(found + what.size()) - 1) + 1, QTextCursor::KeepAnchor);
    m_pane->setTextCursor(match);
    m_pane->ensureCursorVisible();
    return true;
}

bool FindBar::eventFilter(QObject* watched, QEvent* event)
{
    // Ctrl+C in the field copies the match from the pane, as the pane's own
    // Ctrl+C does, unless the user selected text of the field itself. The
    // field takes its copy key before any shortcut sees it, so the key is
    // claimed at the override stage.
    if (watched == m_field && (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Copy) && !m_field->hasSelectedText()) {
            if (event->type() == QEvent::KeyPress)
                m_pane->copy();
            event->accept();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FindBar::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        step(event->modifiers() & Qt::ShiftModifier);
        return;
    case Qt::Key_Escape:
        closeBar();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

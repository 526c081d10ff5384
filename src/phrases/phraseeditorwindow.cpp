/*
 * Shows the phrase list in a dialog and turns buttons and keys into changes of that list. An
 * action runs through `guard`, asks the user where needed, and calls the PhraseList, whose
 * `changed` signal rebuilds the view before the call returns. The action then chooses the row the
 * user should land on. The window keeps no copy of the phrases, so row numbers and phrase indexes
 * have to stay the same thing.
 */
#include "phraseeditorwindow.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "controls/enterpressesbutton.h"
#include "phraselabels.h"
#include "phraselist.h"
#include "phrasetextdialog.h"
#include "tools/toolwindow.h"

namespace {

// One line of the list: the phrase's start, with its breaks and tabs shown
// as marks, as the menu shows it.
QString listLine(const QString& phrase)
{
    // The length is taken before the marks go in, so a CR LF counts as two: a phrase of 81
    // characters shows its first 80 and the dots.
    QString line = phrase.left(80);
    if (phrase.size() > 80)
        line += QStringLiteral("...");
    // The pair goes first, so that one break gives one mark; the single replacements after it
    // would otherwise make two. They also catch a CR whose LF was cut off at 80.
    line.replace(QStringLiteral("\r\n"), QStringLiteral("\u21b5"));
    line.replace(QLatin1Char('\r'), QChar(0x21b5));
    line.replace(QLatin1Char('\n'), QChar(0x21b5));
    line.replace(QLatin1Char('\t'), QChar(0x2192));
    return line;
}

QPushButton* namedButton(const QString& caption, const QString& name, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    // Enter presses the focused button, never a default one.
    button->setAutoDefault(false);
    return button;
}

} // namespace

PhraseEditorWindow::PhraseEditorWindow(QWidget* owner, PhraseList& phrases)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_phrases(phrases)
{
    setObjectName(QStringLiteral("phraseEditorWindow"));
    setWindowTitle(QStringLiteral("定型文の編集"));
    setFont(ToolWindow::windowFont());

    m_listView = new QListWidget(this);
    m_listView->setObjectName(QStringLiteral("phraseListView"));
    // Key presses in the list reach eventFilter before the list itself handles them.
    m_listView->installEventFilter(this);
    m_addButton = namedButton(QStringLiteral("追加(&A)..."), QStringLiteral("addButton"), this);
    m_editButton = namedButton(QStringLiteral("編集(&E)..."), QStringLiteral("editButton"), this);
    m_removeButton = namedButton(QStringLiteral("削除(&R)"), QStringLiteral("removeButton"), this);
    m_upButton = namedButton(QStringLiteral("上へ(&U)"), QStringLiteral("upButton"), this);
    m_downButton = namedButton(QStringLiteral("下へ(&D)"), QStringLiteral("downButton"), this);
    m_closeButton = namedButton(QStringLiteral("閉じる(&C)"), QStringLiteral("closeButton"), this);

    auto* buttons = new QVBoxLayout;
    for (QPushButton* button : {m_addButton, m_editButton, m_removeButton, m_upButton, m_downButton})
        buttons->addWidget(button);
    buttons->addStretch();
    buttons->addWidget(m_closeButton);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_listView, 1);
    layout->addLayout(buttons);
    // The list first, then the buttons from the top.
    setTabOrder(m_listView, m_addButton);
    setTabOrder(m_addButton, m_editButton);
    setTabOrder(m_editButton, m_removeButton);
    setTabOrder(m_removeButton, m_upButton);
    setTabOrder(m_upButton, m_downButton);
    setTabOrder(m_downButton, m_closeButton);
    resize(460, 300);

    // The lambda looks `guard` up at the time of the click, so a handler assigned after
    // construction is the one that runs.
    connect(m_addButton, &QPushButton::clicked, this, [this] { guard([this] { addPhrase(); }); });
    connect(m_editButton, &QPushButton::clicked, this, [this] { guard([this] { editPhrase(); }); });
    connect(m_removeButton, &QPushButton::clicked, this, [this] { guard([this] { removePhrase(); }); });
    connect(m_upButton, &QPushButton::clicked, this, [this] { guard([this] { movePhrase(-1); }); });
    connect(m_downButton, &QPushButton::clicked, this, [this] { guard([this] { movePhrase(1); }); });
    connect(m_closeButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_listView, &QListWidget::itemActivated, this, [this] { guard([this] { editPhrase(); }); });
    connect(m_listView, &QListWidget::currentRowChanged, this, [this] { updateButtons(); });
    // Every successful change of the phrases comes back through here, which is why the actions
    // below never touch the list's rows themselves.
    connect(&m_phrases, &PhraseList::changed, this, [this] { showPhrases(); });
    // Esc closes the window whichever control has the focus.
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this, &QDialog::reject);

    showPhrases();
    select(0);
    m_listView->setFocus();
}

// The row is checked against the phrases too, because they change before the view is rebuilt:
// after a removal the view can briefly have a row with no phrase behind it. -1 means nothing is
// chosen.
int PhraseEditorWindow::currentIndex() const
{
    const int row = m_listView->currentRow();
    return row >= 0 && row < m_phrases.size() ? row : -1;
}

void PhraseEditorWindow::select(int index)
{
    // With no phrases the upper bound below would be -1, under the lower bound, which std::clamp
    // does not allow.
    if (m_phrases.size() == 0)
        return;
    // Clamping lets callers pass an index that has just gone: after removing index 2 of three
    // phrases, row 1 is chosen. A row of -1 becomes 0.
    m_listView->setCurrentRow(std::clamp(index, 0, m_phrases.size() - 1));
}

void PhraseEditorWindow::showPhrases()
{
    // Read before the clear, which loses the current row.
    const int row = m_listView->currentRow();
    m_listView->clear();
    for (int i = 0; i < m_phrases.size(); ++i) {
        const QChar key = phrases::accelerator(i);
        m_listView->addItem((key.isNull() ? QStringLiteral("   ") : QString(key) + QStringLiteral(": "))
                            + listLine(m_phrases.at(i)));
    }
    select(row);
    // An empty list makes select return without choosing a row, so the buttons cannot depend on
    // the row signal alone.
    updateButtons();
}

void PhraseEditorWindow::updateButtons()
{
    // With three phrases, row 0 turns Up off and row 2 turns Down off; an index of -1 turns all
    // four off.
    const int index = currentIndex();
    m_editButton->setEnabled(index >= 0);
    m_removeButton->setEnabled(index >= 0);
    m_upButton->setEnabled(index > 0);
    m_downButton->setEnabled(index >= 0 && index + 1 < m_phrases.size());
}

void PhraseEditorWindow::addPhrase()
{
    PhraseTextDialog dialog(this, QStringLiteral("定型文の追加"), QString());
    if (dialog.exec() != QDialog::Accepted)
        return;
    // If this throws, the line below is skipped and the choice stays where it was; the text typed
    // in the dialog is gone by then.
    m_phrases.add(dialog.text());
    select(m_phrases.size() - 1);
}

void PhraseEditorWindow::editPhrase()
{
    const int index = currentIndex();
    if (index < 0)
        return;
    // The dialog gets a copy of the text, so cancelling leaves the phrase as it was.
    PhraseTextDialog dialog(this, QStringLiteral("定型文の編集"), m_phrases.at(index));
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_phrases.replace(index, dialog.text());
    select(index);
}

void PhraseEditorWindow::removePhrase()
{
    const int index = currentIndex();
    if (index < 0)
        return;
    // The preview is cut again to 40 characters, counted after the marks have replaced the breaks.
    QMessageBox question(QMessageBox::Question, QStringLiteral("Snipperhold"),
                         QStringLiteral("定型文「%1」を削除しますか?").arg(listLine(m_phrases.at(index)).left(40)),
                         QMessageBox::Yes | QMessageBox::No, this);
    question.setObjectName(QStringLiteral("removePhraseQuestion"));
    // Enter therefore deletes the phrase, while Esc keeps it.
    question.setDefaultButton(QMessageBox::Yes);
    question.setEscapeButton(QMessageBox::No);
    if (question.exec() != QMessageBox::Yes)
        return;
    m_phrases.remove(index);
    // The same index now holds the phrase that followed the removed one, or select falls back to
    // the new last one.
    select(index);
}

void PhraseEditorWindow::movePhrase(int by)
{
    const int index = currentIndex();
    const int to = index + by;
    // Moving past either end does nothing; there is no wrapping round.
    if (index < 0 || to < 0 || to >= m_phrases.size())
        return;
    m_phrases.move(index, to);
    // The choice follows the moved phrase, so repeated presses carry it further.
    select(to);
}

bool PhraseEditorWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_listView && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Keys on the numeric keypad carry an extra modifier; masking it lets its Delete and
        // arrows work like the others.
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if (key->key() == Qt::Key_Delete && modifiers == Qt::NoModifier) {
            // Going through the button keeps its enabled state in force: click() does nothing on a
            // disabled button, as when no phrase is chosen.
            m_removeButton->click();
            return true;
        }
        if ((key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) && modifiers == Qt::ControlModifier) {
            (key->key() == Qt::Key_Up ? m_upButton : m_downButton)->click();
            // The key is taken even if the button was disabled, so that Ctrl with an arrow never
            // reaches the list's own handling.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void PhraseEditorWindow::keyPressEvent(QKeyEvent* event)
{
    // Only keys the helper did not take go on to QDialog, which has its own handling of Enter and
    // Esc.
    if (!enterPressesFocusedButton(*this, *event))
        QDialog::keyPressEvent(event);
}

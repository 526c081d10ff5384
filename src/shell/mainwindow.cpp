#include "mainwindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QCompleter>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFont>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QVBoxLayout>

#include "controls/errorreport.h"
#include "controls/plaintextpane.h"
#include "controls/rowtextedit.h"
#include "history/entryaddressing.h"
#include "platform/desktop.h"
#include "platform/userfiles.h"
#include "findbar.h"
#include "logging.h"
#include "toolwindows.h"
#include "windowmenus.h"
#include "windowpresence.h"

namespace {
constexpr int historyCapacity = 10000000;
} // namespace

MainWindow::MainWindow(Desktop& desktop, ClipboardAccess& paneClipboard, ClipboardAccess& toolClipboard,
                       QWidget* parent)
    : QMainWindow(parent), m_toolClipboard(toolClipboard)
{
    askSavePath = [this] { return askWithSaveDialog(); };
    confirmOverwrite = [this](const QString& path) { return askWhetherToOverwrite(path); };
    setWindowTitle(QStringLiteral("Snipperhold"));
    resize(314, 429);
    buildPane(paneClipboard);
    m_menus = std::make_unique<WindowMenus>(*this);
    m_presence = new WindowPresence(*this, desktop, *m_menus);
    connectWindowItems();
    desktop.hideFromTaskbar(this);
}

MainWindow::~MainWindow() = default;

void MainWindow::buildPane(ClipboardAccess& paneClipboard)
{
    // Qt lays out a whole line to show any part of it: a copy of one line of
    // megabytes is shown in rows of this many characters, each laid out
    // only when it comes into view.
    constexpr int rowLength = 4096;
    m_historyPane = new RowTextEdit(rowLength, this);
    m_historyPane->setObjectName(QStringLiteral("historyPane"));
    m_historyPane->setLineWrapMode(QPlainTextEdit::NoWrap);
    // A pane that changes width lays out every line anew, which makes a
    // layout object for each: a vertical scroll bar that came and went with
    // the history's length would do that whenever it passed a screenful,
    // about 1 KB a line and seconds for a copy of many thousand lines.
    m_historyPane->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_historyPane->setTabChangesFocus(false);
    // The user's edits and Clear can be undone; captures are made with undo
    // off, so the undo steps never hold more than what the user changed since
    // the last capture.
    m_historyPane->setUndoRedoEnabled(true);
    m_historyPane->installEventFilter(this);
    // Plain text needs no kerning or ligatures; without shaping, laying out a
    // very long copied line costs a fraction of the time.
    QFont paneFont = m_historyPane->font();
    paneFont.setStyleStrategy(QFont::PreferNoShaping);
    m_historyPane->setFont(paneFont);
    m_historyPane->setContextMenuPolicy(Qt::CustomContextMenu);
    m_findBar = new FindBar(m_historyPane);
    auto* paneArea = new QWidget(this);
    paneArea->setObjectName(QStringLiteral("paneArea"));
    auto* column = new QVBoxLayout(paneArea);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_historyPane, 1);
    column->addWidget(m_findBar);
    setCentralWidget(paneArea);
    m_pane = std::make_unique<PlainTextPane>(m_historyPane, paneClipboard);
    m_pane->setMaxLength(historyCapacity);
    m_pane->setLinesText(history::delimiter);
}

// The items that act on the window and its pane alone.
void MainWindow::connectWindowItems()
{
    const WindowMenus& menus = *m_menus;
    auto on = [this](auto* sender, auto signal, std::function<void()> handler) {
        connect(sender, signal, this, [handler = std::move(handler)] { guarded(handler); });
    };
    on(menus.special.showIncrement, &QAction::triggered, [this] { showIncrementWindow(); });
    on(menus.special.showIndent, &QAction::triggered, [this] { showIndentWindow(); });
    on(menus.pane.find, &QAction::triggered, [this] { openFindBar(); });
    on(menus.size.menu, &QMenu::aboutToShow, [this] { m_presence->updateWindowItems(); });
    on(menus.size.sendToTray, &QAction::triggered, [this] { m_presence->sendToTray(); });
    // Ctrl+S: the size menu's items are brought up to date first, and the
    // item acts only when that leaves it enabled.
    auto* toTray = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), this);
    on(toTray, &QShortcut::activated, [this] {
        m_presence->updateWindowItems();
        if (m_menus->size.sendToTray->isEnabled())
            m_presence->sendToTray();
    });
    connect(menus.pane.undo, &QAction::triggered, this, &MainWindow::undoRequested);
    connect(menus.pane.redo, &QAction::triggered, this, &MainWindow::redoRequested);
    connect(m_historyPane, &QPlainTextEdit::undoAvailable, menus.pane.undo, &QAction::setEnabled);
    connect(m_historyPane, &QPlainTextEdit::redoAvailable, menus.pane.redo, &QAction::setEnabled);
    connect(menus.pane.cut, &QAction::triggered, m_historyPane, &QPlainTextEdit::cut);
    connect(menus.pane.copy, &QAction::triggered, m_historyPane, &QPlainTextEdit::copy);
    connect(menus.pane.paste, &QAction::triggered, m_historyPane, &QPlainTextEdit::paste);
    on(menus.pane.selectAll, &QAction::triggered, [this] { m_pane->selectAll(); });
    connect(m_historyPane, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        m_paneMenuPosition = at;
        m_menus->pane.menu->exec(m_historyPane->viewport()->mapToGlobal(at));
    });
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    // The pane's own undo keys would undo behind the slots' back: they go
    // through the program's undo and redo, and Ctrl+Y redoes everywhere, as
    // on Windows.
    if (watched == m_historyPane && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Undo)) {
            emit undoRequested();
            return true;
        }
        if (key->matches(QKeySequence::Redo) || key->keyCombination() == QKeyCombination(Qt::CTRL, Qt::Key_Y)) {
            emit redoRequested();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// ---- Saving ----------------------------------------------------------------

QFileDialog* MainWindow::saveDialog()
{
    // Made when first needed: building it loads the file-system model and
    // icons, a cost the program should not carry from start-up.
    if (!m_saveDialog) {
        m_saveDialog = new QFileDialog(this);
        m_saveDialog->setObjectName(QStringLiteral("saveDialog"));
        m_saveDialog->setOption(QFileDialog::DontUseNativeDialog, !userfiles::systemSaveDialog());
        if (const QString folder = userfiles::saveDialogFolder(); !folder.isEmpty())
            m_saveDialog->setDirectory(folder);
        // The window asks itself before a file is replaced, the same
        // question whichever dialog gave the name; the dialog must not ask too.
        m_saveDialog->setOption(QFileDialog::DontConfirmOverwrite);
        m_saveDialog->setAcceptMode(QFileDialog::AcceptSave);
        m_saveDialog->setFileMode(QFileDialog::AnyFile);
        m_saveDialog->setDefaultSuffix(QStringLiteral("txt"));
        m_saveDialog->setNameFilters(
            {QStringLiteral("テキストファイル(*.txt)"), QStringLiteral("すべてのファイル(*.*)")});
    }
    return m_saveDialog;
}

QString MainWindow::askWithSaveDialog()
{
    QFileDialog* dialog = saveDialog();
    // Test contract: "save dialog in".
    qCDebug(lcShell).noquote() << "save dialog in" << QDir::toNativeSeparators(dialog->directory().absolutePath());
    // The name field's completer is attached only while the dialog is open.
    // It lists a folder once the file system model has read it, which on a
    // slow disk or a busy machine can be after the dialog has been answered;
    // attached, it then opened its list over the main window, holding the
    // keyboard. Detaching also closes a list left open by the Enter that
    // confirmed the name.
    auto* nameField = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (nameField && !m_nameCompleter)
        m_nameCompleter = nameField->completer();
    if (nameField)
        nameField->setCompleter(m_nameCompleter);
    const int answer = dialog->exec();
    if (nameField)
        nameField->setCompleter(nullptr);
    if (answer != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return {};
    return dialog->selectedFiles().constFirst();
}

bool MainWindow::askWhetherToOverwrite(const QString& path)
{
    // As the system's own save dialogs ask; "いいえ" is the default, so that
    // an Enter pressed by habit keeps the file.
    QMessageBox question(QMessageBox::Warning, QStringLiteral("テキストとして保存"),
                         QStringLiteral("%1 は既に存在します。\n上書きしますか?").arg(AppError::shownPath(path)),
                         QMessageBox::Yes | QMessageBox::No, this);
    question.setObjectName(QStringLiteral("overwriteQuestion"));
    question.setDefaultButton(QMessageBox::No);
    return question.exec() == QMessageBox::Yes;
}

QString MainWindow::askWhereToSave()
{
    const QString path = askSavePath();
    if (path.isEmpty() || (QFileInfo::exists(path) && !confirmOverwrite(path)))
        return {};
    return path;
}

// ---- Window ----------------------------------------------------------------

void MainWindow::bringToFront()
{
    m_presence->bringToFront();
}

void MainWindow::openFindBar()
{
    if (!isVisible())
        bringToFront();
    m_findBar->open();
}

void MainWindow::showIncrementWindow()
{
    runToolWindow(this, m_menus->popup.increment, m_incrementWindow, &m_toolClipboard);
}

void MainWindow::showIndentWindow()
{
    runToolWindow(this, m_menus->popup.indent, m_indentWindow, &m_toolClipboard);
}

void MainWindow::closeToolWindows()
{
    if (m_incrementWindow)
        m_incrementWindow->reject();
    if (m_indentWindow)
        m_indentWindow->reject();
}

void MainWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // The minimize box sends the window to the tray.
    if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized))
        m_presence->windowMinimized();
}

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    m_historyPane->setFocus();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    emit closing();
    event->accept();
}

#include "mainwindow.h"

#include <cstdio>
#include <exception>

#include <QAbstractItemView>
#include <QApplication>
#include <QAction>
#include <QCloseEvent>
#include <QCompleter>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFont>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

#include "controls/errorreport.h"
#include "controls/plaintextpane.h"
#include "controls/qtclipboard.h"
#include "history/entryaddressing.h"
#include "history/historycapture.h"
#include "history/ownwritesclipboard.h"
#include "platform/backgroundclipboard.h"
#include "platform/clipboardnotifier.h"
#include "platform/desktop.h"
#include "platform/desktopsession.h"
#include "platform/systemclipboard.h"
#include "platform/trayicon.h"
#include "platform/userfiles.h"
#include "chosenentrypaster.h"
#include "eventloopwatch.h"
#include "findbar.h"
#include "historycommands.h"
#include "historykeeper.h"
#include "historypopup.h"
#include "hotkeygesture.h"
#include "logging.h"
#include "paneview.h"
#include "popupopener.h"
#include "settings.h"
#include "slotactions.h"
#include "toolwindows.h"
#include "windowmenus.h"
#include "windowpresence.h"

namespace {

constexpr int historyCapacity = 10000000;
constexpr int settingsDelayMs = 1000;

// What the first start says at the icon: where the program is, and how to
// open the history on this desktop.
QString firstStartNotice()
{
    if (desktop::keyGestureAvailable())
        return QStringLiteral("Snipperhold はタスクトレイで動作しています。\n"
                              "Ctrl を押して離し、続けて Shift を押すと履歴が開きます。");
    return QStringLiteral("Snipperhold はタスクトレイで動作しています。\n"
                          "このデスクトップでは Ctrl と Shift では履歴を開けません。"
                          "キーボードのショートカットにコマンド snipperhold --popup を登録すると、"
                          "そのキーで履歴が開きます。");
}

// What the capture reads: the clipboard read in the background where the
// platform has it, so that no owner can hold up the window.
ClipboardAccess& historyClipboard(Desktop& desktop, SystemClipboard& throughQt)
{
    if (BackgroundClipboard* background = desktop.backgroundClipboard())
        return *background;
    return throughQt;
}

} // namespace

MainWindow::MainWindow(Desktop& desktop, QWidget* parent)
    : QMainWindow(parent), endApplication([] { QCoreApplication::quit(); }), m_desktop(desktop),
      m_systemClipboard(std::make_unique<SystemClipboard>()),
      m_clipboard(std::make_unique<OwnWritesClipboard>(historyClipboard(desktop, *m_systemClipboard)))
{
    askSavePath = [this] { return askWithSaveDialog(); };
    confirmOverwrite = [this](const QString& path) { return askWhetherToOverwrite(path); };
    setWindowTitle(QStringLiteral("Snipperhold"));
    resize(314, 429);

    m_settings = new Settings(settingsfile::defaultPath(), settingsfile::formerPath(), this);
    buildPane();
    m_menus = std::make_unique<WindowMenus>(*this);
    m_presence = new WindowPresence(*this, m_desktop, *m_menus);

    m_startupTimer = new QTimer(this);
    m_startupTimer->setObjectName(QStringLiteral("startupTimer"));
    m_startupTimer->setSingleShot(true);
    m_startupTimer->setInterval(settingsDelayMs);
    m_hotkeyGesture = new HotkeyGesture(m_desktop.keyWatcher(), this);
    // A Ctrl tap given up and a capital letter typed at once open the popup
    // at Shift's press: the letter belongs to the user's typing, not to the
    // popup's items (クリア, 終了), as long as that Shift is held.
    m_menus->popup.menu->shiftIsTyping = [this] {
        return m_popupOpener->openedByGesture() && m_hotkeyGesture->shiftHeldSinceGesture();
    };
    m_paster = new ChosenEntryPaster(m_desktop.foreground(), m_desktop.keyInjector(),
                                     [this] { return m_desktop.keyWatcher().anyKeyDown(); }, this);
    m_popupOpener = new PopupOpener(*this, m_desktop, *m_menus->popup.menu, *m_paster);

    m_slots = std::make_unique<SlotActions>(m_menus->popup.entries, m_menus->selectEntries);
    m_capture = new HistoryCapture(*m_pane, *m_clipboard, *m_slots, this);
    m_clipboard->holdOff(*m_capture);
    m_plainClipboard = std::make_unique<QtClipboard>();
    m_toolClipboard = std::make_unique<OwnWritesClipboard>(*m_plainClipboard);
    m_toolClipboard->holdOff(*m_capture);
    // Captures are not undo steps: one is made with the pane's undo off,
    // which also empties its undo and redo stacks. An undo step behind a
    // capture could only be reached by undoing the capture first, and the
    // text that a capture drops from a full pane would stay in the document,
    // kept for undo, however long the program runs.
    // A capture reads the entries through the pane's selection; the user's
    // cursor, selection and view are put back after it, and the keyboard
    // focus is never moved, so that typing goes on where it was. A window in
    // the tray shows the newest entry when it comes back.
    m_capture->capturing = [this] {
        m_viewBeforeCapture.emplace(m_historyPane);
        m_historyPane->setUndoRedoEnabled(false);
    };
    m_capture->captured = [this] {
        m_historyPane->setUndoRedoEnabled(true);
        if (m_viewBeforeCapture)
            m_viewBeforeCapture->restore(!isVisible());
        m_viewBeforeCapture.reset();
        if (!isVisible())
            m_historyPane->setFocus();
        if (m_commands)
            m_commands->slotsRelabelled();
    };

    // The keeper reads the document's own text, the one cheap read of it; the
    // breaks become the pane's CR LF on the keeper's thread.
    m_keeper = std::make_unique<HistoryKeeper>(
        userfiles::keptHistoryPath(), [this] { return m_historyPane->document()->toRawText(); },
        [](QString text) { return PlainTextPane::fromDocumentText(std::move(text)); });
    m_keeper->writeFailed = [](const QString& path) {
        guarded([&] { throw AppError::cannotCreateFile(path); });
    };
    m_commands = new HistoryCommands(*m_pane, *m_capture, *m_slots, *m_keeper, *m_settings, this);
    restoreKeptHistory();

    m_clipboardNotifier = new ClipboardNotifier(m_desktop.backgroundClipboard(), this);
    m_trayIcon = new TrayIcon(this);
    m_trayIcon->setObjectName(QStringLiteral("trayIcon"));
    m_trayIcon->show();
    m_trayIcon->setHostMenu(m_menus->popup.menu); // for panels that draw the icon's menu themselves

    connectHandlers();
    m_desktop.hideFromTaskbar(this);
    new EventLoopWatch(this);
    m_startupTimer->start();
}

MainWindow::~MainWindow()
{
    m_capture->stop();
}

int MainWindow::captureCount() const
{
    return m_capture->captureCount();
}

void MainWindow::buildPane()
{
    m_historyPane = new QPlainTextEdit(this);
    m_historyPane->setObjectName(QStringLiteral("historyPane"));
    m_historyPane->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_historyPane->setTabChangesFocus(false);
    // The user's edits and Clear can be undone; captures are made with undo
    // off (see the constructor), so the undo steps never hold more than what
    // the user changed since the last capture.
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
    m_pane = std::make_unique<PlainTextPane>(m_historyPane, *m_clipboard);
    m_pane->setMaxLength(historyCapacity);
    m_pane->setLinesText(history::delimiter);
}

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

void MainWindow::connectHandlers()
{
    // Every handler runs through the error guard: nothing it raises crosses
    // the event loop.
    auto on = [this](auto* sender, auto signal, std::function<void()> handler) {
        connect(sender, signal, this, [handler = std::move(handler)] { guarded(handler); });
    };
    // An item chosen in the popup runs once the popup's exec() has returned.
    // The popup is opened from the gesture's key event and from a tray click;
    // a handler that runs a modal loop of its own (a tool window) inside them
    // would hold the key watcher and the tray icon until it ends.
    auto onPopupItem = [this](QAction* item, std::function<void()> handler) {
        connect(item, &QAction::triggered, this, [handler = std::move(handler)] { guarded(handler); },
                Qt::QueuedConnection);
    };
    const WindowMenus& menus = *m_menus;

    on(m_clipboardNotifier, &ClipboardNotifier::changed, [this] { m_capture->clipChange(); });
    on(m_startupTimer, &QTimer::timeout, [this] { applySettings(); });
    // The gesture never trusts a key it may not see released.
    connect(m_presence, &WindowPresence::sentToTray, m_hotkeyGesture, &HotkeyGesture::forgetHeldKeys);
    connect(m_hotkeyGesture, &HotkeyGesture::triggered, this,
            [this] { guarded([this] { m_popupOpener->openForGesture(); }); });
    connect(m_settings, &Settings::changed, this, [this] { checkSettingItems(); });

    for (int k = 0; k < SlotItems::count; ++k) {
        onPopupItem(menus.popup.entries[k], [this, k] {
            const bool copied = m_commands->recall(k);
            m_popupOpener->entryChosen(copied, m_settings->value(Setting::PasteAfterChoosing));
        });
        on(menus.selectEntries[k], &QAction::triggered, [this, k] {
            m_commands->recall(k);
            m_popupOpener->giveFocusBack();
        });
    }
    // Cleared from the popup, the keyboard goes back to the window the user
    // came from; from the window's own menu, it stays in the window, where
    // Ctrl+Z undoes the clear.
    onPopupItem(menus.popup.clear, [this] {
        m_commands->clear();
        m_popupOpener->giveFocusBack();
    });
    onPopupItem(menus.popup.increment, [this] { showIncrementWindow(); });
    onPopupItem(menus.popup.indent, [this] { showIndentWindow(); });
    onPopupItem(menus.popup.closeMenu, [this] { m_popupOpener->closePopup(); });
    onPopupItem(menus.popup.minimize, [this] { m_presence->sendToTray(); });
    onPopupItem(menus.popup.restore, [this] { bringToFront(); });
    onPopupItem(menus.popup.exit, [this] { exitProgram(); });
    on(menus.popup.menu, &QMenu::aboutToShow, [this] {
        m_commands->relabelIfEdited();
        m_popupOpener->prepare();
        m_presence->updateWindowItems();
    });

    on(menus.file.clear, &QAction::triggered, [this] { m_commands->clear(); });
    on(menus.file.saveAs, &QAction::triggered, [this] { saveHistoryAs(); });
    on(menus.file.close, &QAction::triggered, [this] { exitProgram(); });
    on(menus.special.showIncrement, &QAction::triggered, [this] { showIncrementWindow(); });
    on(menus.special.showIndent, &QAction::triggered, [this] { showIndentWindow(); });
    on(menus.special.setting(Setting::MinimizeOnStart), &QAction::triggered,
       [this] { m_settings->toggle(Setting::MinimizeOnStart); });
    on(menus.special.setting(Setting::KeepHistory), &QAction::triggered,
       [this] { m_commands->setKeeping(!m_settings->value(Setting::KeepHistory)); });
    on(menus.special.setting(Setting::PasteAfterChoosing), &QAction::triggered, [this] {
        m_settings->toggle(Setting::PasteAfterChoosing);
        m_settings->save();
    });
    on(menus.pane.find, &QAction::triggered, [this] { openFindBar(); });
    on(menus.selectMenu, &QMenu::aboutToShow, [this] { m_commands->relabelIfEdited(); });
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

    on(m_trayIcon, &TrayIcon::doubleClicked, [this] { m_presence->restoreFromTray(); });
    on(m_trayIcon, &TrayIcon::rightPressed, [this] { m_popupOpener->openFromTray(); });
    on(m_trayIcon, &TrayIcon::leftPressed, [this] { m_popupOpener->takeForeground(); });
    // A panel that cannot report a double click sends one Activate per left
    // click: it restores the window, or brings it forward when shown.
    on(m_trayIcon, &TrayIcon::activated, [this] { bringToFront(); });

    on(menus.pane.undo, &QAction::triggered, [this] { m_commands->undo(); });
    on(menus.pane.redo, &QAction::triggered, [this] { m_commands->redo(); });
    connect(m_historyPane, &QPlainTextEdit::undoAvailable, menus.pane.undo, &QAction::setEnabled);
    connect(m_historyPane, &QPlainTextEdit::redoAvailable, menus.pane.redo, &QAction::setEnabled);
    connect(menus.pane.cut, &QAction::triggered, m_historyPane, &QPlainTextEdit::cut);
    connect(menus.pane.copy, &QAction::triggered, m_historyPane, &QPlainTextEdit::copy);
    connect(menus.pane.paste, &QAction::triggered, m_historyPane, &QPlainTextEdit::paste);
    on(menus.pane.selectAll, &QAction::triggered, [this] { m_pane->selectAll(); });
    connect(m_historyPane, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        m_menus->pane.menu->exec(m_historyPane->viewport()->mapToGlobal(at));
    });
}

// ---- Startup ---------------------------------------------------------------

void MainWindow::restoreKeptHistory()
{
    // The settings at once: the kept history must be in the pane before the
    // first capture, which may come before the settings are applied, and a
    // gesture made then already pastes as chosen.
    m_settings->load();
    checkSettingItems();
    m_keptHistoryUnreadable = !m_commands->restoreKept();
}

void MainWindow::applySettings()
{
    m_presence->startIn(m_settings->value(Setting::MinimizeOnStart));
    m_hotkeyGesture->start();
    // Test contract: "first tick".
    qCDebug(lcShell) << "first tick: window" << (m_presence->isShown() ? "shown" : "in the tray");
    // A first start (no settings yet) goes to the tray, where a new user
    // may not look: the icon says where the program is and how to open it.
    if (m_settings->status() == settingsfile::LoadStatus::Missing)
        m_trayIcon->showNotice(QStringLiteral("Snipperhold"), firstStartNotice());
    // Reported once the work is done, so that the gesture works while the
    // message is shown.
    if (m_keptHistoryUnreadable) {
        m_keptHistoryUnreadable = false;
        showStandardError(AppError::cannotOpenFile(m_keeper->path()).message());
    }
    if (m_settings->status() == settingsfile::LoadStatus::Unreadable)
        throw AppError::cannotOpenFile(m_settings->path());
}

void MainWindow::checkSettingItems()
{
    for (const SettingKey& key : settingKeys)
        m_menus->special.setting(key.setting)->setChecked(m_settings->value(key.setting));
}

// ---- History ---------------------------------------------------------------

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    // The pane's own undo keys would undo behind the slots' back: they go
    // through the window's undo and redo, and Ctrl+Y redoes everywhere, as
    // on Windows.
    if (watched == m_historyPane && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Undo)) {
            guarded([this] { m_commands->undo(); });
            return true;
        }
        if (key->matches(QKeySequence::Redo) || key->keyCombination() == QKeyCombination(Qt::CTRL, Qt::Key_Y)) {
            guarded([this] { m_commands->redo(); });
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

QString MainWindow::askWithSaveDialog()
{
    QFileDialog* dialog = saveDialog();
    // Test contract: "save dialog in".
    qCDebug(lcShell).noquote() << "save dialog in" << QDir::toNativeSeparators(dialog->directory().absolutePath());
    const int answer = dialog->exec();
    // A name typed and confirmed with Enter leaves the file-name completer's
    // list open over the main window; it goes with the dialog.
    for (QCompleter* completer : dialog->findChildren<QCompleter*>())
        completer->popup()->hide();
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

void MainWindow::saveHistoryAs()
{
    const QString path = askSavePath();
    if (path.isEmpty())
        return;
    if (QFileInfo::exists(path) && !confirmOverwrite(path))
        return;
    m_commands->saveTo(path);
}

// ---- Window and settings ---------------------------------------------------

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

void MainWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // The minimize box sends the window to the tray.
    if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized))
        m_presence->windowMinimized();
}

// ---- Tool windows ----------------------------------------------------------

void MainWindow::showIncrementWindow()
{
    runToolWindow(this, m_menus->popup.increment, m_incrementWindow, m_toolClipboard.get());
}

void MainWindow::showIndentWindow()
{
    runToolWindow(this, m_menus->popup.indent, m_indentWindow, m_toolClipboard.get());
}

// ---- Show and close --------------------------------------------------------

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    m_historyPane->setFocus();
}

void MainWindow::exitProgram()
{
    m_capture->stop();
    close();
}

void MainWindow::endOnRequest()
{
    m_endingOnRequest = true;
    exitProgram();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    guarded([this] { shutDown(); });
    event->accept();
}

void MainWindow::shutDown()
{
    if (m_closing)
        return;
    m_closing = true;
    m_capture->stop();
    // The program ends even when the settings cannot be written: the error is
    // shown, and the last setting is lost rather than the way out.
    runClosingStep([this] { m_settings->save(); });
    runClosingStep([this] { m_keeper->writeNow(); });
    if (m_incrementWindow)
        m_incrementWindow->reject();
    if (m_indentWindow)
        m_indentWindow->reject();
    endApplication();
}

void MainWindow::runClosingStep(const std::function<void()>& step)
{
    if (!m_endingOnRequest) {
        guarded(step);
        return;
    }
    try {
        step();
    } catch (const AppError& error) {
        std::fprintf(stderr, "snipperhold: %s\n", standardErrorText(error.message()).toLocal8Bit().constData());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "snipperhold: %s\n", error.what());
    }
}

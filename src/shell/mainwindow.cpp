#include "mainwindow.h"

#include <algorithm>
#include <cstdio>
#include <exception>

#include <QAbstractItemView>
#include <QApplication>
#include <QAction>
#include <QCloseEvent>
#include <QCompleter>
#include <QCoreApplication>
#include <QCursor>
#include <QFileDialog>
#include <QFileInfo>
#include <QFont>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

#include "controls/errorreport.h"
#include "controls/plaintextpane.h"
#include "controls/qtclipboard.h"
#include "history/entryaddressing.h"
#include "history/entrylabels.h"
#include "history/historycapture.h"
#include "history/ownwritesclipboard.h"
#include "platform/backgroundclipboard.h"
#include "platform/clipboardnotifier.h"
#include "platform/desktop.h"
#include "platform/systemclipboard.h"
#include "platform/trayicon.h"
#include "eventloopwatch.h"
#include "findbar.h"
#include "historykeeper.h"
#include "chosenentrypaster.h"
#include "platform/popuppresenter.h"
#include "historypopup.h"
#include "logging.h"
#include "hotkeygesture.h"
#include "settingsfile.h"
#include "slotactions.h"
#include "textfile.h"
#include "toolwindows.h"
#include "platform/userfiles.h"

namespace {

constexpr int historyCapacity = 10000000;
constexpr int settingsDelayMs = 1000;
constexpr int captureDelayMs = 5;

const QString firstStartNotice =
    QStringLiteral("Snipperhold はタスクトレイで動作しています。\n"
                   "Ctrl を押して離し、続けて Shift を押すと履歴が開きます。");

// Makes a named action; tests find actions by their names.
QAction* namedAction(const QString& caption, const char* name, QObject* parent)
{
    auto* action = new QAction(caption, parent);
    action->setObjectName(QLatin1String(name));
    return action;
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

    buildPane();
    buildPopup();
    buildMainMenu();
    buildPaneMenu();

    m_startupTimer = new QTimer(this);
    m_startupTimer->setObjectName(QStringLiteral("startupTimer"));
    m_startupTimer->setSingleShot(true);
    m_startupTimer->setInterval(settingsDelayMs);
    m_captureDelay = new QTimer(this);
    m_captureDelay->setObjectName(QStringLiteral("captureDelay"));
    m_captureDelay->setInterval(captureDelayMs);
    m_hotkeyGesture = new HotkeyGesture(m_desktop.keyWatcher(), this);
    m_paster = new ChosenEntryPaster(m_desktop.foreground(), m_desktop.keyInjector(),
                                     [this] { return m_desktop.keyWatcher().anyKeyDown(); }, this);

    m_slots = std::make_unique<SlotActions>(m_popupSlots, m_menuSlots);
    m_capture = std::make_unique<HistoryCapture>(*m_pane, *m_clipboard, *m_slots, *m_captureDelay);
    m_clipboard->holdOff(*m_capture);
    m_plainClipboard = std::make_unique<QtClipboard>();
    m_toolClipboard = std::make_unique<OwnWritesClipboard>(*m_plainClipboard);
    m_toolClipboard->holdOff(*m_capture);
    m_captureAction = namedAction(QStringLiteral("ac"), "captureAction", this);
    m_capture->executeAction = [this] { m_captureAction->trigger(); };
    // The relabelling leaves the tenth entry selected; the view shows the
    // newest one, where the copy just went.
    // Captures are not undo steps: one is made with the pane's undo off,
    // which also empties its undo and redo stacks. An undo step behind a
    // capture could only be reached by undoing the capture first, and the
    // text that a capture drops from a full pane would stay in the document,
    // kept for undo, however long the program runs.
    m_capture->capturing = [this] { m_historyPane->setUndoRedoEnabled(false); };
    m_capture->captured = [this] {
        m_historyPane->setUndoRedoEnabled(true);
        m_historyPane->verticalScrollBar()->setValue(0);
        m_historyPane->horizontalScrollBar()->setValue(0);
    };

    // The keeper reads the document's own text, the one cheap read of it; the
    // breaks become the pane's CR LF on the keeper's thread.
    m_keeper = std::make_unique<HistoryKeeper>(
        userfiles::keptHistoryPath(), [this] { return m_historyPane->document()->toRawText(); },
        [](QString text) { return PlainTextPane::fromDocumentText(std::move(text)); });
    m_keeper->writeFailed = [](const QString& path) {
        guarded([&] { throw AppError::cannotCreateFile(path); });
    };
    restoreKeptHistory();

    m_clipboardNotifier = new ClipboardNotifier(m_desktop.backgroundClipboard(), this);
    m_trayIcon = new TrayIcon(this);
    m_trayIcon->setObjectName(QStringLiteral("trayIcon"));
    m_trayIcon->show();
    m_trayIcon->setHostMenu(m_historyPopup); // for panels that draw the icon's menu themselves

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

void MainWindow::buildPopup()
{
    m_historyPopup = new HistoryPopup(this);
    m_historyPopup->setObjectName(QStringLiteral("historyPopup"));
    for (int k = 0; k < SlotItems::count; ++k) {
        m_popupSlots[k] = namedAction(history::startupCaption(k, true), "", this);
        m_popupSlots[k]->setObjectName(QStringLiteral("popupSlot%1").arg(k));
        m_popupSlots[k]->setEnabled(false);
        m_historyPopup->addAction(m_popupSlots[k]);
    }
    m_historyPopup->addSeparator();
    m_popupClear = namedAction(QStringLiteral("クリア(&C)"), "popupClear", this);
    m_historyPopup->addAction(m_popupClear);
    m_historyPopup->addSeparator();
    m_popupIncrement = namedAction(QStringLiteral("インクリメント(&I)"), "popupIncrement", this);
    m_popupIndent = namedAction(QStringLiteral("インデント(&O)"), "popupIndent", this);
    m_historyPopup->addActions({m_popupIncrement, m_popupIndent});
    m_historyPopup->addSeparator();
    m_popupCloseMenu = namedAction(QStringLiteral("メニューを閉じる(&E)"), "popupCloseMenu", this);
    m_popupMinimize = namedAction(QStringLiteral("最小化(&N)"), "popupMinimize", this);
    m_popupRestore = namedAction(QStringLiteral("元に戻す(&R)"), "popupRestore", this);
    m_popupExit = namedAction(QStringLiteral("終了(&X)"), "popupExit", this);
    m_historyPopup->addActions({m_popupCloseMenu, m_popupMinimize, m_popupRestore, m_popupExit});
}

void MainWindow::buildMainMenu()
{
    QMenu* fileMenu = menuBar()->addMenu(QStringLiteral("ファイル(&F)"));
    fileMenu->setObjectName(QStringLiteral("fileMenu"));
    m_clearAction = namedAction(QStringLiteral("クリア(&C)"), "clearAction", this);
    m_clearAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    m_saveAsAction = namedAction(QStringLiteral("テキストとして保存(&A)"), "saveAsAction", this);
    m_closeAction = namedAction(QStringLiteral("閉じる(&X)"), "closeAction", this);
    m_closeAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    fileMenu->addActions({m_clearAction, m_saveAsAction});
    fileMenu->addSeparator();
    fileMenu->addAction(m_closeAction);

    QMenu* selectMenu = menuBar()->addMenu(QStringLiteral("選択(&C)"));
    selectMenu->setObjectName(QStringLiteral("selectMenu"));
    for (int k = 0; k < SlotItems::count; ++k) {
        m_menuSlots[k] = namedAction(history::startupCaption(k, false), "", this);
        m_menuSlots[k]->setObjectName(QStringLiteral("menuSlot%1").arg(k));
        m_menuSlots[k]->setEnabled(false);
        selectMenu->addAction(m_menuSlots[k]);
    }

    QMenu* specialMenu = menuBar()->addMenu(QStringLiteral("特別(&S)"));
    specialMenu->setObjectName(QStringLiteral("specialMenu"));
    m_showIncrementAction =
        namedAction(QStringLiteral("インクリメントウィンドウの表示(&I)"), "showIncrementAction", this);
    m_showIndentAction =
        namedAction(QStringLiteral("インデントあわせウィンドウの表示(&N)"), "showIndentAction", this);
    m_minimizeOnStartAction = namedAction(QStringLiteral("起動した後最小化する"), "minimizeOnStartAction", this);
    m_minimizeOnStartAction->setCheckable(true);
    m_minimizeOnStartAction->setChecked(true);
    m_keepHistoryAction = namedAction(QStringLiteral("履歴を終了後も保持する"), "keepHistoryAction", this);
    m_keepHistoryAction->setCheckable(true);
    m_keepHistoryAction->setChecked(false);
    specialMenu->addActions({m_showIncrementAction, m_showIndentAction});
    specialMenu->addSeparator();
    m_pasteAfterChoosingAction = namedAction(QStringLiteral("選んだら貼り付ける(&P)"), "pasteAfterChoosingAction", this);
    m_pasteAfterChoosingAction->setCheckable(true);
    m_pasteAfterChoosingAction->setChecked(false);
    specialMenu->addActions({m_minimizeOnStartAction, m_keepHistoryAction, m_pasteAfterChoosingAction});

    m_sizeMenu = menuBar()->addMenu(QStringLiteral("サイズ(&I)"));
    m_sizeMenu->setObjectName(QStringLiteral("sizeMenu"));
    // Ctrl+S first brings the menu's items up to date (see connectHandlers),
    // so the item only shows its key here.
    m_sendToTrayAction = namedAction(QStringLiteral("タスクトレイにいれる(&N)\tCtrl+S"), "sendToTrayAction", this);
    m_sizeMenu->addAction(m_sendToTrayAction);
}

void MainWindow::buildPaneMenu()
{
    m_cutAction = namedAction(QStringLiteral("切り取り(&T)"), "cutAction", this);
    m_cutAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
    m_copyAction = namedAction(QStringLiteral("コピー(&C)"), "copyAction", this);
    m_copyAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    m_undoAction = namedAction(QStringLiteral("元に戻す(&U)"), "undoAction", this);
    m_undoAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    m_undoAction->setEnabled(false);
    m_redoAction = namedAction(QStringLiteral("やり直し(&R)"), "redoAction", this);
    m_redoAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Y));
    m_redoAction->setEnabled(false);
    m_pasteAction = namedAction(QStringLiteral("貼り付け(&P)"), "pasteAction", this);
    m_pasteAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
    m_selectAllAction = namedAction(QStringLiteral("すべて選択(&A)"), "selectAllAction", this);
    m_selectAllAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));

    m_paneMenu = new QMenu(this);
    m_paneMenu->setObjectName(QStringLiteral("paneMenu"));
    m_paneMenu->addActions({m_undoAction, m_redoAction});
    m_paneMenu->addSeparator();
    m_paneMenu->addActions({m_cutAction, m_copyAction, m_pasteAction});
    m_paneMenu->addSeparator();
    m_paneMenu->addAction(m_selectAllAction);
    m_findAction = namedAction(QStringLiteral("検索(&F)"), "findAction", this);
    m_findAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    m_findAction->setShortcutContext(Qt::WindowShortcut);
    m_paneMenu->addSeparator();
    m_paneMenu->addAction(m_findAction);
    // The key works while the menu is closed.
    addAction(m_findAction);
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
    // The popup is opened from the hotkey poll's timer and from a tray click;
    // a handler that runs a modal loop of its own (a tool window) inside them
    // would hold that timer and the tray icon until it ends, since Qt does not
    // fire a timer again while its handler runs.
    auto onPopupItem = [this](QAction* item, std::function<void()> handler) {
        connect(item, &QAction::triggered, this, [handler = std::move(handler)] { guarded(handler); },
                Qt::QueuedConnection);
    };

    on(m_clipboardNotifier, &ClipboardNotifier::changed, [this] { m_capture->clipChange(); });
    on(m_captureAction, &QAction::triggered, [this] { m_capture->clipChange(); });
    on(m_captureDelay, &QTimer::timeout, [this] { m_capture->tick(); });
    on(m_startupTimer, &QTimer::timeout, [this] { loadSettings(); });
    connect(m_hotkeyGesture, &HotkeyGesture::triggered, this, [this] { guarded([this] { openHotkeyPopup(); }); });

    for (int k = 0; k < SlotItems::count; ++k) {
        onPopupItem(m_popupSlots[k], [this, k] { recall(k, RecallFrom::Popup); });
        on(m_menuSlots[k], &QAction::triggered, [this, k] { recall(k, RecallFrom::MainMenu); });
    }
    onPopupItem(m_popupClear, [this] { clearHistory(); });
    onPopupItem(m_popupIncrement, [this] { showIncrementWindow(); });
    onPopupItem(m_popupIndent, [this] { showIndentWindow(); });
    onPopupItem(m_popupCloseMenu, [this] { closePopup(); });
    onPopupItem(m_popupMinimize, [this] { sendToTray(); });
    onPopupItem(m_popupRestore, [this] { restoreFromTray(); });
    onPopupItem(m_popupExit, [this] { exitProgram(); });
    on(m_historyPopup, &QMenu::aboutToShow, [this] { preparePopup(); });

    on(m_clearAction, &QAction::triggered, [this] { clearHistory(); });
    on(m_saveAsAction, &QAction::triggered, [this] { saveHistoryAs(); });
    on(m_closeAction, &QAction::triggered, [this] { exitProgram(); });
    on(m_showIncrementAction, &QAction::triggered, [this] { showIncrementWindow(); });
    on(m_showIndentAction, &QAction::triggered, [this] { showIndentWindow(); });
    on(m_minimizeOnStartAction, &QAction::triggered, [this] { toggleMinimizeOnStart(); });
    on(m_keepHistoryAction, &QAction::triggered, [this] { toggleKeepHistory(); });
    on(m_pasteAfterChoosingAction, &QAction::triggered, [this] { togglePasteAfterChoosing(); });
    on(m_findAction, &QAction::triggered, [this] { openFindBar(); });
    // Every change of the history (a capture, an edit, Clear) is kept a
    // while after the last one.
    connect(m_historyPane, &QPlainTextEdit::textChanged, this, [this] { m_keeper->historyChanged(); });
    on(m_sizeMenu, &QMenu::aboutToShow, [this] { updateWindowItems(); });
    on(m_sendToTrayAction, &QAction::triggered, [this] { sendToTray(); });
    // Ctrl+S: the size menu's items are brought up to date first, and the
    // item acts only when that leaves it enabled.
    auto* toTray = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), this);
    on(toTray, &QShortcut::activated, [this] {
        updateWindowItems();
        if (m_sendToTrayAction->isEnabled())
            sendToTray();
    });

    on(m_trayIcon, &TrayIcon::doubleClicked, [this] { restoreFromTray(); });
    on(m_trayIcon, &TrayIcon::rightPressed, [this] { openTrayPopup(); });
    on(m_trayIcon, &TrayIcon::leftPressed, [this] { takeForeground(); });
    // A panel that cannot report a double click sends one Activate per left
    // click: it restores the window, or brings it forward when shown.
    on(m_trayIcon, &TrayIcon::activated, [this] { bringToFront(); });

    on(m_undoAction, &QAction::triggered, [this] { undoEdit(); });
    on(m_redoAction, &QAction::triggered, [this] { redoEdit(); });
    connect(m_historyPane, &QPlainTextEdit::undoAvailable, m_undoAction, &QAction::setEnabled);
    connect(m_historyPane, &QPlainTextEdit::redoAvailable, m_redoAction, &QAction::setEnabled);
    connect(m_cutAction, &QAction::triggered, m_historyPane, &QPlainTextEdit::cut);
    connect(m_copyAction, &QAction::triggered, m_historyPane, &QPlainTextEdit::copy);
    connect(m_pasteAction, &QAction::triggered, m_historyPane, &QPlainTextEdit::paste);
    on(m_selectAllAction, &QAction::triggered, [this] { m_pane->selectAll(); });
    connect(m_historyPane, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { m_paneMenu->exec(m_historyPane->viewport()->mapToGlobal(at)); });
}

// ---- Startup ---------------------------------------------------------------

void MainWindow::restoreKeptHistory()
{
    // These settings at once: the kept history must be in the pane before
    // the first capture, which may come before the settings are applied, and
    // a gesture made then already pastes as chosen.
    const settingsfile::LoadResult settings = settingsfile::load();
    const bool loaded = settings.status == settingsfile::LoadStatus::Loaded;
    m_pasteAfterChoosing = loaded && settings.pasteAfterChoosing;
    m_pasteAfterChoosingAction->setChecked(m_pasteAfterChoosing);
    m_keepHistory = loaded && settings.keepHistory;
    m_keepHistoryAction->setChecked(m_keepHistory);
    if (!m_keepHistory)
        return;
    const HistoryKeeper::LoadResult kept = m_keeper->load();
    m_keeper->setEnabled(true);
    m_keptHistoryUnreadable = kept.status == HistoryKeeper::LoadStatus::Unreadable;
    if (kept.status != HistoryKeeper::LoadStatus::Loaded)
        return;
    // A file that does not begin with a delimiter (edited, or of another
    // shape) gets the line back, as a capture would: its text up to its own
    // first delimiter is then the newest entry, and the next copy goes above.
    QString text = kept.text;
    if (!history::beginsWithDelimiter(text))
        text.prepend(history::delimiter + QStringLiteral("\r\n"));
    m_pane->setLinesText(text);
    m_capture->resumeWith(HistoryKeeper::countEntries(text, SlotItems::count + 1));
    // The relabelling leaves an entry selected; the view starts at the newest.
    m_pane->setSelStart(0);
    m_pane->setSelLength(0);
    m_historyPane->verticalScrollBar()->setValue(0);
    m_historyPane->horizontalScrollBar()->setValue(0);
    // Test contract: "kept history restored ... slot 1: <caption, percent-encoded>".
    qCDebug(lcShell).noquote() << "kept history restored:" << m_pane->textLength() << "positions,"
                               << captureCount() << "captures; slot 1:"
                               << m_slots->caption(SlotItems::Menu::Popup, 0).toUtf8().toPercentEncoding(" ()&.");
}

void MainWindow::loadSettings()
{
    const settingsfile::LoadResult settings = settingsfile::load();
    if (settings.status == settingsfile::LoadStatus::Loaded)
        m_minimizeOnStart = settings.minimize;
    m_minimizeOnStartAction->setChecked(m_minimizeOnStart);
    if (m_minimizeOnStart)
        sendToTray();
    else
        m_windowShown = true;
    m_hotkeyGesture->start();
    // Test contract: "first tick".
    qCDebug(lcShell) << "first tick: window" << (m_windowShown ? "shown" : "in the tray");
    // A first start (no settings yet) goes to the tray, where a new user
    // may not look: the icon says where the program is and how to open it.
    if (settings.status == settingsfile::LoadStatus::Missing)
        m_trayIcon->showNotice(QStringLiteral("Snipperhold"), firstStartNotice);
    // Reported once the work is done, so that the gesture polls while the
    // message is shown.
    if (m_keptHistoryUnreadable) {
        m_keptHistoryUnreadable = false;
        showStandardError(AppError::cannotOpenFile(m_keeper->path()).message());
    }
    if (settings.status == settingsfile::LoadStatus::Unreadable)
        throw AppError::cannotOpenFile(settingsfile::defaultPath());
}

// ---- History ---------------------------------------------------------------

void MainWindow::recall(int k, RecallFrom from)
{
    // Test contract: "recall of entry k".
    qCDebug(lcShell) << "recall of entry" << k;
    const bool copied = history::selectEntry(*m_pane, k);
    if (copied)
        m_pane->copyToClipboard();
    m_desktop.foreground().activate(m_previousForeground);
    // Only where the gesture noted the window the user was typing in.
    if (copied && m_pasteAfterChoosing && from == RecallFrom::Popup && m_popupFromGesture
        && m_previousForeground != 0 && !isOwnWindow(m_previousForeground))
        m_paster->pasteInto(m_previousForeground);
}

bool MainWindow::isOwnWindow(WindowHandle window)
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(), [&](QWidget* widget) {
        return widget->isVisible() && m_desktop.handleOf(widget) == window;
    });
}

void MainWindow::clearHistory()
{
    for (const SlotItems::Menu menu : {SlotItems::Menu::Popup, SlotItems::Menu::Main}) {
        for (int k = 0; k < SlotItems::count; ++k)
            m_slots->setEnabled(menu, k, false);
        for (int k = 0; k < SlotItems::count; ++k)
            m_slots->setCaption(menu, k, history::plainCaption(k));
    }
    m_capture->restart();
    // One edit, so that 元に戻す brings the history back.
    m_pane->selectAll();
    m_pane->setSelText(history::delimiter + QStringLiteral("\r\n"));
    m_pane->setSelStart(0);
    m_keeper->writeSoon();
    // Test contract: "cleared".
    qCDebug(lcShell) << "cleared";
    m_desktop.foreground().activate(m_previousForeground);
}

void MainWindow::undoEdit()
{
    // With nothing to undo the slots stay as they are.
    if (!m_historyPane->document()->isUndoAvailable())
        return;
    m_historyPane->undo();
    showSlotsOfPane();
}

void MainWindow::redoEdit()
{
    if (!m_historyPane->document()->isRedoAvailable())
        return;
    m_historyPane->redo();
    showSlotsOfPane();
}

void MainWindow::showSlotsOfPane()
{
    // An undone Clear brings the entries back, a redone one takes them away:
    // after either, the slots offer the entries the pane holds, as after a
    // start with a kept history. The caret stays where the undo put it.
    const int start = m_pane->selStart();
    const int length = m_pane->selLength();
    for (const SlotItems::Menu menu : {SlotItems::Menu::Popup, SlotItems::Menu::Main}) {
        for (int k = 0; k < SlotItems::count; ++k) {
            m_slots->setEnabled(menu, k, false);
            m_slots->setCaption(menu, k, history::plainCaption(k));
        }
    }
    m_capture->restart();
    m_capture->resumeWith(history::countEntries(*m_pane, SlotItems::count + 1));
    m_pane->setSelStart(start);
    m_pane->setSelLength(length);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    // The pane's own undo keys would undo behind the slots' back: they go
    // through the window's undo and redo, and Ctrl+Y redoes everywhere, as
    // on Windows.
    if (watched == m_historyPane && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Undo)) {
            guarded([this] { undoEdit(); });
            return true;
        }
        if (key->matches(QKeySequence::Redo) || key->keyCombination() == QKeyCombination(Qt::CTRL, Qt::Key_Y)) {
            guarded([this] { redoEdit(); });
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

QString MainWindow::askWithSaveDialog()
{
    QFileDialog* dialog = saveDialog();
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
    // Saved as lines: every line, the last one included, ends with CR LF.
    QString text = m_pane->text();
    if (!text.isEmpty() && !text.endsWith(QLatin1Char('\n')))
        text += QStringLiteral("\r\n");
    textfile::writeWhole(path, textfile::encode(text));
    // Test contract: "saved".
    qCDebug(lcShell) << "saved" << path;
}

// ---- Hotkey popup and the foreground ----------------------------------------

void MainWindow::openHotkeyPopup()
{
    // A gesture made while the popup is open leaves it as it is.
    if (m_historyPopup->isVisible() || m_runningPopup) {
        qCDebug(lcShell) << "gesture while the popup is open: ignored";
        return;
    }
    m_previousForeground = m_desktop.foreground().current();
    m_popupFromGesture = true;
    if (!m_desktop.popupPresenter()) // an overlay leaves the focus to the compositor
        takeForeground();
    // Test contract: "hotkey popup at".
    qCDebug(lcShell) << "hotkey popup at" << QCursor::pos() << "previous window" << m_previousForeground;
    runPopup();
}

void MainWindow::openTrayPopup()
{
    // The focus goes back to the window the user left for the icon, not to
    // that of some earlier gesture.
    m_previousForeground = m_desktop.foreground().current();
    m_popupFromGesture = false;
    takeForeground();
    // Test contract: "tray popup".
    qCDebug(lcShell) << "tray popup at" << QCursor::pos();
    runPopup();
}

void MainWindow::runPopup()
{
    m_runningPopup = true;
    // Wayland: the keys' popup is an overlay that takes the keyboard; the tray's stays a menu for the mouse.
    PopupPresenter* presenter = m_popupFromGesture ? m_desktop.popupPresenter() : nullptr;
    QAction* chosen = presenter ? presenter->exec(m_historyPopup, QCursor::pos()) : m_historyPopup->exec(QCursor::pos());
    m_runningPopup = false;
    // Closed with Esc or by a click elsewhere: the main window took the
    // foreground for the popup, and the keys the user types next belong to
    // the window they came from, not to the history pane.
    if (!chosen) {
        // Test contract: "popup closed without a choice".
        qCDebug(lcShell) << "popup closed without a choice: focus back to" << m_previousForeground;
        if (!presenter)
            m_desktop.foreground().activate(m_previousForeground);
    }
}

void MainWindow::preparePopup()
{
    // A panel that draws the icon's menu itself opens it without the program:
    // the window in front then is the one the user came from.
    if (!m_runningPopup) {
        m_previousForeground = m_desktop.foreground().current();
        m_popupFromGesture = false;
    }
    updateWindowItems();
}

void MainWindow::takeForeground()
{
    // A window in the tray cannot take the focus; the popup then takes the
    // keyboard by its own grab.
    if (!isVisible())
        return;
    raise();
    activateWindow();
    m_desktop.foreground().activate(m_desktop.handleOf(this));
}

void MainWindow::closePopup()
{
    m_desktop.keyInjector().tapEscape();
    m_desktop.foreground().activate(m_previousForeground);
}

// ---- Window and tray state ---------------------------------------------------

void MainWindow::updateWindowItems()
{
    m_sendToTrayAction->setEnabled(m_windowShown);
    m_popupMinimize->setEnabled(m_windowShown);
    m_popupRestore->setEnabled(!m_windowShown);
}

void MainWindow::sendToTray()
{
    m_windowShown = false;
    if (m_inTray)
        return;
    m_inTray = true;
    hide();
}

void MainWindow::restoreFromTray()
{
    m_windowShown = true;
    if (!m_inTray)
        return;
    // Test contract: "restored from the tray".
    qCDebug(lcShell) << "restored from the tray";
    m_inTray = false;
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void MainWindow::bringToFront()
{
    restoreFromTray();
    raise();
    activateWindow();
    // A window that was just shown is mapped a moment later; the window
    // manager takes an activation request only for a mapped window.
    QTimer::singleShot(100, this, [this] {
        if (!isVisible())
            return;
        m_desktop.foreground().activate(m_desktop.handleOf(this));
        // Test contract: "brought to the front".
        qCDebug(lcShell) << "brought to the front";
    });
}

void MainWindow::toggleMinimizeOnStart()
{
    m_minimizeOnStart = !m_minimizeOnStart;
    m_minimizeOnStartAction->setChecked(m_minimizeOnStart);
}

void MainWindow::toggleKeepHistory()
{
    m_keepHistory = !m_keepHistory;
    m_keepHistoryAction->setChecked(m_keepHistory);
    // Turned off, the kept copies go with the choice; turned on, the history
    // as it stands is kept at once.
    m_keeper->setEnabled(m_keepHistory);
    if (m_keepHistory)
        m_keeper->writeSoon();
    // At once, not only at close: a crash right after keeps the choice.
    settingsfile::save(m_minimizeOnStart, m_keepHistory, m_pasteAfterChoosing);
}

void MainWindow::togglePasteAfterChoosing()
{
    m_pasteAfterChoosing = !m_pasteAfterChoosing;
    m_pasteAfterChoosingAction->setChecked(m_pasteAfterChoosing);
    settingsfile::save(m_minimizeOnStart, m_keepHistory, m_pasteAfterChoosing);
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
    if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized) && !m_inTray)
        QTimer::singleShot(0, this, [this] { guarded([this] { sendToTray(); }); });
}

// ---- Tool windows ----------------------------------------------------------

void MainWindow::showIncrementWindow()
{
    runToolWindow(this, m_popupIncrement, m_incrementWindow, m_toolClipboard.get());
}

void MainWindow::showIndentWindow()
{
    runToolWindow(this, m_popupIndent, m_indentWindow, m_toolClipboard.get());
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
    runClosingStep([this] { settingsfile::save(m_minimizeOnStart, m_keepHistory, m_pasteAfterChoosing); });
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

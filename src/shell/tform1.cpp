#include "tform1.h"

#include <array>

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QFileDialog>
#include <QFont>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QCompleter>
#include <QAbstractItemView>
#include <QShortcut>
#include <QLoggingCategory>
#include <QTimer>

#include "controls/plaintextpane.h"
#include "history/entryaddressing.h"
#include "history/entrylabels.h"
#include "history/historycapture.h"
#include "history/programstate.h"
#include "platform/clipboardnotifier.h"
#include "platform/desktop.h"
#include "controls/errorreport.h"
#include "platform/systemclipboard.h"
#include "platform/trayicon.h"
#include "eventloopwatch.h"
#include "historypopup.h"
#include "settingsfile.h"
#include "slotactions.h"
#include "textfile.h"
#include "toolwindows.h"

Q_LOGGING_CATEGORY(lcShell, "snipperhold.shell", QtInfoMsg)

namespace {

constexpr int historyCapacity = 10000000;
constexpr int firstTickMs = 1000;
constexpr int pollMs = 100;
constexpr int captureDelayMs = 5;

} // namespace

TForm1::TForm1(Desktop& desktop, QWidget* parent)
    : QMainWindow(parent), endApplication([] { QCoreApplication::quit(); }), m_desktop(desktop),
      m_clipboard(std::make_unique<SystemClipboard>())
{
    setWindowTitle(QStringLiteral("Snipperhold"));
    resize(314, 429);

    edit = new QPlainTextEdit(this);
    edit->setObjectName(QStringLiteral("edit"));
    edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    edit->setTabChangesFocus(false);
    edit->setUndoRedoEnabled(false); // the history grows without bound; an undo copy of it would too
    // Plain text needs no kerning or ligatures; without shaping, laying out a
    // very long copied line costs a fraction of the time.
    QFont paneFont = edit->font();
    paneFont.setStyleStrategy(QFont::PreferNoShaping);
    edit->setFont(paneFont);
    edit->setContextMenuPolicy(Qt::CustomContextMenu);
    setCentralWidget(edit);
    m_pane = std::make_unique<PlainTextPane>(edit, *m_clipboard);
    m_pane->setMaxLength(historyCapacity);
    m_pane->setLinesText(history::delimiter);

    time = new QTimer(this);
    time->setInterval(firstTickMs);
    ti = new QTimer(this);
    ti->setInterval(captureDelayMs);

    buildMenus();

    m_slots = std::make_unique<SlotActions>(
        std::array<QAction*, 10>{id0, id1, id2, id3, id4, id5, id6, id7, id8, id9},
        std::array<QAction*, 10>{m0, m1, m2, m3, m4, m5, m6, m7, m8, m9});
    m_capture = std::make_unique<HistoryCapture>(*m_pane, *m_clipboard, *m_slots, *ti);
    m_capture->executeAction = [this] { ac->trigger(); };
    // The relabelling leaves the tenth entry selected; the view shows the
    // newest one, where the copy just went.
    m_capture->captured = [this] {
        edit->verticalScrollBar()->setValue(0);
        edit->horizontalScrollBar()->setValue(0);
    };

    WzClipDetector1 = new ClipboardNotifier(this);
    tal = new TrayIcon(this);
    tal->show();
    tal->setHostMenu(pop); // for panels that draw the icon's menu themselves

    bindHandlers();
    m_desktop.hideFromTaskbar(this);
    new EventLoopWatch(this);
    time->start();
}

TForm1::~TForm1()
{
    captureSuppressed = true;
}

void TForm1::buildMenus()
{
    auto slotAction = [this](int k, bool popup) {
        auto* action = new QAction(history::startupCaption(k, popup), this);
        action->setEnabled(false);
        return action;
    };

    // History popup.
    pop = new HistoryPopup(this);
    QAction** popupSlots[] = {&id0, &id1, &id2, &id3, &id4, &id5, &id6, &id7, &id8, &id9};
    for (int k = 0; k < 10; ++k) {
        *popupSlots[k] = slotAction(k, true);
        pop->addAction(*popupSlots[k]);
    }
    N1 = pop->addSeparator();
    cl = pop->addAction(QStringLiteral("クリア(&C)"));
    N5 = pop->addSeparator();
    inc = pop->addAction(QStringLiteral("インクリメント(&I)"));
    indent = pop->addAction(QStringLiteral("インデント(&O)"));
    kugiri = pop->addSeparator();
    N8 = pop->addAction(QStringLiteral("メニューを閉じる(&E)"));
    in = pop->addAction(QStringLiteral("最小化(&N)"));
    moto = pop->addAction(QStringLiteral("元に戻す(&R)"));
    Exit1 = pop->addAction(QStringLiteral("終了(&X)"));

    // Main menu.
    MainMenu1 = menuBar();
    F1 = MainMenu1->addMenu(QStringLiteral("ファイル(&F)"));
    C1 = F1->addAction(QStringLiteral("クリア(&C)"));
    C1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    S2 = F1->addAction(QStringLiteral("テキストとして保存(&A)"));
    N2 = F1->addSeparator();
    Close1 = F1->addAction(QStringLiteral("閉じる(&X)"));
    Close1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));

    sentaku = MainMenu1->addMenu(QStringLiteral("選択(&C)"));
    QAction** mainSlots[] = {&m0, &m1, &m2, &m3, &m4, &m5, &m6, &m7, &m8, &m9};
    for (int k = 0; k < 10; ++k) {
        *mainSlots[k] = slotAction(k, false);
        sentaku->addAction(*mainSlots[k]);
    }

    S3 = MainMenu1->addMenu(QStringLiteral("特別(&S)"));
    O1 = S3->addAction(QStringLiteral("インクリメントウィンドウの表示(&I)"));
    N6 = S3->addAction(QStringLiteral("インデントあわせウィンドウの表示(&N)"));
    N7 = S3->addSeparator();
    saisyou = S3->addAction(QStringLiteral("起動した後最小化する"));
    saisyou->setCheckable(true);
    saisyou->setChecked(true);

    S1 = MainMenu1->addMenu(QStringLiteral("サイズ(&I)"));
    // Ctrl+S first brings the menu's items up to date (see bindHandlers), so
    // the item only shows its key here.
    N3 = S1->addAction(QStringLiteral("タスクトレイにいれる(&N)\tCtrl+S"));

    // The actions: the standard edit actions of the pane, and the capture's.
    ActionList1 = new QObject(this);
    EditCut1 = new QAction(QStringLiteral("切り取り(&T)"), ActionList1);
    EditCut1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
    EditCopy1 = new QAction(QStringLiteral("コピー(&C)"), ActionList1);
    EditCopy1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    EditPaste1 = new QAction(QStringLiteral("貼り付け(&P)"), ActionList1);
    EditPaste1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
    ac = new QAction(QStringLiteral("ac"), ActionList1);
    hajime = new QAction(QStringLiteral("hajime"), ActionList1);

    // The pane's context menu.
    pop2 = new QMenu(this);
    Cut1 = EditCut1;
    Copy1 = EditCopy1;
    P1 = EditPaste1;
    pop2->addAction(Cut1);
    pop2->addAction(Copy1);
    pop2->addAction(P1);
    N4 = pop2->addSeparator();
    SelectAll1 = pop2->addAction(QStringLiteral("すべて選択(&A)"));
    SelectAll1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));

    // The save dialog is made when it is first needed: building it loads
    // the file-system model and icons, a cost the program should not carry
    // from start-up.
    savedia = nullptr;
}

QFileDialog* TForm1::saveDialog()
{
    if (!savedia) {
        savedia = new QFileDialog(this);
        savedia->setOption(QFileDialog::DontUseNativeDialog);
        savedia->setOption(QFileDialog::DontConfirmOverwrite);
        savedia->setAcceptMode(QFileDialog::AcceptSave);
        savedia->setFileMode(QFileDialog::AnyFile);
        savedia->setDefaultSuffix(QStringLiteral("txt"));
        savedia->setNameFilters(
            {QStringLiteral("テキストファイル(*.txt)"), QStringLiteral("すべてのファイル(*.*)")});
    }
    return savedia;
}

void TForm1::bindHandlers()
{
    // Every handler runs through the error guard: nothing it raises crosses
    // the event loop.
    auto bind = [this](auto* sender, auto signal, void (TForm1::*handler)()) {
        connect(sender, signal, this, [this, handler] { guarded([this, handler] { (this->*handler)(); }); });
    };
    // An item chosen in the popup runs once the popup's exec() has returned.
    // The popup is opened from the hotkey poll's timer and from a tray click;
    // a handler that runs a modal loop of its own (a tool window) inside them
    // would hold that timer and the tray icon until it ends, since Qt does not
    // fire a timer again while its handler runs.
    auto bindPopupItem = [this](QAction* item, void (TForm1::*handler)()) {
        connect(item, &QAction::triggered, this, [this, handler] { guarded([this, handler] { (this->*handler)(); }); },
                Qt::QueuedConnection);
    };
    bind(WzClipDetector1, &ClipboardNotifier::changed, &TForm1::WzClipDetector1ClipChange);
    bind(ac, &QAction::triggered, &TForm1::WzClipDetector1ClipChange);
    bind(ti, &QTimer::timeout, &TForm1::tiTimer);
    bind(time, &QTimer::timeout, &TForm1::timeTimer);

    void (TForm1::*slotHandlers[])() = {&TForm1::id0Click, &TForm1::id1Click, &TForm1::id2Click,
                                         &TForm1::id3Click, &TForm1::id4Click, &TForm1::id5Click,
                                         &TForm1::id6Click, &TForm1::id7Click, &TForm1::id8Click,
                                         &TForm1::id9Click};
    QAction* popupSlots[] = {id0, id1, id2, id3, id4, id5, id6, id7, id8, id9};
    QAction* mainSlots[] = {m0, m1, m2, m3, m4, m5, m6, m7, m8, m9};
    for (int k = 0; k < 10; ++k) {
        bindPopupItem(popupSlots[k], slotHandlers[k]);
        bind(mainSlots[k], &QAction::triggered, slotHandlers[k]);
    }

    bindPopupItem(N8, &TForm1::N8Click);
    bind(C1, &QAction::triggered, &TForm1::C1Click);
    bindPopupItem(cl, &TForm1::C1Click);
    bind(S2, &QAction::triggered, &TForm1::S2Click);
    bind(SelectAll1, &QAction::triggered, &TForm1::SelectAll1Click);
    bind(saisyou, &QAction::triggered, &TForm1::saisyouClick);
    bind(N3, &QAction::triggered, &TForm1::N3Click);
    bindPopupItem(in, &TForm1::N3Click);
    bindPopupItem(moto, &TForm1::motoClick);
    bind(tal, &TrayIcon::doubleClicked, &TForm1::talDblClick);
    bind(tal, &TrayIcon::rightPressed, &TForm1::talRightPress);
    bind(tal, &TrayIcon::leftPressed, &TForm1::talLeftPress);
    // A panel that cannot report a double click sends one Activate per left
    // click: it restores the window, or brings it forward when shown.
    bind(tal, &TrayIcon::activated, &TForm1::bringToFront);
    bind(pop, &QMenu::aboutToShow, &TForm1::popPopup);
    bind(S1, &QMenu::aboutToShow, &TForm1::S1Click);
    bind(O1, &QAction::triggered, &TForm1::O1Click);
    bindPopupItem(inc, &TForm1::O1Click);
    bind(N6, &QAction::triggered, &TForm1::N6Click);
    bindPopupItem(indent, &TForm1::N6Click);
    bindPopupItem(Exit1, &TForm1::Exit1Click);
    bind(Close1, &QAction::triggered, &TForm1::Exit1Click);

    // Ctrl+S: the size menu's items are brought up to date first, and the
    // item acts only when that leaves it enabled.
    auto* toTray = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), this);
    connect(toTray, &QShortcut::activated, this, [this] {
        guarded([this] {
            S1Click();
            if (N3->isEnabled())
                N3Click();
        });
    });

    connect(EditCut1, &QAction::triggered, edit, &QPlainTextEdit::cut);
    connect(EditCopy1, &QAction::triggered, edit, &QPlainTextEdit::copy);
    connect(EditPaste1, &QAction::triggered, edit, &QPlainTextEdit::paste);
    connect(edit, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { pop2->exec(edit->viewport()->mapToGlobal(at)); });
}

// ---- Capture ---------------------------------------------------------------

void TForm1::WzClipDetector1ClipChange()
{
    m_capture->clipChange();
}

void TForm1::tiTimer()
{
    m_capture->tick();
}

// ---- Recall ----------------------------------------------------------------

void TForm1::recall(int k)
{
    qCDebug(lcShell) << "recall of entry" << k;
    if (history::selectEntry(*m_pane, k)) {
        captureSuppressed = true;
        m_pane->copyToClipboard();
    }
    captureSuppressed = false;
    m_desktop.foreground().activate(previousForeground);
}

void TForm1::id0Click() { recall(0); }
void TForm1::id1Click() { recall(1); }
void TForm1::id2Click() { recall(2); }
void TForm1::id3Click() { recall(3); }
void TForm1::id4Click() { recall(4); }
void TForm1::id5Click() { recall(5); }
void TForm1::id6Click() { recall(6); }
void TForm1::id7Click() { recall(7); }
void TForm1::id8Click() { recall(8); }
void TForm1::id9Click() { recall(9); }

// ---- Main timer: settings on the first tick, then the hotkey poll ----------

void TForm1::timeTimer()
{
    if (firstTick)
        firstTickWork();
    else
        pollHotkey();
}

void TForm1::firstTickWork()
{
    const settingsfile::LoadResult settings = settingsfile::load();
    if (settings.status == settingsfile::LoadStatus::Loaded)
        minimizeOnStart = settings.minimize;
    saisyou->setChecked(minimizeOnStart);
    if (minimizeOnStart)
        minimizeApplication();
    else
        windowShown = true;
    time->setInterval(pollMs);
    firstTick = false;
    qCDebug(lcShell) << "first tick: window" << (windowShown ? "shown" : "in the tray");
    // Reported once the tick's work is done, so that the ticks that run
    // while the message is shown poll the hotkey instead of loading again.
    if (settings.status == settingsfile::LoadStatus::Unreadable)
        throw AppError::cannotOpenFile(settingsfile::fileName);
}

void TForm1::pollHotkey()
{
    KeyState& keys = m_desktop.keyState();
    if (keys.reported(KeyState::Key::Control)) {
        ctrlLatched = true;
        return;
    }
    if (keys.reported(KeyState::Key::Shift) && ctrlLatched) {
        ctrlLatched = false;
        // Ctrl and Shift with another key between them were another
        // application's shortcut; the letters typed next must not reach the
        // popup.
        if (keys.otherKeySinceControl())
            qCDebug(lcShell) << "Ctrl and Shift with another key: no popup";
        else
            openHotkeyPopup();
    }
    ctrlLatched = false;
}

void TForm1::openHotkeyPopup()
{
    // The popup is modal; a gesture made while it is open leaves it as it is.
    if (pop->isVisible())
        return;
    previousForeground = m_desktop.foreground().current();
    makeForeground();
    qCDebug(lcShell) << "hotkey popup at" << QCursor::pos() << "previous window" << previousForeground;
    pop->exec(QCursor::pos());
}

void TForm1::makeForeground()
{
    // A window in the tray cannot take the focus; the popup then takes the
    // keyboard by its own grab.
    if (!isVisible())
        return;
    raise();
    activateWindow();
    m_desktop.foreground().activate(m_desktop.handleOf(this));
}

void TForm1::N8Click()
{
    m_desktop.keyInjector().tapEscape();
    m_desktop.foreground().activate(previousForeground);
}

// ---- Clear and save --------------------------------------------------------

void TForm1::C1Click()
{
    for (int k = 0; k < SlotItems::count; ++k)
        m_slots->setEnabled(SlotItems::Menu::Popup, k, false);
    for (int k = 0; k < SlotItems::count; ++k)
        m_slots->setCaption(SlotItems::Menu::Popup, k, history::plainCaption(k));
    for (int k = 0; k < SlotItems::count; ++k)
        m_slots->setEnabled(SlotItems::Menu::Main, k, false);
    for (int k = 0; k < SlotItems::count; ++k)
        m_slots->setCaption(SlotItems::Menu::Main, k, history::plainCaption(k));
    captureSlot = -1;
    searchStart = 0;
    searchLength = 0;
    foundPos = 0;
    captureSuppressed = false;
    hopCount = 0;
    m_pane->setLinesText(history::delimiter + QLatin1Char('\n'));
    qCDebug(lcShell) << "cleared";
    m_desktop.foreground().activate(previousForeground);
}

void TForm1::S2Click()
{
    QFileDialog* dialog = saveDialog();
    const int answer = dialog->exec();
    // A name typed and confirmed with Enter leaves the file-name completer's
    // list open over the main window; it goes with the dialog.
    for (QCompleter* completer : dialog->findChildren<QCompleter*>())
        completer->popup()->hide();
    if (answer != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return;
    const QString path = dialog->selectedFiles().constFirst();
    // Saved as lines: every line, the last one included, ends with CR LF.
    QString text = m_pane->text();
    if (!text.isEmpty() && !text.endsWith(QLatin1Char('\n')))
        text += QStringLiteral("\r\n");
    textfile::writeWhole(path, textfile::encode(text));
    qCDebug(lcShell) << "saved" << path;
}

void TForm1::SelectAll1Click()
{
    m_pane->selectAll();
}

void TForm1::saisyouClick()
{
    minimizeOnStart = !minimizeOnStart;
    saisyou->setChecked(minimizeOnStart);
}

// ---- Tray and window state -------------------------------------------------

void TForm1::minimizeApplication()
{
    if (m_minimized)
        return;
    m_minimized = true;
    hide();
    AppMinimize();
}

void TForm1::restoreApplication()
{
    if (!m_minimized)
        return;
    qCDebug(lcShell) << "restored from the tray";
    m_minimized = false;
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void TForm1::AppMinimize()
{
    windowShown = false;
}

void TForm1::N3Click()
{
    windowShown = false;
    minimizeApplication();
}

void TForm1::motoClick()
{
    restoreApplication();
    windowShown = true;
}

void TForm1::talDblClick()
{
    restoreApplication();
    windowShown = true;
}

void TForm1::bringToFront()
{
    restoreApplication();
    windowShown = true;
    raise();
    activateWindow();
    // A window that was just shown is mapped a moment later; the window
    // manager takes an activation request only for a mapped window.
    QTimer::singleShot(100, this, [this] {
        if (!isVisible())
            return;
        m_desktop.foreground().activate(m_desktop.handleOf(this));
        qCDebug(lcShell) << "brought to the front";
    });
}

void TForm1::talRightPress()
{
    makeForeground();
    qCDebug(lcShell) << "tray popup at" << QCursor::pos();
    pop->exec(QCursor::pos());
}

void TForm1::talLeftPress()
{
    makeForeground();
}

void TForm1::popPopup()
{
    N3->setEnabled(windowShown);
    in->setEnabled(windowShown);
    moto->setEnabled(!windowShown);
}

void TForm1::S1Click()
{
    popPopup();
}

void TForm1::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // The minimize box sends the window to the tray.
    if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized)
        && !m_minimized) {
        QTimer::singleShot(0, this, [this] { guarded([this] { minimizeApplication(); }); });
    }
}

// ---- Tool windows ----------------------------------------------------------

void TForm1::O1Click()
{
    runToolWindow<IncrementWindow>(this, inc, sub_f);
}

void TForm1::N6Click()
{
    runToolWindow<IndentWindow>(this, indent, s_f);
}

// ---- Show and close --------------------------------------------------------

void TForm1::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    guarded([this] { FormShow(); });
}

void TForm1::FormShow()
{
    edit->setFocus();
}

void TForm1::Exit1Click()
{
    captureSuppressed = true;
    close();
}

void TForm1::closeEvent(QCloseEvent* event)
{
    guarded([this] { FormClose(); });
    event->accept();
}

void TForm1::FormClose()
{
    if (m_closing)
        return;
    m_closing = true;
    captureSuppressed = true;
    // The program ends even when the settings cannot be written: the error is
    // shown, and the last setting is lost rather than the way out.
    guarded([] { settingsfile::save(minimizeOnStart); });
    closeToolWindows();
    endApplication();
}

#include "program.h"

#include <cstdio>
#include <exception>
#include <utility>

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTimer>

#include "controls/errorreport.h"
#include "controls/plaintextpane.h"
#include "platform/backgroundclipboard.h"
#include "platform/desktop.h"
#include "platform/desktopsession.h"
#include "platform/popuppresenter.h"
#include "platform/userfiles.h"
#include "phrases/phraseeditorwindow.h"
#include "phrases/phrasefile.h"
#include "shell/eventloopwatch.h"
#include "shell/historypopup.h"
#include "shell/logging.h"
#include "shell/paneentry.h"
#include "shell/windowmenus.h"
#include "shell/windowpresence.h"

namespace {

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

// The phrases beside the settings file.
QString phrasePath()
{
    const QString folder = userfiles::settingsFolder();
    return folder.isEmpty() ? phrasefile::fileName : QDir(folder).filePath(phrasefile::fileName);
}

} // namespace

Program::Program(Desktop& desktop)
    : endApplication([] { QCoreApplication::quit(); }), m_desktop(desktop),
      m_settings(settingsfile::defaultPath(), settingsfile::formerPath()), m_phrases(phrasePath()),
      m_clipboard(historyClipboard(desktop, m_systemClipboard)), m_toolClipboard(m_plainClipboard),
      m_window(desktop, m_clipboard, m_toolClipboard),
      m_slots(m_window.menus().popup.entries, m_window.menus().selectEntries),
      m_capture(m_window.pane(), m_clipboard, m_slots),
      // The keeper reads the document's own text, the one cheap read of it,
      // and where its long lines' row breaks are; the row breaks go and the
      // line breaks become the pane's CR LF on the keeper's thread.
      m_keeper(userfiles::keptHistoryPath(),
               [this]() -> HistoryKeeper::Reading {
                   m_capture.finishInsertion();
                   return [raw = m_window.historyPane().document()->toRawText(),
                           rows = m_window.pane().rowBreaks()] {
                       return PlainTextPane::fromDocumentText(rows.removedFrom(raw));
                   };
               }),
      m_commands(m_window.pane(), m_capture, m_slots, m_keeper, m_settings),
      m_gesture(desktop.keyWatcher(), nullptr),
      m_paster(
          desktop.foreground(), desktop.keyInjector(), [&desktop] { return desktop.keyWatcher().anyKeyDown(); },
          [&desktop] { return desktop.clipboardHeldOpen(); }, nullptr),
      m_popupOpener(m_window, desktop, *m_window.menus().popup.menu, m_paster),
      m_clipboardNotifier(desktop.backgroundClipboard()),
      m_phraseMenu(*m_window.menus().popup.phrases, m_phrases)
{
    m_clipboard.holdOff(m_capture);
    m_toolClipboard.holdOff(m_capture);
    prepareCapture();
    m_keeper.writeFailed = [](const QString& path) { guarded([&] { throw AppError::cannotCreateFile(path); }); };
    restoreKeptHistory();

    m_startupTimer = new QTimer(this);
    m_startupTimer->setObjectName(QStringLiteral("startupTimer"));
    m_startupTimer->setSingleShot(true);
    m_startupTimer->setInterval(settingsDelayMs);
    // A Ctrl tap given up and a capital letter typed at once open the popup
    // at Shift's press: the letter belongs to the user's typing, not to the
    // popup's items (クリア, 終了), as long as that Shift is held.
    m_window.menus().popup.menu->shiftIsTyping = [this] {
        return m_popupOpener.openedByGesture() && m_gesture.shiftHeldSinceGesture();
    };
    m_trayIcon.setObjectName(QStringLiteral("trayIcon"));
    m_trayIcon.show();
    m_trayIcon.setHostMenu(m_window.menus().popup.menu); // for panels that draw the icon's menu themselves

    connectHandlers();
    new EventLoopWatch(this);
    m_startupTimer->start();
}

Program::~Program()
{
    m_capture.stop();
}

void Program::prepareCapture()
{
    QPlainTextEdit& pane = m_window.historyPane();
    // Captures are not undo steps: one is made with the pane's undo off,
    // which also empties its undo and redo stacks. An undo step behind a
    // capture could only be reached by undoing the capture first, and the
    // text that a capture drops from a full pane would stay in the document,
    // kept for undo, however long the program runs.
    // A capture reads the entries through the pane's selection; the user's
    // cursor, selection and view are put back after it, and the keyboard
    // focus is never moved, so that typing goes on where it was. A window in
    // the tray shows the newest entry when it comes back.
    // Meanwhile the pane's widget does not show the selections the capture
    // makes: the view put back after it is the user's anyway.
    m_capture.capturing = [this, &pane] {
        m_viewBeforeCapture.emplace(&pane);
        pane.setUndoRedoEnabled(false);
        m_window.pane().leaveWidgetCursorAlone(true);
    };
    const auto givePaneBack = [this, &pane] {
        m_window.pane().leaveWidgetCursorAlone(false);
        pane.setUndoRedoEnabled(true);
        if (m_viewBeforeCapture)
            m_viewBeforeCapture->restore(!m_window.isVisible());
        m_viewBeforeCapture.reset();
    };
    // A capture made a piece at a time gives the pane back between two
    // pieces: the user may type on meanwhile.
    m_capture.paused = givePaneBack;
    m_capture.captured = [this, &pane, givePaneBack] {
        givePaneBack();
        if (!m_window.isVisible())
            pane.setFocus();
        m_commands.slotsRelabelled();
    };
}

void Program::connectHandlers()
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
    const WindowMenus& menus = m_window.menus();
    WindowPresence& presence = m_window.presence();

    on(&m_clipboardNotifier, &ClipboardNotifier::changed, [this] { m_capture.clipChange(); });
    on(m_startupTimer, &QTimer::timeout, [this] { applySettings(); });
    // The gesture never trusts a key it may not see released.
    connect(&presence, &WindowPresence::sentToTray, &m_gesture, &HotkeyGesture::forgetHeldKeys);
    connect(&m_gesture, &HotkeyGesture::triggered, this, [this] { guarded([this] { m_popupOpener.openForGesture(); }); });
    connect(&m_settings, &Settings::changed, this, [this] { checkSettingItems(); });

    for (int k = 0; k < SlotItems::count; ++k) {
        onPopupItem(menus.popup.entries[k], [this, k] {
            const bool copied = m_commands.recall(k);
            m_popupOpener.entryChosen(copied, m_settings.value(Setting::PasteAfterChoosing));
        });
        on(menus.selectEntries[k], &QAction::triggered, [this, k] {
            m_commands.recall(k);
            m_popupOpener.giveFocusBack();
        });
    }
    // A phrase is chosen as a slot is (once the popup has closed). 定型文に
    // 追加 from the context menu takes the entry under the click, from the
    // 選択 menu the one at the text cursor.
    connect(&m_phraseMenu, &PhraseMenu::chosen, this,
            [this](int index) { guarded([this, index] { choosePhrase(index); }); }, Qt::QueuedConnection);
    on(menus.pane.addPhrase, &QAction::triggered, [this] {
        QPlainTextEdit& pane = m_window.historyPane();
        addPhraseFromPane(pane.cursorForPosition(m_window.paneMenuPosition()).block());
    });
    on(menus.selectAddPhrase, &QAction::triggered,
       [this] { addPhraseFromPane(m_window.historyPane().textCursor().block()); });
    on(menus.special.editPhrases, &QAction::triggered, [this] { showPhraseEditor(); });
    // Cleared from the popup, the keyboard goes back to the window the user
    // came from; from the window's own menu, it stays in the window, where
    // Ctrl+Z undoes the clear.
    onPopupItem(menus.popup.search, [this] { searchFromThePopup(); });
    on(&m_searchBox, &SearchBox::wantsForeground,
       [this] { m_desktop.foreground().activate(m_desktop.handleOf(&m_searchBox)); });
    onPopupItem(menus.popup.phrasesNext, [this] { m_popupOpener.showNextInOverlay(*m_window.menus().popup.phrases); });
    onPopupItem(menus.popup.clear, [this] {
        m_commands.clear();
        m_popupOpener.giveFocusBack();
    });
    onPopupItem(menus.popup.increment, [this] { m_window.showIncrementWindow(); });
    onPopupItem(menus.popup.indent, [this] { m_window.showIndentWindow(); });
    onPopupItem(menus.popup.closeMenu, [this] { m_popupOpener.closePopup(); });
    onPopupItem(menus.popup.minimize, [&presence] { presence.sendToTray(); });
    onPopupItem(menus.popup.restore, [this] { m_window.bringToFront(); });
    onPopupItem(menus.popup.exit, [this] { exitProgram(); });
    on(menus.popup.menu, &QMenu::aboutToShow, [this, &presence, &menus] {
        m_commands.relabelIfEdited();
        // A Wayland overlay shows one menu at a time: there 定型文 shows the
        // phrases in the popup's place, as 検索 shows the search box. The
        // tray icon's popup is a menu as on X11.
        const PopupPresenter* overlay = m_desktop.popupPresenter();
        const bool asOverlay = overlay && overlay->isShowing();
        menus.popup.search->setVisible(true);
        menus.popup.phrases->menuAction()->setVisible(!asOverlay);
        menus.popup.phrasesNext->setVisible(asOverlay);
        m_popupOpener.prepare();
        presence.updateWindowItems();
    });

    on(menus.file.clear, &QAction::triggered, [this] { m_commands.clear(); });
    on(menus.file.saveAs, &QAction::triggered, [this] { saveHistoryAs(); });
    on(menus.file.close, &QAction::triggered, [this] { exitProgram(); });
    on(menus.special.setting(Setting::MinimizeOnStart), &QAction::triggered,
       [this] { m_settings.toggle(Setting::MinimizeOnStart); });
    on(menus.special.setting(Setting::KeepHistory), &QAction::triggered,
       [this] { m_commands.setKeeping(!m_settings.value(Setting::KeepHistory)); });
    on(menus.special.setting(Setting::PasteAfterChoosing), &QAction::triggered, [this] {
        m_settings.toggle(Setting::PasteAfterChoosing);
        m_settings.save();
    });
    on(menus.selectMenu, &QMenu::aboutToShow, [this] { m_commands.relabelIfEdited(); });
    on(&m_window, &MainWindow::undoRequested, [this] { m_commands.undo(); });
    on(&m_window, &MainWindow::redoRequested, [this] { m_commands.redo(); });
    on(&m_window, &MainWindow::closing, [this] { shutDown(); });

    on(&m_trayIcon, &TrayIcon::doubleClicked, [&presence] { presence.restoreFromTray(); });
    on(&m_trayIcon, &TrayIcon::rightPressed, [this] { m_popupOpener.openFromTray(); });
    on(&m_trayIcon, &TrayIcon::leftPressed, [this] { m_popupOpener.takeForeground(); });
    // A panel that cannot report a double click sends one Activate per left
    // click: it restores the window, or brings it forward when shown.
    on(&m_trayIcon, &TrayIcon::activated, [this] { m_window.bringToFront(); });
}

// ---- Start-up --------------------------------------------------------------

void Program::restoreKeptHistory()
{
    // The settings at once: the kept history must be in the pane before the
    // first capture, which may come before the settings are applied, and a
    // gesture made then already pastes as chosen.
    m_settings.load();
    checkSettingItems();
    m_keptHistoryUnreadable = !m_commands.restoreKept();
    m_phrases.load();
    m_phraseProblem = m_phrases.loadProblem();
    // Test contract: "phrases loaded".
    qCDebug(lcShell) << "phrases loaded:" << m_phrases.size();
}

void Program::applySettings()
{
    WindowPresence& presence = m_window.presence();
    presence.startIn(m_settings.value(Setting::MinimizeOnStart));
    m_gesture.start();
    // Test contract: "first tick".
    qCDebug(lcShell) << "first tick: window" << (presence.isShown() ? "shown" : "in the tray");
    // A first start (no settings yet) goes to the tray, where a new user
    // may not look: the icon says where the program is and how to open it.
    if (m_settings.status() == settingsfile::LoadStatus::Missing)
        m_trayIcon.showNotice(QStringLiteral("Snipperhold"), firstStartNotice());
    // Reported once the work is done, so that the gesture works while the
    // message is shown.
    if (m_keptHistoryUnreadable) {
        m_keptHistoryUnreadable = false;
        showStandardError(AppError::cannotOpenFile(m_keeper.path()).message());
    }
    if (!m_phraseProblem.isEmpty())
        showStandardError(std::exchange(m_phraseProblem, QString()));
    if (m_settings.status() == settingsfile::LoadStatus::Unreadable)
        throw AppError::cannotOpenFile(m_settings.path());
}

void Program::checkSettingItems()
{
    for (const SettingKey& key : settingKeys)
        m_window.menus().special.setting(key.setting)->setChecked(m_settings.value(key.setting));
}

void Program::searchFromThePopup()
{
    // In the overlay the popup was shown as, where it was one.
    std::optional<SearchBox::Choice> choice;
    const auto search = [&](PopupPresenter* overlay) {
        choice = m_searchBox.exec(m_window.pane(), m_phrases.phrases(), m_popupOpener.openedAt(), overlay);
    };
    if (!m_popupOpener.nextInOverlay([&](PopupPresenter& overlay) { search(&overlay); }))
        search(nullptr);
    if (!choice) {
        m_popupOpener.giveFocusBack();
        return;
    }
    if (choice->isPhrase) {
        choosePhrase(choice->index);
        return;
    }
    // As a slot chosen in the popup: the entry comes back as the newest.
    const bool copied = m_commands.recallChosen(choice->index, choice->text);
    m_popupOpener.entryChosen(copied, m_settings.value(Setting::PasteAfterChoosing));
}

void Program::saveHistoryAs()
{
    const QString path = m_window.askWhereToSave();
    if (!path.isEmpty())
        m_commands.saveTo(path);
}

// ---- Fixed phrases ---------------------------------------------------------

void Program::choosePhrase(int index)
{
    if (index < 0 || index >= m_phrases.size())
        return;
    const QString text = m_phrases.at(index);
    // Test contract: "recall of phrase k".
    qCDebug(lcShell) << "recall of phrase" << index;
    // The clipboard the pane copies to: the copy comes back as the newest
    // entry, as a recalled entry does.
    if (!text.isEmpty())
        m_clipboard.writeText(text);
    m_popupOpener.entryChosen(!text.isEmpty(), m_settings.value(Setting::PasteAfterChoosing));
}

void Program::addPhraseFromPane(const QTextBlock& block)
{
    const PlainTextPane& pane = m_window.pane();
    const QString text = pane.selLength() > 0 ? pane.selText() : paneentry::entryAt(block);
    if (text.isEmpty())
        return;
    m_phrases.add(text);
    // Test contract: "phrase added".
    qCDebug(lcShell) << "phrase added:" << m_phrases.size() << "phrases";
}

void Program::showPhraseEditor()
{
    // One window at a time: the item is greyed while it is open.
    QAction* item = m_window.menus().special.editPhrases;
    item->setEnabled(false);
    m_phraseEditor = new PhraseEditorWindow(&m_window, m_phrases);
    m_phraseEditor->guard = [](const std::function<void()>& work) { guarded(work); };
    m_phraseEditor->setWindowModality(Qt::WindowModal);
    QPointer<PhraseEditorWindow> window = m_phraseEditor;
    // Test contract: "phrase editor open".
    qCDebug(lcShell) << "phrase editor open";
    window->exec();
    delete window.data();
    item->setEnabled(true);
    qCDebug(lcShell) << "phrase editor closed";
}

// ---- Close -----------------------------------------------------------------

void Program::exitProgram()
{
    m_capture.stop();
    m_window.close();
}

void Program::endOnRequest()
{
    m_endingOnRequest = true;
    exitProgram();
}

void Program::keepBeforeTheDisplayEnds()
{
    if (m_closing)
        return;
    m_closing = true;
    m_endingOnRequest = true;
    runClosingStep([this] { m_settings.save(); });
    runClosingStep([this] { m_keeper.writeNow(); });
}

void Program::shutDown()
{
    if (m_closing)
        return;
    m_closing = true;
    m_capture.stop();
    // The program ends even when the settings cannot be written: the error is
    // shown, and the last setting is lost rather than the way out.
    runClosingStep([this] { m_settings.save(); });
    runClosingStep([this] { m_keeper.writeNow(); });
    m_window.closeToolWindows();
    if (m_phraseEditor)
        m_phraseEditor->reject();
    endApplication();
}

void Program::runClosingStep(const std::function<void()>& step)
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

#pragma once

#include <functional>
#include <optional>

#include <QObject>
#include <QPointer>

#include "controls/qtclipboard.h"
#include "history/historycapture.h"
#include "history/ownwritesclipboard.h"
#include "phrases/phraselist.h"
#include "platform/clipboardnotifier.h"
#include "platform/systemclipboard.h"
#include "platform/trayicon.h"
#include "shell/chosenentrypaster.h"
#include "shell/historycommands.h"
#include "shell/historykeeper.h"
#include "shell/hotkeygesture.h"
#include "shell/mainwindow.h"
#include "shell/paneview.h"
#include "shell/phrasemenu.h"
#include "shell/popupopener.h"
#include "shell/searchbox.h"
#include "shell/settings.h"
#include "shell/slotactions.h"

class Desktop;
class PhraseEditorWindow;
class QTextBlock;
class QTimer;

// The running program: it builds its parts in the order they depend on each
// other (the settings and the fixed phrases, the clipboards, the main window
// with the history pane, the capture, the keeper, the history commands, the
// gesture and the popup, the tray icon, the phrases' menu), connects what the
// menus and the tray icon do, runs the start-up (the settings, the kept
// history and the phrases at once, the rest a second later) and the close
// path. The parts go in the reverse order.
class Program : public QObject {
    Q_OBJECT
public:
    explicit Program(Desktop& desktop);
    ~Program() override;

    // Ends the program once the window has closed; tests replace it.
    std::function<void()> endApplication;

    MainWindow& window() { return m_window; }
    HotkeyGesture& gesture() { return m_gesture; }
    PopupOpener& popupOpener() { return m_popupOpener; }
    TrayIcon& trayIcon() { return m_trayIcon; }
    // What keeps the history between runs when the user chose so.
    HistoryKeeper& keeper() { return m_keeper; }
    SlotActions& slotItems() { return m_slots; }
    HistoryCapture& capture() { return m_capture; }
    PhraseList& phrases() { return m_phrases; }
    // Captures since start-up or the last Clear.
    int captureCount() const { return m_capture.captureCount(); }

    // "終了(&X)": closes the window, which ends the program.
    void exitProgram();
    // A request from outside to end (log-out, kill): the same close path,
    // but nothing waits for a click, since nobody may be there to give one:
    // what cannot be written is said on standard error.
    void endOnRequest();
    // The display has gone and the program is being ended from under its
    // event loop: the settings and the kept history are written now (a
    // history write may still have been seconds away), touching no window.
    // Errors go to standard error.
    void keepBeforeTheDisplayEnds();

private:
    void prepareCapture();
    void connectHandlers();
    // Start-up: the settings and the history kept from the last run, at
    // once, before any capture; the rest of the settings about a second
    // after start, then the gesture.
    void restoreKeptHistory();
    void applySettings();
    void checkSettingItems();
    void saveHistoryAs();
    void searchFromThePopup();
    // The fixed phrases: one chosen in the popup goes the way of a chosen
    // entry; one added from the pane is the selection or the entry at
    // `block`; their window edits them.
    void choosePhrase(int index);
    void addPhraseFromPane(const QTextBlock& block);
    void showPhraseEditor();
    // The close path: settings written, capture stopped, tools closed.
    void shutDown();
    void runClosingStep(const std::function<void()>& step);

    Desktop& m_desktop;
    Settings m_settings;
    PhraseList m_phrases;
    SystemClipboard m_systemClipboard;
    OwnWritesClipboard m_clipboard;
    // What the tool windows paste from and copy to: the clipboard through Qt,
    // without the secret markers that keep a password out of the history.
    QtClipboard m_plainClipboard;
    OwnWritesClipboard m_toolClipboard;
    MainWindow m_window;
    SlotActions m_slots;
    HistoryCapture m_capture;
    // It reads the pane while it lives.
    HistoryKeeper m_keeper;
    HistoryCommands m_commands;
    HotkeyGesture m_gesture;
    ChosenEntryPaster m_paster;
    PopupOpener m_popupOpener;
    SearchBox m_searchBox;
    ClipboardNotifier m_clipboardNotifier;
    TrayIcon m_trayIcon;
    PhraseMenu m_phraseMenu;
    QPointer<PhraseEditorWindow> m_phraseEditor;
    QTimer* m_startupTimer = nullptr;

    // The kept file could not be read at start; reported with the settings.
    bool m_keptHistoryUnreadable = false;
    // The phrase file could not be read at start: what to say then.
    QString m_phraseProblem;
    // The user's cursor and view while a capture changes the pane.
    std::optional<PaneView> m_viewBeforeCapture;
    bool m_closing = false;
    bool m_endingOnRequest = false;
};

#pragma once

#include <array>
#include <functional>
#include <memory>

#include <QMainWindow>
#include <QPointer>

#include "history/slotitems.h"
#include "platform/foreground.h"

class ChosenEntryPaster;
class ClipboardNotifier;
class FindBar;
class HistoryKeeper;
class Desktop;
class HistoryCapture;
class HotkeyGesture;
class IncrementWindow;
class IndentWindow;
class OwnWritesClipboard;
class PlainTextPane;
class QtClipboard;
class QAction;
class QFileDialog;
class QMenu;
class QPlainTextEdit;
class QTimer;
class SlotActions;
class SystemClipboard;
class TrayIcon;

// The main window: the history pane filling the client area, the main menu,
// the history popup (opened by the Ctrl-then-Shift gesture and from the tray
// icon), the pane's context menu, the capture of every clipboard change, and
// the tray icon. The window lives in the tray when it is not shown.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(Desktop& desktop, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Ends the program once the window has closed; tests replace it.
    std::function<void()> endApplication;
    // Asks where "テキストとして保存" writes; empty: the user cancelled. By
    // default the save dialog asks; tests replace it.
    std::function<QString()> askSavePath;
    // Asks whether "テキストとして保存" may replace the existing file at the
    // path; false leaves the file as it is. By default a message box asks;
    // tests replace it.
    std::function<bool(const QString& path)> confirmOverwrite;

    // The history pane through the text-control contract.
    PlainTextPane& pane() const { return *m_pane; }
    SlotActions& slotItems() const { return *m_slots; }
    // Captures since start-up or the last Clear.
    int captureCount() const;
    // What keeps the history between runs when the user chose so.
    HistoryKeeper& keeper() const { return *m_keeper; }

    // Shows the window, from the tray if it is there, in front of every other
    // window and with the keyboard focus.
    void bringToFront();
    // "終了(&X)": closes the window, which ends the program.
    void exitProgram();
    // A request from outside to end (log-out, kill): the same close path,
    // but nothing waits for a click, since nobody may be there to give one:
    // what cannot be written is said on standard error.
    void endOnRequest();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildPane();
    void buildPopup();
    void buildMainMenu();
    void buildPaneMenu();
    void connectHandlers();
    QFileDialog* saveDialog();
    QString askWithSaveDialog();
    bool askWhetherToOverwrite(const QString& path);

    // Startup: the history kept from the last run, at once, before any
    // capture; the settings, about a second after start, then the gesture.
    void restoreKeptHistory();
    void loadSettings();
    // The history.
    enum class RecallFrom { Popup, MainMenu };
    void recall(int k, RecallFrom from);
    bool isOwnWindow(WindowHandle window);
    void clearHistory();
    // Undo and redo of the user's edits and of Clear in the pane.
    void undoEdit();
    void redoEdit();
    void showSlotsOfPane();
    void saveHistoryAs();
    // The hotkey popup and the foreground.
    void openHotkeyPopup();
    void openTrayPopup();
    // Runs the popup at the cursor until it closes.
    void runPopup();
    // Before the popup shows, whoever opened it.
    void preparePopup();
    void takeForeground();
    void closePopup();
    // Window and tray state.
    void updateWindowItems();
    void sendToTray();
    void restoreFromTray();
    void toggleMinimizeOnStart();
    void toggleKeepHistory();
    void togglePasteAfterChoosing();
    // The find bar under the pane.
    void openFindBar();
    // Tool windows.
    void showIncrementWindow();
    void showIndentWindow();
    // The close path: settings written, capture stopped, tools closed.
    void shutDown();
    void runClosingStep(const std::function<void()>& step);

    Desktop& m_desktop;
    std::unique_ptr<SystemClipboard> m_systemClipboard;
    std::unique_ptr<OwnWritesClipboard> m_clipboard;
    // What the tool windows paste from and copy to: the clipboard through Qt,
    // without the secret markers that keep a password out of the history.
    std::unique_ptr<QtClipboard> m_plainClipboard;
    std::unique_ptr<OwnWritesClipboard> m_toolClipboard;
    std::unique_ptr<PlainTextPane> m_pane;
    std::unique_ptr<SlotActions> m_slots;
    std::unique_ptr<HistoryCapture> m_capture;
    // Last: it reads the pane while it lives.
    std::unique_ptr<HistoryKeeper> m_keeper;

    QPlainTextEdit* m_historyPane = nullptr;
    FindBar* m_findBar = nullptr;
    QMenu* m_historyPopup = nullptr;
    QMenu* m_paneMenu = nullptr;
    QMenu* m_sizeMenu = nullptr;
    std::array<QAction*, SlotItems::count> m_popupSlots{};
    std::array<QAction*, SlotItems::count> m_menuSlots{};
    QAction* m_popupClear = nullptr;
    QAction* m_popupIncrement = nullptr;
    QAction* m_popupIndent = nullptr;
    QAction* m_popupCloseMenu = nullptr;
    QAction* m_popupMinimize = nullptr;
    QAction* m_popupRestore = nullptr;
    QAction* m_popupExit = nullptr;
    QAction* m_clearAction = nullptr;
    QAction* m_saveAsAction = nullptr;
    QAction* m_closeAction = nullptr;
    QAction* m_showIncrementAction = nullptr;
    QAction* m_showIndentAction = nullptr;
    QAction* m_minimizeOnStartAction = nullptr;
    QAction* m_keepHistoryAction = nullptr;
    QAction* m_pasteAfterChoosingAction = nullptr;
    QAction* m_findAction = nullptr;
    QAction* m_sendToTrayAction = nullptr;
    QAction* m_undoAction = nullptr;
    QAction* m_redoAction = nullptr;
    QAction* m_cutAction = nullptr;
    QAction* m_copyAction = nullptr;
    QAction* m_pasteAction = nullptr;
    QAction* m_selectAllAction = nullptr;
    // Runs the capture that the capture delay's tick lets through.
    QAction* m_captureAction = nullptr;
    QFileDialog* m_saveDialog = nullptr; // made on first use
    QTimer* m_startupTimer = nullptr;
    QTimer* m_captureDelay = nullptr;
    HotkeyGesture* m_hotkeyGesture = nullptr;
    ChosenEntryPaster* m_paster = nullptr;
    ClipboardNotifier* m_clipboardNotifier = nullptr;
    TrayIcon* m_trayIcon = nullptr;
    QPointer<IncrementWindow> m_incrementWindow;
    QPointer<IndentWindow> m_indentWindow;

    // The "起動した後最小化する" setting.
    bool m_minimizeOnStart = true;
    // The "履歴を終了後も保持する" setting.
    bool m_keepHistory = false;
    // The kept file could not be read at start; reported with the settings.
    bool m_keptHistoryUnreadable = false;
    // Shown (true) or in the tray (false), as the window's menu items see it;
    // false until the settings have decided.
    bool m_windowShown = false;
    // Hidden in the tray.
    bool m_inTray = false;
    bool m_closing = false;
    bool m_endingOnRequest = false;
    // The program's own exec() of the popup is running.
    bool m_runningPopup = false;
    // The popup was last opened by the gesture (not from the tray icon).
    bool m_popupFromGesture = false;
    // The "選んだら貼り付ける" setting.
    bool m_pasteAfterChoosing = false;
    // The window in front when the popup last opened (by the gesture, or on
    // the tray icon); the focus goes back to it after a recall, a Clear,
    // "メニューを閉じる(&E)" or closing the popup without a choice.
    WindowHandle m_previousForeground = 0;
};

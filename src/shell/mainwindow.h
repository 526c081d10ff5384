#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QMainWindow>
#include <QPointer>

#include "platform/foreground.h"
#include "paneview.h"

class ChosenEntryPaster;
class ClipboardNotifier;
class Desktop;
class FindBar;
class HistoryCommands;
class HistoryCapture;
class HistoryKeeper;
class HotkeyGesture;
class IncrementWindow;
class IndentWindow;
class OwnWritesClipboard;
class PlainTextPane;
class PopupOpener;
class QFileDialog;
class QPlainTextEdit;
class QTimer;
class QtClipboard;
class Settings;
class SlotActions;
class SystemClipboard;
class TrayIcon;
class WindowMenus;
class WindowPresence;

// The main window: the history pane filling the client area, with the find
// bar below it. It wires the menus (WindowMenus) to what they do: recalling
// an entry, Clear, saving, the tool windows and the settings (Settings);
// the history popup is opened for the gesture and the tray icon by
// PopupOpener, which hands the focus back afterwards. Whether the window is
// shown or in the tray is WindowPresence's; the capture of every clipboard
// change, HistoryCapture's.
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
    void connectHandlers();
    QFileDialog* saveDialog();
    QString askWithSaveDialog();
    bool askWhetherToOverwrite(const QString& path);

    // Startup: the settings and the history kept from the last run, at once,
    // before any capture; the rest of the settings about a second after
    // start, then the gesture.
    void restoreKeptHistory();
    void applySettings();
    void checkSettingItems();
    void saveHistoryAs();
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
    std::unique_ptr<WindowMenus> m_menus;
    std::unique_ptr<SlotActions> m_slots;
    // Last: it reads the pane while it lives.
    std::unique_ptr<HistoryKeeper> m_keeper;

    Settings* m_settings = nullptr;
    WindowPresence* m_presence = nullptr;
    PopupOpener* m_popupOpener = nullptr;
    HistoryCapture* m_capture = nullptr;
    QPlainTextEdit* m_historyPane = nullptr;
    FindBar* m_findBar = nullptr;
    QFileDialog* m_saveDialog = nullptr; // made on first use
    QTimer* m_startupTimer = nullptr;
    HotkeyGesture* m_hotkeyGesture = nullptr;
    ChosenEntryPaster* m_paster = nullptr;
    ClipboardNotifier* m_clipboardNotifier = nullptr;
    TrayIcon* m_trayIcon = nullptr;
    QPointer<IncrementWindow> m_incrementWindow;
    QPointer<IndentWindow> m_indentWindow;

    // The kept file could not be read at start; reported with the settings.
    bool m_keptHistoryUnreadable = false;
    HistoryCommands* m_commands = nullptr;
    // The user's cursor and view while a capture changes the pane.
    std::optional<PaneView> m_viewBeforeCapture;
    bool m_closing = false;
    bool m_endingOnRequest = false;
};

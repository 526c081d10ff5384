#pragma once

#include <functional>
#include <memory>

#include <QLoggingCategory>
#include <QMainWindow>

Q_DECLARE_LOGGING_CATEGORY(lcShell)

class ClipboardNotifier;
class Desktop;
class HistoryCapture;
class PlainTextPane;
class QAction;
class QFileDialog;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QTimer;
class SlotActions;
class SystemClipboard;
class TrayIcon;

// The main window: the history pane filling the client area, the main menu,
// the history popup `pop`, the pane's context menu `pop2`, the timers `time`
// (settings on its first tick, hotkey poll every 100 ms afterwards) and `ti`
// (deferred capture), the clipboard-change notifier and the tray icon.
class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm1(Desktop& desktop, QWidget* parent = nullptr);
    ~TForm1() override;

    // Components, in the order of their declaration in the window's description.
    ClipboardNotifier* WzClipDetector1;
    QMenu* pop;
    QAction *id0, *id1, *id2, *id3, *id4;
    QPlainTextEdit* edit;
    QAction *id5, *id6, *id7, *id8, *id9;
    TrayIcon* tal;
    QAction* N1;
    QAction* Exit1;
    QTimer* time;
    QMenuBar* MainMenu1;
    QMenu* F1;
    QAction* C1;
    QAction* N2;
    QAction* Close1;
    QMenu* S1;
    QAction* N3;
    QAction* in;
    QAction* moto;
    QMenu* sentaku;
    QAction *m0, *m1, *m2, *m3, *m4, *m5, *m6, *m7, *m8, *m9;
    QMenu* pop2;
    QAction* Copy1;
    QObject* ActionList1;
    QAction* EditCopy1;
    QAction* EditCut1;
    QAction* EditPaste1;
    QAction* Cut1;
    QAction* P1;
    QAction* N4;
    QAction* SelectAll1;
    QAction* S2;
    QFileDialog* savedia; // made on first use
    QAction* cl;
    QAction* N5;
    QMenu* S3;
    QAction* O1;
    QAction* N6;
    QAction* N7;
    QAction* saisyou;
    QTimer* ti;
    QAction* ac;
    QAction* hajime;
    QAction* N8;
    QAction* inc;
    QAction* indent;
    QAction* kugiri;

    // Ends the program once the window has closed; tests replace it.
    std::function<void()> endApplication;

    // The history pane through the text-control contract.
    PlainTextPane& pane() const { return *m_pane; }
    SlotActions& slotItems() const { return *m_slots; }

    // Handlers.
    void WzClipDetector1ClipChange();
    void tiTimer();
    void id0Click();
    void id1Click();
    void id2Click();
    void id3Click();
    void id4Click();
    void id5Click();
    void id6Click();
    void id7Click();
    void id8Click();
    void id9Click();
    void timeTimer();
    void N8Click();
    void C1Click();
    void S2Click();
    void SelectAll1Click();
    void saisyouClick();
    void N3Click();
    void motoClick();
    void talDblClick();
    // Shows the window, from the tray if it is there, in front of every other
    // window and with the keyboard focus.
    void bringToFront();
    void popPopup();
    void S1Click();
    void AppMinimize();
    void O1Click();
    void N6Click();
    void FormShow();
    void Exit1Click();
    void FormClose();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void buildMenus();
    QFileDialog* saveDialog();
    void bindHandlers();
    void recall(int k);
    void firstTickWork();
    void pollHotkey();
    void openHotkeyPopup();
    void talRightPress();
    void talLeftPress();
    void makeForeground();
    // The application-wide minimize and restore: the window leaves the
    // screen for the tray, or comes back from it.
    void minimizeApplication();
    void restoreApplication();

    Desktop& m_desktop;
    std::unique_ptr<SystemClipboard> m_clipboard;
    std::unique_ptr<PlainTextPane> m_pane;
    std::unique_ptr<SlotActions> m_slots;
    std::unique_ptr<HistoryCapture> m_capture;
    bool m_minimized = false;
    bool m_closing = false;
};

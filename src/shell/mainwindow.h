#pragma once

#include <functional>
#include <memory>

#include <QMainWindow>
#include <QPointer>

class ClipboardAccess;
class Desktop;
class FindBar;
class IncrementWindow;
class IndentWindow;
class PlainTextPane;
class QCompleter;
class QFileDialog;
class QPlainTextEdit;
class WindowMenus;
class WindowPresence;

// The main window: the history pane filling the client area, with the find
// bar below it, its menus (WindowMenus), the tool windows it opens, and
// whether it is shown or in the tray (WindowPresence). What the menus do to
// the history is connected by the program; the window reports what only it
// sees: the pane's own undo keys and its closing.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // `paneClipboard` is what the pane's cut, copy and paste use;
    // `toolClipboard` what the tool windows paste from and copy to.
    MainWindow(Desktop& desktop, ClipboardAccess& paneClipboard, ClipboardAccess& toolClipboard,
               QWidget* parent = nullptr);
    ~MainWindow() override;

    // Asks where "テキストとして保存" writes; empty: the user cancelled. By
    // default the save dialog asks; tests replace it.
    std::function<QString()> askSavePath;
    // Asks whether "テキストとして保存" may replace the existing file at the
    // path; false leaves the file as it is. By default a message box asks;
    // tests replace it.
    std::function<bool(const QString& path)> confirmOverwrite;

    // The history pane through the text-control contract, and as the widget.
    PlainTextPane& pane() const { return *m_pane; }
    QPlainTextEdit& historyPane() const { return *m_historyPane; }
    // Where the pane's context menu was last asked for, in the pane's
    // viewport (a right click, or the text cursor for the menu key).
    QPoint paneMenuPosition() const { return m_paneMenuPosition; }
    WindowMenus& menus() const { return *m_menus; }
    WindowPresence& presence() const { return *m_presence; }

    // The path "テキストとして保存" writes to, asked of the user (and whether
    // an existing file may be replaced); empty: nothing is to be written.
    QString askWhereToSave();
    // Shows the window, from the tray if it is there, in front of every other
    // window and with the keyboard focus.
    void bringToFront();
    // The find bar under the pane, the window brought forward first.
    void openFindBar();
    void showIncrementWindow();
    void showIndentWindow();
    // The tool windows close with the program.
    void closeToolWindows();

signals:
    // The pane's own undo and redo keys (Ctrl+Z, Ctrl+Shift+Z, Ctrl+Y).
    void undoRequested();
    void redoRequested();
    // The window is closing: the program ends with it.
    void closing();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildPane(ClipboardAccess& paneClipboard);
    void connectWindowItems();
    QFileDialog* saveDialog();
    QString askWithSaveDialog();
    bool askWhetherToOverwrite(const QString& path);

    ClipboardAccess& m_toolClipboard;
    QPlainTextEdit* m_historyPane = nullptr;
    QPoint m_paneMenuPosition;
    FindBar* m_findBar = nullptr;
    std::unique_ptr<PlainTextPane> m_pane;
    std::unique_ptr<WindowMenus> m_menus;
    WindowPresence* m_presence = nullptr;
    QFileDialog* m_saveDialog = nullptr; // made on first use
    QPointer<QCompleter> m_nameCompleter; // the save dialog's name completer, detached while the dialog is closed
    QPointer<IncrementWindow> m_incrementWindow;
    QPointer<IndentWindow> m_indentWindow;
};

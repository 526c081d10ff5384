#pragma once

#include <functional>

#include <QObject>
#include <QPoint>

#include "platform/foreground.h"

class ChosenEntryPaster;
class Desktop;
class HistoryPopup;
class KeyRetyper;
class PopupPresenter;
class QMainWindow;
class QMenu;

// Opens the history popup at the cursor, for the Ctrl-then-Shift gesture and
// for the tray icon, and keeps the window the user came from: a recall, a
// Clear, "メニューを閉じる" and closing the popup without a choice hand the
// focus back to it. A key that closed the popup as part of the user's typing
// is typed again there.
class PopupOpener : public QObject {
    Q_OBJECT
public:
    PopupOpener(QMainWindow& window, Desktop& desktop, HistoryPopup& popup, ChosenEntryPaster& paster);

    // Each runs the popup until it closes.
    void openForGesture();
    void openFromTray();
    // Right before the popup shows, whoever opened it: a panel that draws
    // the icon's menu itself opens it without the program.
    void prepare();
    // The main window takes the foreground, when shown, so that the popup
    // has the keyboard.
    void takeForeground();
    // "メニューを閉じる(&E)".
    void closePopup();
    // The keyboard back to the window the user came from.
    void giveFocusBack();
    // An entry chosen in the popup: the focus goes back, and with `paste`
    // (and the entry on the clipboard: `copied`) the entry is pasted into
    // the window the gesture was made over, when that is another program's.
    void entryChosen(bool copied, bool paste);
    // In the overlay the popup was shown as, `menu` next (a submenu of the
    // popup's): the user's choice there is the menu's to act on.
    void showNextInOverlay(QMenu& menu);
    // In the overlay the popup was shown as, `showThere` runs with it (the
    // search box, next); false, and nothing run, when the popup was a menu
    // on screen.
    bool nextInOverlay(const std::function<void(PopupPresenter&)>& showThere);

    // The window in front when the popup last opened.
    WindowHandle previousWindow() const { return m_previousWindow; }
    // Where the popup last opened.
    QPoint openedAt() const { return m_openedAt; }
    // The popup was last opened by the gesture (not from the tray icon).
    bool openedByGesture() const { return m_openedByGesture; }

signals:
    // A popup shown as an overlay has closed: it had the keyboard, and the
    // releases of the keys held when it opened went to it.
    void keyboardReturned();

private:
    void run();
    bool isOwnWindow(WindowHandle window) const;

    QMainWindow& m_window;
    Desktop& m_desktop;
    HistoryPopup& m_popup;
    ChosenEntryPaster& m_paster;
    KeyRetyper* m_retyper = nullptr;
    WindowHandle m_previousWindow = 0;
    QPoint m_openedAt;
    bool m_openedByGesture = false;
    // The program's own exec() of the popup is running.
    bool m_running = false;
};

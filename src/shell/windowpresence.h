#pragma once

#include <QObject>

class Desktop;
class QMainWindow;
class WindowMenus;

// Whether the main window is shown or lives in the tray, and the ways
// between the two: the tray, the minimize box, "最小化" and "元に戻す", a
// second start bringing the window to the front. It keeps the menu items
// that depend on it (タスクトレイにいれる, 最小化, 元に戻す) up to date.
class WindowPresence : public QObject {
    Q_OBJECT
public:
    WindowPresence(QMainWindow& window, Desktop& desktop, const WindowMenus& menus);

    // Shown (true) or in the tray (false), as the window's menu items see
    // it; false until the settings have decided (startIn).
    bool isShown() const { return m_shown; }
    bool isInTray() const { return m_inTray; }

    // The settings have decided where the window starts.
    void startIn(bool tray);
    void sendToTray();
    void restoreFromTray();
    // Shows the window, from the tray if it is there, in front of every
    // other window and with the keyboard focus.
    void bringToFront();
    // The window was minimized (its minimize box): it goes to the tray.
    void windowMinimized();
    void updateWindowItems();

signals:
    // The window has just gone to the tray. A key held while it went (the
    // Ctrl of Ctrl+S) may have its release reported to nobody: Windows,
    // and Wine, report keys to a program only while a window is in front.
    void sentToTray();

private:
    QMainWindow& m_window;
    Desktop& m_desktop;
    const WindowMenus& m_menus;
    bool m_shown = false;
    bool m_inTray = false;
};

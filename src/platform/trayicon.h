#pragma once

#include <memory>

#include <QObject>
#include <QSystemTrayIcon>

class PanelMenu;
class QMenu;

// The program's icon in the system tray. It emits one signal per user action;
// while a handler of one of them runs (for example while a menu opened from
// the icon is showing), further actions on the icon are dropped.
//
// The panel that shows the icon speaks one of two protocols, and they report
// different things:
// - Embedded (XEmbed trays such as trayer, and the Windows notification
//   area): the panel holds a small window of the program's, which sees every
//   press and double click; the program opens its own menu.
// - StatusNotifierItem (KDE Plasma, XFCE's status tray, GNOME with the
//   AppIndicator extension): the panel draws the icon from what the program
//   publishes on the D-Bus session bus. A left click arrives as one Activate
//   (the protocol has no double click); a right click either makes the panel
//   draw the exported menu itself or arrives as a ContextMenu request.
class TrayIcon : public QObject {
    Q_OBJECT
public:
    enum class Protocol { Embedded, StatusNotifierItem };

    explicit TrayIcon(QObject* parent = nullptr);
    ~TrayIcon() override;

    // Waits, keeping events flowing, until a system tray is available or
    // `timeoutMs` have passed. True when one is.
    static bool waitForSystemTray(int timeoutMs);

    // The protocol the icons of this process use. Qt settles it once, when
    // the first tray icon (or availability probe) is made.
    static Protocol protocol();

    void show();
    // A short notification from the icon, in the way the desktop shows them
    // (a balloon at the icon, or the desktop's notification service); it
    // goes away by itself.
    void showNotice(const QString& title, const QString& text);

    // The menu that a panel drawing menus itself shows for the icon: its
    // items with their current captions, shortcuts and enabled state; the
    // menu's aboutToShow runs when the panel opens it, and choosing an item
    // triggers that item's action. Panels that leave the menu to the
    // program are not given it: they keep reporting rightPressed().
    void setHostMenu(QMenu* menu);

signals:
    // A right-button press (Embedded), or a panel's request that the program
    // open its menu at the cursor (StatusNotifierItem).
    void rightPressed();
    // A left-button press (Embedded only).
    void leftPressed();
    // A double click with either button (Embedded only).
    void doubleClicked();
    // The panel's Activate, a left click (StatusNotifierItem only).
    void activated();

private:
    void dispatch(QSystemTrayIcon::ActivationReason reason);

    QSystemTrayIcon* m_icon;
    std::unique_ptr<PanelMenu> m_panelMenu;
    bool m_handling = false;
};

#pragma once

#include <QObject>

class QSystemTrayIcon;

// The program's icon in the system tray. It emits one signal per user action;
// while a handler of one of them runs (for example while a menu opened from
// the icon is showing), further actions on the icon are dropped.
class TrayIcon : public QObject {
    Q_OBJECT
public:
    explicit TrayIcon(QObject* parent = nullptr);
    ~TrayIcon() override;

    // Waits, keeping events flowing, until a system tray is available or
    // `timeoutMs` have passed. True when one is.
    static bool waitForSystemTray(int timeoutMs);

    void show();

signals:
    void rightPressed();
    void leftPressed();
    void doubleClicked();

private:
    QSystemTrayIcon* m_icon;
    bool m_handling = false;
};

#include "windowpresence.h"

#include <QAction>
#include <QMainWindow>
#include <QTimer>

#include "controls/errorreport.h"
#include "platform/desktop.h"
#include "platform/foreground.h"
#include "logging.h"
#include "windowmenus.h"
#include "windowstacking.h"

WindowPresence::WindowPresence(QMainWindow& window, Desktop& desktop, const WindowMenus& menus)
    : QObject(&window), m_window(window), m_desktop(desktop), m_menus(menus)
{
}

void WindowPresence::startIn(bool tray)
{
    if (tray)
        sendToTray();
    else
        m_shown = true;
}

void WindowPresence::updateWindowItems()
{
    m_menus.size.sendToTray->setEnabled(m_shown);
    m_menus.popup.minimize->setEnabled(m_shown);
    m_menus.popup.restore->setEnabled(!m_shown);
}

void WindowPresence::sendToTray()
{
    m_shown = false;
    if (m_inTray)
        return;
    m_inTray = true;
    m_window.hide();
    // Test contract: "sent to the tray".
    qCDebug(lcShell) << "sent to the tray";
    emit sentToTray();
}

void WindowPresence::restoreFromTray()
{
    m_shown = true;
    if (!m_inTray)
        return;
    // Test contract: "restored from the tray".
    qCDebug(lcShell) << "restored from the tray";
    m_inTray = false;
    m_window.setWindowState(m_window.windowState() & ~Qt::WindowMinimized);
    m_window.show();
    raiseWithBlockingWindows(m_window);
}

void WindowPresence::bringToFront()
{
    restoreFromTray();
    raiseWithBlockingWindows(m_window);
    // A window that was just shown is mapped a moment later; the window
    // manager takes an activation request only for a mapped window.
    QTimer::singleShot(100, this, [this] {
        if (!m_window.isVisible())
            return;
        m_desktop.foreground().activate(m_desktop.handleOf(raiseWithBlockingWindows(m_window)));
        // Test contract: "brought to the front".
        qCDebug(lcShell) << "brought to the front";
    });
}

void WindowPresence::windowMinimized()
{
    if (!m_inTray)
        QTimer::singleShot(0, this, [this] { guarded([this] { sendToTray(); }); });
}

#include "popupopener.h"

#include <QAction>
#include <QCursor>
#include <QMainWindow>
#include <QMenu>

#include "platform/desktop.h"
#include "platform/keyinjector.h"
#include "logging.h"

PopupOpener::PopupOpener(QMainWindow& window, Desktop& desktop, QMenu& popup)
    : QObject(&window), m_window(window), m_desktop(desktop), m_popup(popup)
{
}

void PopupOpener::openForGesture()
{
    // A gesture made while the popup is open leaves it as it is.
    if (m_popup.isVisible()) {
        qCDebug(lcShell) << "gesture while the popup is open: ignored";
        return;
    }
    m_previousWindow = m_desktop.foreground().current();
    m_openedByGesture = true;
    takeForeground();
    // Test contract: "hotkey popup at".
    qCDebug(lcShell) << "hotkey popup at" << QCursor::pos() << "previous window" << m_previousWindow;
    run();
}

void PopupOpener::openFromTray()
{
    // The focus goes back to the window the user left for the icon, not to
    // that of some earlier gesture.
    m_previousWindow = m_desktop.foreground().current();
    m_openedByGesture = false;
    takeForeground();
    // Test contract: "tray popup".
    qCDebug(lcShell) << "tray popup at" << QCursor::pos();
    run();
}

void PopupOpener::run()
{
    m_running = true;
    QAction* chosen = m_popup.exec(QCursor::pos());
    m_running = false;
    // Closed with Esc or by a click elsewhere: the main window took the
    // foreground for the popup, and the keys the user types next belong to
    // the window they came from, not to the history pane.
    if (!chosen) {
        // Test contract: "popup closed without a choice".
        qCDebug(lcShell) << "popup closed without a choice: focus back to" << m_previousWindow;
        giveFocusBack();
    }
}

void PopupOpener::prepare()
{
    // Opened by a panel: the window in front now is the one the user came
    // from.
    if (!m_running) {
        m_previousWindow = m_desktop.foreground().current();
        m_openedByGesture = false;
    }
}

void PopupOpener::takeForeground()
{
    // A window in the tray cannot take the focus; the popup then takes the
    // keyboard by its own grab.
    if (!m_window.isVisible())
        return;
    m_window.raise();
    m_window.activateWindow();
    m_desktop.foreground().activate(m_desktop.handleOf(&m_window));
}

void PopupOpener::closePopup()
{
    m_desktop.keyInjector().tapEscape();
    giveFocusBack();
}

void PopupOpener::giveFocusBack()
{
    m_desktop.foreground().activate(m_previousWindow);
}

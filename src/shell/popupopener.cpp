#include "popupopener.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QMainWindow>

#include "historypopup.h"
#include "keyretyper.h"
#include "platform/desktop.h"
#include "platform/keyinjector.h"
#include "platform/popuppresenter.h"
#include "chosenentrypaster.h"
#include "logging.h"
#include "windowstacking.h"

PopupOpener::PopupOpener(QMainWindow& window, Desktop& desktop, HistoryPopup& popup, ChosenEntryPaster& paster)
    : m_window(window), m_desktop(desktop), m_popup(popup), m_paster(paster),
      m_retyper(new KeyRetyper(desktop.foreground(), desktop.keyInjector(), this))
{
    connect(&m_popup, &HistoryPopup::typedOn, m_retyper, &KeyRetyper::add);
}

void PopupOpener::openForGesture()
{
    // A gesture made while the popup is open leaves it as it is.
    if (m_popup.isVisible() || m_running) {
        qCDebug(lcShell) << "gesture while the popup is open: ignored";
        return;
    }
    m_previousWindow = m_desktop.foreground().current();
    m_openedByGesture = true;
    // An overlay takes the keyboard itself, and the compositor gives it back.
    if (!m_desktop.popupPresenter())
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
    // Where the system has one (Wayland), the keys' popup is an overlay that
    // takes the keyboard; the tray icon's stays a menu for the mouse.
    PopupPresenter* presenter = m_openedByGesture ? m_desktop.popupPresenter() : nullptr;
    m_running = true;
    // Keys the popup passes on wait until it has closed and let go of the
    // keyboard.
    m_retyper->hold();
    m_openedAt = QCursor::pos();
    QAction* chosen = presenter ? presenter->exec(&m_popup, m_openedAt) : m_popup.exec(m_openedAt);
    m_running = false;
    if (presenter)
        emit keyboardReturned();
    // Closed with Esc or by a click elsewhere: the main window took the
    // foreground for the popup, and the keys the user types next belong to
    // the window they came from, not to the history pane. An overlay took
    // nothing from it: the compositor hands the focus back by itself.
    if (!chosen) {
        // Test contract: "popup closed without a choice".
        qCDebug(lcShell) << "popup closed without a choice: focus back to" << m_previousWindow;
        if (!presenter)
            giveFocusBack();
        if (m_popup.isPassingOnKeys())
            m_retyper->retypeInto(m_previousWindow);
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
    m_desktop.foreground().activate(m_desktop.handleOf(raiseWithBlockingWindows(m_window)));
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

void PopupOpener::entryChosen(bool copied, bool paste)
{
    giveFocusBack();
    // Only where the gesture noted the window the user was typing in.
    if (copied && paste && m_openedByGesture && m_previousWindow != 0 && !isOwnWindow(m_previousWindow))
        m_paster.pasteInto(m_previousWindow);
}

void PopupOpener::showNextInOverlay(QMenu& menu)
{
    nextInOverlay([&](PopupPresenter& presenter) {
        if (!presenter.exec(&menu, m_openedAt)) {
            // Test contract: "popup closed without a choice".
            qCDebug(lcShell) << "popup closed without a choice: focus back to" << m_previousWindow;
        }
    });
}

bool PopupOpener::nextInOverlay(const std::function<void(PopupPresenter&)>& showThere)
{
    PopupPresenter* presenter = m_openedByGesture ? m_desktop.popupPresenter() : nullptr;
    if (!presenter || m_running)
        return false;
    m_running = true;
    showThere(*presenter);
    m_running = false;
    emit keyboardReturned();
    return true;
}

bool PopupOpener::isOwnWindow(WindowHandle window) const
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(), [&](QWidget* widget) {
        return widget->isVisible() && m_desktop.handleOf(widget) == window;
    });
}

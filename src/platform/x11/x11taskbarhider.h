#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWindow>

class QWidget;
class XConnection;

// Keeps top-level windows out of taskbars and pagers with the states
// _NET_WM_STATE_SKIP_TASKBAR and _NET_WM_STATE_SKIP_PAGER.
//
// Before a window is mapped the state is written into its _NET_WM_STATE
// property (Qt's xcb plugin merges its own states into what it finds there
// when it maps the window). A window manager drops the property whenever the
// window is withdrawn (hidden), so it is written again at every show, and once
// the window is on screen the manager is also asked for the states by message:
// a manager still busy with the window's last withdrawal may drop the property
// after it was written, and it answers the message only for a window it
// manages, which a window on screen is.
class X11TaskbarHider : public QObject {
    Q_OBJECT
public:
    explicit X11TaskbarHider(XConnection& x, QObject* parent = nullptr);

    void hide(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void addStatesToProperty(unsigned long window);
    void assertAfterShow(QWidget* window);
    void askWindowManager(QWidget* window);

    XConnection& m_x;
    // Shown, not yet on screen: asked again once they are. (A window
    // destroyed meanwhile leaves a null here, dropped at the next show.)
    QList<QPointer<QWindow>> m_waitingForScreen;
};

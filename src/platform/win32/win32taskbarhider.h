#pragma once

#include <QWindow>

class QWidget;

// Keeps top-level windows out of the taskbar and Alt+Tab: Windows gives no
// taskbar button to a window that has an owner. The owner is a window that is
// made but never shown; it is set as the Qt transient parent, which Qt turns
// into the native owner at every show (an owner set by hand with
// SetWindowLongPtr would be reset there).
class Win32TaskbarHider {
public:
    Win32TaskbarHider();

    void hide(QWidget* window);

private:
    QWindow m_owner;
};

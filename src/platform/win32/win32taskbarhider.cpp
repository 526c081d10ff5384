#include "win32taskbarhider.h"

#include <QWidget>

Win32TaskbarHider::Win32TaskbarHider()
{
    m_owner.setFlags(Qt::Tool | Qt::FramelessWindowHint);
    m_owner.setTitle(QStringLiteral("Snipperhold owner"));
    m_owner.create();
}

void Win32TaskbarHider::hide(QWidget* window)
{
    window->winId(); // makes the native window, and with it the QWindow
    if (QWindow* handle = window->windowHandle())
        handle->setTransientParent(&m_owner);
}

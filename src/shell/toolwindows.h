#pragma once

#include <QAction>
#include <QPointer>

#include "history/programstate.h"
#include "tools/increment/incrementwindow.h"
#include "tools/indent/indentwindow.h"

// Opens a fresh tool window, modally, with `item` (the popup item that opens
// it) disabled meanwhile so that the popup cannot open a second copy; the
// window is destroyed when it closes. `current` points to it while it is open.
template <class Window>
void runToolWindow(QWidget* owner, QAction* item, Window*& current)
{
    item->setEnabled(false);
    QPointer<Window> window = new Window(owner);
    // Modal to the main window only: an application-modal window would also
    // shut out the tray icon, which goes on working while a tool is open.
    window->setWindowModality(Qt::WindowModal);
    current = window;
    window->exec();
    delete window.data();
    current = nullptr;
    item->setEnabled(true);
}

// Ends the modal display of the tool windows that are open.
inline void closeToolWindows()
{
    if (sub_f)
        sub_f->reject();
    if (s_f)
        s_f->reject();
}

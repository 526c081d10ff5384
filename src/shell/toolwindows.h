#pragma once

#include <QAction>
#include <QPointer>

#include "tools/increment/incrementwindow.h"
#include "tools/indent/indentwindow.h"
#include "logging.h"

class ClipboardAccess;

// Opens a fresh tool window with `item` (the popup item that opens it)
// disabled meanwhile, so that the popup cannot open a second copy; the window
// is destroyed when it closes. `current` points to it while it is open.
template <class Window>
void runToolWindow(QWidget* owner, QAction* item, QPointer<Window>& current, ClipboardAccess* clipboard)
{
    item->setEnabled(false);
    current = new Window(owner, clipboard);
    // Modal to the main window only: an application-modal window would also
    // shut out the tray icon, which goes on working while a tool is open.
    current->setWindowModality(Qt::WindowModal);
    QPointer<Window> window = current;
    // Test contract: "tool window open".
    qCDebug(lcShell) << "tool window open";
    window->exec();
    delete window.data();
    item->setEnabled(true);
    // Test contract: "tool window closed".
    qCDebug(lcShell) << "tool window closed";
}

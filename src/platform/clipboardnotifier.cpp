#include "clipboardnotifier.h"

#include <QClipboard>
#include <QGuiApplication>

ClipboardNotifier::ClipboardNotifier(QObject* parent)
    : QObject(parent)
{
    // Only the CLIPBOARD selection counts; PRIMARY changes with every mouse
    // selection on X11. Qt reports the program's own writes synchronously too.
    connect(QGuiApplication::clipboard(), &QClipboard::changed, this, [this](QClipboard::Mode mode) {
        if (mode == QClipboard::Clipboard)
            emit changed();
    });
}

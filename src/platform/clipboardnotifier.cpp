#include "clipboardnotifier.h"

#include <QClipboard>
#include <QGuiApplication>

#include "backgroundclipboard.h"

ClipboardNotifier::ClipboardNotifier(BackgroundClipboard* background, QObject* parent)
    : QObject(parent)
{
    if (background) {
        connect(background, &BackgroundClipboard::changed, this, &ClipboardNotifier::changed);
        return;
    }
    // Only the CLIPBOARD selection counts; PRIMARY changes with every mouse
    // selection on X11. Qt reports the program's own writes synchronously too.
    connect(QGuiApplication::clipboard(), &QClipboard::changed, this, [this](QClipboard::Mode mode) {
        if (mode == QClipboard::Clipboard)
            emit changed();
    });
}

#pragma once

#include <QEvent>
#include <QKeyEvent>
#include <QObject>

#include "platform/keyinjector.h"

// Notes the system's codes of the first C key press a widget receives (as an
// event filter on it), for a test that types that key again.
class KeyCodeProbe : public QObject {
public:
    KeyInjector::Keystroke seen;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_C
            && seen.scanCode == 0 && seen.virtualKey == 0) {
            auto* key = static_cast<QKeyEvent*>(event);
            seen.scanCode = key->nativeScanCode();
            seen.virtualKey = key->nativeVirtualKey();
        }
        return QObject::eventFilter(watched, event);
    }
};

#pragma once

#include <QObject>

// Emits changed() once for every change of the system clipboard made after
// it was created, by any application including this one; its creation fires
// nothing.
class ClipboardNotifier : public QObject {
    Q_OBJECT
public:
    explicit ClipboardNotifier(QObject* parent = nullptr);

signals:
    void changed();
};

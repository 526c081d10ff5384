#pragma once

#include <QObject>

class BackgroundClipboard;

// Emits changed() once for every change of the system clipboard made after
// it was created, by any application including this one; its creation fires
// nothing. With a clipboard read in the background, a change is reported
// once its content has been read.
class ClipboardNotifier : public QObject {
    Q_OBJECT
public:
    explicit ClipboardNotifier(BackgroundClipboard* background, QObject* parent = nullptr);

signals:
    void changed();
};

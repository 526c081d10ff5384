#pragma once

#include <QObject>

#include "controls/clipboardaccess.h"

// The system clipboard read in the background: each change is read off the
// GUI thread, and changed() is emitted on the GUI thread once the newest
// change's content is at hand. read() returns that content at once, so the
// program never waits on the clipboard's owner, however long it takes to
// answer or if it never does. Its text has CR LF breaks, as the history's.
// Writes go through Qt, as ever.
class BackgroundClipboard : public QObject, public ClipboardAccess {
    Q_OBJECT
public:
    // The content of the latest change read.
    ClipboardContent read() override { return m_latest; }
    void writeText(const QString& text) override;

signals:
    void changed();

protected:
    // From the reading thread: the content of a change, handed to the GUI
    // thread in the order of the changes.
    void post(ClipboardContent content);

private:
    void deliver(ClipboardContent content);

    ClipboardContent m_latest;
};

#pragma once

#include <atomic>
#include <memory>
#include <thread>

#include <QByteArray>

#include "platform/backgroundclipboard.h"

// Reads the CLIPBOARD selection on a thread and an X connection of its own.
// XFixes tells it of every change of owner; it then asks the owner for the
// list of targets, and then what the reading plan asks (clipboardreadplan.h),
// each answer in a property of its own, large texts in INCR pieces. A newer
// owner ends the read in progress at once and is read instead; an owner that
// leaves a question unanswered for `clipboardAnswerTimeoutMs` (and, in an
// INCR transfer, between two pieces) is given up, and its change reads as an
// empty clipboard, as a read that Qt gives up does.
class X11ClipboardReader : public BackgroundClipboard {
    Q_OBJECT
public:
    // Null when the display cannot be opened or lacks XFixes.
    static std::unique_ptr<X11ClipboardReader> create(const QByteArray& displayName = {});
    ~X11ClipboardReader() override;

private:
    class Session;
    X11ClipboardReader() = default;

    std::unique_ptr<Session> m_session;
    std::thread m_thread;
};

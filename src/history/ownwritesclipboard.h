#pragma once

#include "controls/clipboardaccess.h"
#include "historycapture.h"

// The clipboard as the program itself uses it: its own writes (a recall, a
// tool window's copy button) are not captured while they are being made. The
// copy comes back as the newest entry through the ordinary notification that
// follows, as any copy does.
class OwnWritesClipboard : public ClipboardAccess {
public:
    explicit OwnWritesClipboard(ClipboardAccess& system) : m_system(system) {}

    // The capture to hold off; until it is set, writes go straight through.
    void holdOff(HistoryCapture& capture) { m_capture = &capture; }

    ClipboardContent read() override { return m_system.read(); }
    void writeText(const QString& text) override
    {
        if (m_capture)
            m_capture->holdOffDuring([&] { m_system.writeText(text); });
        else
            m_system.writeText(text);
    }

private:
    ClipboardAccess& m_system;
    HistoryCapture* m_capture = nullptr;
};

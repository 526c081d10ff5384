#pragma once

#include <functional>

#include <QLoggingCategory>

class ClipboardAccess;
class QTimer;
class SlotItems;
class TextControl;

Q_DECLARE_LOGGING_CATEGORY(lcCapture)

// Puts every clipboard change at the top of the history pane and relabels the
// slots. A change notification only starts the short one-shot timer
// `captureDelay`; its tick arms the gate and runs the capture through the
// action, so the text captured is the clipboard's at the tick and a burst of
// changes within the interval gives one capture.
class HistoryCapture {
public:
    HistoryCapture(TextControl& pane, ClipboardAccess& clipboard, SlotItems& slotItems, QTimer& captureDelay);

    // The clipboard-change handler; also what the action runs.
    void clipChange();
    // The tick of `captureDelay`.
    void tick();

    // Runs `write`, one of the program's own clipboard writes; a change
    // notified while it runs records nothing.
    void holdOffDuring(const std::function<void()>& write);
    // For good, once the program is closing.
    void stop();
    // After Clear: the next capture is the first again.
    void restart();
    // After the pane was filled with `entries` entries kept from an earlier
    // run: the slots and the count as if they had been captured in order.
    void resumeWith(int entries);

    // Captures since start-up or the last Clear.
    int captureCount() const { return m_lastSlot + 1; }
    // The gate: set by the tick, cleared by the capture it lets through.
    bool isArmed() const { return m_armed; }

    // Runs the action that the tick executes; it calls clipChange() unless a
    // window binds it to its own action.
    std::function<void()> executeAction;
    // Runs right before a capture edits the pane, and after each capture
    // that added an entry.
    std::function<void()> capturing;
    std::function<void()> captured;

private:
    void capture();
    bool heldOff() const { return m_stopped || m_ownWrites > 0; }

    TextControl& m_pane;
    ClipboardAccess& m_clipboard;
    SlotItems& m_slots;
    QTimer& m_captureDelay;
    bool m_armed = false;
    bool m_stopped = false;
    int m_ownWrites = 0;
    // Slot of the latest capture, counted from 0; past the last slot once the
    // menus are full.
    int m_lastSlot = -1;
};

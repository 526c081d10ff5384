#pragma once

#include <functional>
#include <optional>

#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QObject>

#include "capturepieces.h"

class ClipboardAccess;
class QTimer;
class SlotItems;
class TextControl;

Q_DECLARE_LOGGING_CATEGORY(lcCapture)

// Puts every clipboard change at the top of the history pane and relabels the
// slots. A change notification only starts a short timer, the capture delay
// (named "captureDelay"); its tick arms the gate and captures, so the text
// captured is the clipboard's at the tick and a burst of changes within the
// interval gives one capture.
//
// A capture too large for one edit goes into the pane a piece per turn of
// the event loop (see capturepieces.h); the slots show it, and it counts,
// once it is whole. Whatever reads the entries from the pane finishes such a
// capture first (finishInsertion).
class HistoryCapture : public QObject {
    Q_OBJECT
public:
    static constexpr int delayMs = 5;

    HistoryCapture(TextControl& pane, ClipboardAccess& clipboard, SlotItems& slotItems, QObject* parent = nullptr);

    // The clipboard-change handler.
    void clipChange();
    // The tick of the capture delay.
    void tick();

    // Runs `write`, one of the program's own clipboard writes; a change
    // notified while it runs records nothing.
    void holdOffDuring(const std::function<void()>& write);
    // For good, once the program is closing.
    void stop();
    // True while a capture is going into the pane a piece at a time.
    bool isInserting() const { return m_pieces.has_value(); }
    // Puts the rest of such a capture into the pane at once.
    void finishInsertion();
    // After Clear: the next capture is the first again.
    void restart();
    // After the pane was filled with `entries` entries kept from an earlier
    // run: the slots and the count as if they had been captured in order.
    void resumeWith(int entries);
    // Enables and labels the slots for the entries the pane holds (up to the
    // ten), and disables the rest; each slot is read through the pane's
    // selection, which is left on the last one labelled.
    void relabelFromPane();

    // Captures since start-up or the last Clear.
    int captureCount() const { return m_lastSlot + 1; }
    // The gate: set by the tick, cleared by the capture it lets through.
    bool isArmed() const { return m_armed; }

    // Runs right before a capture edits the pane, and after each capture
    // that added an entry.
    std::function<void()> capturing;
    std::function<void()> captured;
    // Runs when a capture made a piece at a time lets the event loop turn:
    // the pane is the user's until `capturing` runs before the next piece.
    std::function<void()> paused;

private:
    void capture();
    // The next pieces of the capture going in: one, or all that are left.
    void continueInsertion(bool toTheEnd);
    void finishCapture(qsizetype entryLength);
    bool heldOff() const { return m_stopped || m_ownWrites > 0; }

    TextControl& m_pane;
    ClipboardAccess& m_clipboard;
    SlotItems& m_slots;
    QTimer* m_captureDelay;
    // The capture going in a piece at a time, and the timer of its next
    // piece (named "nextPiece").
    std::optional<history::CapturePieces> m_pieces;
    QTimer* m_nextPiece;
    bool m_paused = false;
    QElapsedTimer m_captureTime;
    bool m_armed = false;
    bool m_stopped = false;
    int m_ownWrites = 0;
    // Slot of the latest capture, counted from 0; past the last slot once the
    // menus are full.
    int m_lastSlot = -1;
};

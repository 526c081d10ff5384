#pragma once

#include <functional>

#include <QLoggingCategory>

class ClipboardAccess;
class QTimer;
class SlotItems;
class TextControl;

Q_DECLARE_LOGGING_CATEGORY(lcCapture)

// Puts every clipboard change at the top of the history pane and relabels the
// slotItems. A change notification only starts the short one-shot timer `ti`;
// its tick arms the gate and runs the capture through the action, so the text
// captured is the clipboard's at the tick and a burst of changes within the
// interval gives one capture.
class HistoryCapture {
public:
    HistoryCapture(TextControl& pane, ClipboardAccess& clipboard, SlotItems& slotItems, QTimer& ti);

    // The clipboard-change handler; also what the action runs.
    void clipChange();
    // The tick of `ti`.
    void tick();

    // Runs the action that the tick executes; it calls clipChange() unless a
    // window binds it to its own action.
    std::function<void()> executeAction;
    // Runs after each capture that added an entry.
    std::function<void()> captured;

private:
    void capture();

    TextControl& m_pane;
    ClipboardAccess& m_clipboard;
    SlotItems& m_slots;
    QTimer& m_ti;
};

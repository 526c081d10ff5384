#pragma once

#include <QObject>
#include <QString>

class HistoryCapture;
class HistoryKeeper;
class PlainTextPane;
class Settings;
class SlotActions;

// What the user does with the history held in the pane: recalling an entry,
// クリア, undo and redo (with the slots following the pane), saving it as a
// text file and keeping it between runs. The pane, the capture, the slots,
// the keeper and the settings are given and outlive it. Where the focus goes
// afterwards is for the caller to decide: a choice from the popup hands it
// back, one from the main window keeps it there.
class HistoryCommands : public QObject {
    Q_OBJECT
public:
    HistoryCommands(PlainTextPane& pane, HistoryCapture& capture, SlotActions& slotItems, HistoryKeeper& keeper,
                    Settings& settings, QObject* parent = nullptr);

    // Puts entry k (0 = newest) on the clipboard; false when the pane has no
    // delimiter to find it by.
    bool recall(int k);
    // Recalls the entry chosen as entry k with `text`: copies captured since
    // it was offered have moved it down, and it is found again by its text.
    // False when it is no longer in the history.
    bool recallChosen(int k, const QString& text);
    // Empties the history to the start-up pane, in one edit that 元に戻す
    // undoes, and the kept file at once.
    void clear();
    // The pane's undo and redo; the slots then offer what the pane holds.
    void undo();
    void redo();
    // A capture has labelled the slots from the pane.
    void slotsRelabelled();
    // The menus that offer the slots are about to open: after the user's
    // edits, the slots are labelled from the pane first.
    void relabelIfEdited();
    // Writes the history as "テキストとして保存" does; throws AppError.
    void saveTo(const QString& path) const;

    // At start, with the settings read: the history kept from the last run
    // into the pane, when the user keeps it. False when the kept file could
    // not be read (it is then left alone until the history changes).
    bool restoreKept();
    // 履歴を終了後も保持する turned on or off.
    void setKeeping(bool on);

private:
    void showSlotsOfPane();
    void takeInKeptHistory();

    PlainTextPane& m_pane;
    HistoryCapture& m_capture;
    SlotActions& m_slots;
    HistoryKeeper& m_keeper;
    Settings& m_settings;
    // The pane was edited since the slots were last labelled.
    bool m_slotsStale = false;
};

#pragma once

#include <QString>

class SlotItems;
class TextControl;

namespace history {

// Longest label text taken from an entry; longer entries are cut there.
constexpr int labelLength = 20;

// The start-up captions: popup "1(&0)" .. "9(&8)", "10(&0)"; main menu "1" .. "10".
QString startupCaption(int k, bool popup);
// The captions after Clear: "1" .. "10" in both menus.
QString plainCaption(int k);

// Recomputes the popup caption of slot k + 1 from entry k of the pane.
void relabelSlot(TextControl& pane, SlotItems& slotItems, int k);
// Main menu captions of slotItems 1 .. last + 1 copied from the popup's.
void copyCaptions(SlotItems& slotItems, int last);

} // namespace history

#pragma once

#include <bitset>
#include <cstdint>
#include <optional>
#include <utility>

#include "platform/keywatcher.h"

// The Ctrl-then-Shift gesture, judged from the key events and their times.
//
// It is complete when Ctrl went down and up with no other key pressed
// meanwhile, and then either Shift goes down at most `shiftWindowMs` after
// Ctrl's release, or Shift was down already when Ctrl was released. A hand
// that means the gesture lets go of Ctrl and presses Shift within a tenth of
// a second; the time stamps are those of the system's input handling, which
// may lag the keys by some milliseconds each, so the window allows a quarter
// more, and still ends well before 150 ms, where a Shift press is plainly a
// key of its own (the start of a capital letter). Any other
// key in between spoils it: Ctrl was part of another application's shortcut
// (Ctrl+Shift+V with Ctrl let go first, Ctrl+C and then a capital letter).
// So does another modifier held when Ctrl goes down (Alt+Ctrl, Super+Ctrl),
// and a mouse button or wheel step while Ctrl is down or before Shift comes
// (Ctrl+click, Ctrl+wheel). An ordinary key held as Ctrl goes down does not
// count: its release is the one most easily lost (a key that chose in the
// popup comes up in another window), and a lost one would spoil every later
// gesture. Auto-repeat of a held key is not a new press.
// Keys that were down before the first event was seen are not taken into
// account.
class GestureRecognizer {
public:
    static constexpr std::uint32_t shiftWindowMs = 125;
    // A modifier other than Ctrl and Shift that has been down this long
    // without a press or repeat since is taken to be up: its release was
    // lost (it came while the system kept the keys from the program, as the
    // secure screen of Ctrl+Alt+Del does), and it must not spoil every later
    // gesture.
    static constexpr std::uint32_t modifierForgottenMs = 10000;

    // Takes the next event; true when it completes the gesture.
    bool take(const KeyEvent& event);

    // A Shift has been down without a break since the last gesture was
    // completed: keys pressed now are typed with it (a capital letter).
    bool shiftHeldSinceGesture() const { return m_shiftHeldSinceGesture; }

    // How long after a lone Ctrl's release the Shift press that last came
    // too late for the gesture came (once: the next call gives nothing).
    std::optional<std::uint32_t> takeLateShift() { return std::exchange(m_lateShiftMs, std::nullopt); }

private:
    bool isDown(const KeyEvent& event) const;
    void setDown(const KeyEvent& event, bool down);
    // The gesture begun so far is given up.
    void spoil();
    void forgetModifiers();

    static constexpr int trackedCodes = 1024;
    std::bitset<trackedCodes> m_down;
    int m_controlDown = 0;
    int m_shiftDown = 0;
    int m_modifiersDown = 0;
    std::bitset<trackedCodes> m_modifierCodesDown;
    // The last press or repeat of a modifier other than Ctrl and Shift.
    std::uint32_t m_modifierPressedAt = 0;
    // Since Ctrl last went down, no other key has been pressed.
    bool m_controlAlone = false;
    // When the lone Ctrl was released, while a Shift press may still follow.
    std::optional<std::uint32_t> m_controlReleasedAt;
    bool m_shiftHeldSinceGesture = false;
    std::optional<std::uint32_t> m_lateShiftMs;
};

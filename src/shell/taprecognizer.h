#pragma once

#include <cstdint>
#include <optional>

#include "platform/keywatcher.h"

// The Ctrl-then-Shift gesture from the lone-modifier taps that a Wayland
// compositor reports (sway's `bindsym --release`, KWin's modifier-only
// shortcuts): each tap arrives once, on its release, only when no other key
// was pressed with it, and by way of a command or a call that may reach the
// program a little out of order. So the rule is judged on the release times
// alone: the gesture is a Ctrl tap, then a Shift tap released at most
// `shiftWindowMs` after Ctrl's release. A hand lets go of Ctrl, presses
// Shift within a tenth of a second and holds it for up to another ~120 ms;
// a Shift pressed 300 ms after Ctrl (plainly a key of its own) is released
// some 400 ms after it. Each tap counts for one gesture at most.
class TapRecognizer {
public:
    static constexpr std::int64_t shiftWindowMs = 300;

    // A lone tap of `key` released at `releasedAtMs` (a monotonic clock);
    // true when it completes the gesture.
    bool take(KeyEvent::Key key, std::int64_t releasedAtMs);

private:
    std::optional<std::int64_t> m_controlAt;
    std::optional<std::int64_t> m_shiftAt;
};

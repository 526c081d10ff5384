#pragma once

// Synthesised key presses, delivered as if typed by the user.
class KeyInjector {
public:
    // The keys that paste the clipboard, by what the window takes.
    enum class Paste { ControlV, ControlShiftV, ShiftInsert };

    virtual ~KeyInjector() = default;
    // An Esc press followed by its release.
    virtual void tapEscape() = 0;
    // The modifiers down, the key pressed and released, the modifiers up, to
    // whichever window has the keyboard focus.
    virtual void tapPaste(Paste keys) = 0;
};

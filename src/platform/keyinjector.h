#pragma once

#include <cstdint>

// Synthesised key presses, delivered as if typed by the user.
class KeyInjector {
public:
    // The keys that paste the clipboard, by what the window takes.
    enum class Paste { ControlV, ControlShiftV, ShiftInsert };

    // A key as the user typed it: the system's codes of the key, as Qt's key
    // event gives them (on X11 the key code and the keysym, on Windows the
    // scan code, with the extended-key bit as 0x100, and the virtual key),
    // and the modifiers that were down with it.
    struct Keystroke {
        std::uint32_t scanCode = 0;
        std::uint32_t virtualKey = 0;
        bool shift = false;
        bool control = false;
        bool alt = false;
    };

    virtual ~KeyInjector() = default;
    // An Esc press followed by its release.
    virtual void tapEscape() = 0;
    // The modifiers down, the key pressed and released, the modifiers up, to
    // whichever window has the keyboard focus.
    virtual void tapPaste(Paste keys) = 0;
    // The key pressed and released again, to whichever window has the
    // keyboard focus, with its modifiers: those that the user no longer
    // holds are pressed around it; those still held are left alone.
    virtual void retype(const Keystroke& key) = 0;
};

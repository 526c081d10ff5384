#pragma once

// The state of the modifier keys, whichever application has the focus.
class KeyState {
public:
    enum class Key { Control, Shift };
    virtual ~KeyState() = default;
    // True when the key (left or right) is down now, or was pressed since this
    // key was last queried. Querying a key clears only that key's "pressed"
    // record.
    virtual bool reported(Key key) = 0;
    // True when some key other than Ctrl and Shift has been pressed since Ctrl
    // was last pressed: Ctrl then was part of another shortcut (Ctrl+Shift+V,
    // Ctrl+C followed by a capital letter), not a gesture of its own. A key
    // held down and repeating counts once, when it went down.
    virtual bool otherKeySinceControl() = 0;
};

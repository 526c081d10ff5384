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
};

#pragma once

// Synthesised key presses, delivered as if typed by the user.
class KeyInjector {
public:
    virtual ~KeyInjector() = default;
    // An Esc press followed by its release.
    virtual void tapEscape() = 0;
};

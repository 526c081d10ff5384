#pragma once

#include "platform/keyinjector.h"

// Key presses put into the system's input with SendInput: they go to the
// window with the keyboard focus, like keys of the real keyboard.
class Win32KeyInjector : public KeyInjector {
public:
    void tapEscape() override;
    void tapPaste(Paste keys) override;
    void retype(const Keystroke& key) override;
};

#pragma once

#include "platform/keyinjector.h"

class XConnection;

// Key presses synthesised with the XTest extension: the server handles them
// like keys of the real keyboard, delivered to the window with the focus.
class X11KeyInjector : public KeyInjector {
public:
    explicit X11KeyInjector(XConnection& x) : m_x(x) {}

    void tapEscape() override;
    void tapPaste(Paste keys) override;
    void retype(const Keystroke& key) override;

private:
    XConnection& m_x;
};

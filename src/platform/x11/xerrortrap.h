#pragma once

struct _XDisplay;

// While it lives, X protocol errors on one connection are recorded instead of
// ending the program (Xlib's default handler exits). Windows of other
// programs can vanish at any moment, so every request about them runs inside
// a trap. Errors of other connections go to the handler that was there before.
class XErrorTrap {
public:
    explicit XErrorTrap(_XDisplay* display);
    ~XErrorTrap();
    XErrorTrap(const XErrorTrap&) = delete;
    XErrorTrap& operator=(const XErrorTrap&) = delete;

    // Waits for the server to handle every request made so far and tells
    // whether any of them failed.
    bool failed();

private:
    friend struct XErrorTrapHandler;

    _XDisplay* m_display;
    XErrorTrap* m_outer;
    void* m_previousHandler;
    bool m_failed = false;
};

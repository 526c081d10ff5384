#include "x11keyinjector.h"

#include <algorithm>
#include <vector>

#include "xconnection.h"

// Xlib defines macros (None, Bool, Status...) that clash with Qt: it comes last.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

void X11KeyInjector::tapPaste(Paste keys)
{
    Display* display = m_x.display();
    std::vector<KeySym> modifiers;
    KeySym key = XK_v;
    switch (keys) {
    case Paste::ControlV:
        modifiers = {XK_Control_L};
        break;
    case Paste::ControlShiftV:
        modifiers = {XK_Control_L, XK_Shift_L};
        break;
    case Paste::ShiftInsert:
        modifiers = {XK_Shift_L};
        key = XK_Insert;
        break;
    }
    std::vector<KeyCode> codes;
    for (KeySym sym : modifiers)
        codes.push_back(XKeysymToKeycode(display, sym));
    const KeyCode keyCode = XKeysymToKeycode(display, key);
    if (keyCode == 0 || std::find(codes.begin(), codes.end(), KeyCode(0)) != codes.end())
        return;
    for (KeyCode code : codes)
        XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, keyCode, True, CurrentTime);
    XTestFakeKeyEvent(display, keyCode, False, CurrentTime);
    for (auto code = codes.rbegin(); code != codes.rend(); ++code)
        XTestFakeKeyEvent(display, *code, False, CurrentTime);
    m_x.flush();
}

void X11KeyInjector::tapEscape()
{
    const KeyCode escape = XKeysymToKeycode(m_x.display(), XK_Escape);
    if (escape == 0)
        return;
    XTestFakeKeyEvent(m_x.display(), escape, True, CurrentTime);
    XTestFakeKeyEvent(m_x.display(), escape, False, CurrentTime);
    m_x.flush();
}

#include "x11keyinjector.h"

#include <algorithm>
#include <vector>

#include <QGuiApplication>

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

void X11KeyInjector::retype(const Keystroke& key)
{
    // The key goes to the window that had the focus before the popup only
    // once the popup has let go of the keyboard: its ungrab, asked for on
    // Qt's own connection, may not even have left the program yet. A round
    // trip there sends it and waits until the server has done it.
    if (auto* qtX11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr)
        if (Display* qtDisplay = qtX11->display())
            XSync(qtDisplay, False);
    Display* display = m_x.display();
    // A key event made without the system's key code (a test's) still has
    // its keysym.
    KeyCode code = KeyCode(key.scanCode);
    if (code == 0)
        code = XKeysymToKeycode(display, KeySym(key.virtualKey));
    if (code == 0)
        return;
    // The modifiers held now, as the server sees them.
    Window root = 0, child = 0;
    int rootX = 0, rootY = 0, windowX = 0, windowY = 0;
    unsigned int held = 0;
    XQueryPointer(display, Window(m_x.root()), &root, &child, &rootX, &rootY, &windowX, &windowY, &held);
    std::vector<KeyCode> pressed;
    auto pressIfLetGo = [&](bool wanted, unsigned int mask, KeySym sym) {
        if (!wanted || (held & mask))
            return;
        const KeyCode modifier = XKeysymToKeycode(display, sym);
        if (modifier == 0)
            return;
        XTestFakeKeyEvent(display, modifier, True, CurrentTime);
        pressed.push_back(modifier);
    };
    pressIfLetGo(key.shift, ShiftMask, XK_Shift_L);
    pressIfLetGo(key.control, ControlMask, XK_Control_L);
    pressIfLetGo(key.alt, Mod1Mask, XK_Alt_L);
    // The user's finger may still be on the key. The server drops a press of
    // a key that is down on the same device (xdotool's keys and these share
    // XTest's): it is let go first, which a window takes as a stray release.
    char keys[32] = {};
    XQueryKeymap(display, keys);
    if (keys[code / 8] & (1 << (code % 8)))
        XTestFakeKeyEvent(display, code, False, CurrentTime);
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    for (auto modifier = pressed.rbegin(); modifier != pressed.rend(); ++modifier)
        XTestFakeKeyEvent(display, *modifier, False, CurrentTime);
    m_x.flush();
}

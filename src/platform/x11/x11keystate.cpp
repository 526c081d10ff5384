#include "x11keystate.h"

#include <QSocketNotifier>

#include "xconnection.h"

// Xlib defines macros (None, Bool, Status...) that clash with Qt: it comes last.
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/keysym.h>

std::unique_ptr<X11KeyState> X11KeyState::create(const QByteArray& displayName)
{
    std::unique_ptr<XConnection> x = XConnection::open(displayName);
    if (!x)
        return nullptr;
    int opcode = 0, firstEvent = 0, firstError = 0;
    if (!XQueryExtension(x->display(), "XInputExtension", &opcode, &firstEvent, &firstError))
        return nullptr;
    int major = 2, minor = 2;
    if (XIQueryVersion(x->display(), &major, &minor) != Success || major < 2 || (major == 2 && minor < 2))
        return nullptr;
    return std::unique_ptr<X11KeyState>(new X11KeyState(std::move(x), opcode));
}

X11KeyState::X11KeyState(std::unique_ptr<XConnection> connection, int xiOpcode)
    : m_x(std::move(connection))
    , m_xiOpcode(xiOpcode)
{
    Display* display = m_x->display();
    findKeyCodes();

    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(bits, XI_RawKeyPress);
    XISetMask(bits, XI_RawKeyRelease);
    XIEventMask mask;
    mask.deviceid = XIAllMasterDevices;
    mask.mask_len = sizeof bits;
    mask.mask = bits;
    XISelectEvents(display, m_x->root(), &mask, 1);
    m_x->sync();

    // Keys already held when the program starts are down now.
    char keymap[32];
    XQueryKeymap(display, keymap);
    for (int code = 0; code < 256; ++code)
        m_down[code] = (keymap[code / 8] >> (code % 8)) & 1;

    // Reading the events as they come keeps Xlib's queue short between polls.
    m_notifier = new QSocketNotifier(ConnectionNumber(display), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &X11KeyState::drainEvents);
}

X11KeyState::~X11KeyState() = default;

void X11KeyState::findKeyCodes()
{
    // Every key code that carries one of the keysyms at any level; a keyboard
    // map may bind Control_L to more than one key.
    Display* display = m_x->display();
    int minCode = 0, maxCode = 0;
    XDisplayKeycodes(display, &minCode, &maxCode);
    int perCode = 0;
    KeySym* map = XGetKeyboardMapping(display, KeyCode(minCode), maxCode - minCode + 1, &perCode);
    if (!map)
        return;
    for (int code = minCode; code <= maxCode; ++code) {
        for (int level = 0; level < perCode; ++level) {
            const KeySym sym = map[(code - minCode) * perCode + level];
            if (sym == XK_Control_L || sym == XK_Control_R) {
                if (!m_controlCodes.contains(code))
                    m_controlCodes.append(code);
            } else if (sym == XK_Shift_L || sym == XK_Shift_R) {
                if (!m_shiftCodes.contains(code))
                    m_shiftCodes.append(code);
            }
        }
    }
    XFree(map);
}

void X11KeyState::drainEvents()
{
    Display* display = m_x->display();
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        XGenericEventCookie* cookie = &event.xcookie;
        if (cookie->type != GenericEvent || cookie->extension != m_xiOpcode || !XGetEventData(display, cookie))
            continue;
        if (cookie->evtype == XI_RawKeyPress || cookie->evtype == XI_RawKeyRelease) {
            const int code = static_cast<const XIRawEvent*>(cookie->data)->detail;
            if (code >= 0 && code < 256) {
                const bool press = cookie->evtype == XI_RawKeyPress;
                // A press of a key that is already down is its auto-repeat.
                if (press && !m_down[code]) {
                    if (m_controlCodes.contains(code))
                        m_otherSinceControl = false;
                    else if (!m_shiftCodes.contains(code))
                        m_otherSinceControl = true;
                }
                m_down[code] = press;
                if (press)
                    m_pressedSinceQuery[code] = true;
            }
        }
        XFreeEventData(display, cookie);
    }
}

bool X11KeyState::reported(Key key)
{
    // After the round trip every event the server sent before it is here,
    // including those of keys pressed an instant ago.
    m_x->sync();
    drainEvents();
    bool result = false;
    for (int code : codesOf(key)) {
        result = result || m_down[code] || m_pressedSinceQuery[code];
        m_pressedSinceQuery[code] = false;
    }
    return result;
}

bool X11KeyState::otherKeySinceControl()
{
    m_x->sync();
    drainEvents();
    return m_otherSinceControl;
}

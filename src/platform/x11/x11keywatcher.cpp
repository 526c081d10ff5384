/*
 * Turns XInput2 raw events into KeyEvents for the deliver() callback. create() refuses a server
 * without XInput 2.2; the constructor then sorts the key codes into lists, selects the events on
 * the root window and ties the connection's socket to drainEvents(), which classifies each code
 * through keyOf(). anyKeyDown() stands apart from that stream and asks the server directly. Events
 * arrive only while a Qt event loop runs, since the socket notifier drives the reading.
 */
#include "x11keywatcher.h"

#include <QSocketNotifier>

#include "xconnection.h"

// Xlib defines macros (None, Bool, Status...) that clash with Qt: it comes last.
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/keysym.h>

std::unique_ptr<X11KeyWatcher> X11KeyWatcher::create(const QByteArray& displayName)
{
    std::unique_ptr<XConnection> x = XConnection::open(displayName);
    if (!x)
        return nullptr;
    int opcode = 0, firstEvent = 0, firstError = 0;
    // The opcode is assigned by the server at run time; drainEvents() needs it to tell XInput
    // events from those of other extensions.
    if (!XQueryExtension(x->display(), "XInputExtension", &opcode, &firstEvent, &firstError))
        return nullptr;
    int major = 2, minor = 2;
    // The call overwrites major and minor with what the server supports: one that answers 2.0
    // leaves minor at 0 and is refused.
    if (XIQueryVersion(x->display(), &major, &minor) != Success || major < 2 || (major == 2 && minor < 2))
        return nullptr;
    return std::unique_ptr<X11KeyWatcher>(new X11KeyWatcher(std::move(x), opcode));
}

X11KeyWatcher::X11KeyWatcher(std::unique_ptr<XConnection> connection, int xiOpcode)
    : m_x(std::move(connection))
    , m_xiOpcode(xiOpcode)
{
    Display* display = m_x->display();
    // Done once, so the lists keep the keyboard map as it was at construction.
    findKeyCodes();

    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(bits, XI_RawKeyPress);
    XISetMask(bits, XI_RawKeyRelease);
    // A click or a wheel step makes a Ctrl held meanwhile part of a shortcut.
    XISetMask(bits, XI_RawButtonPress);
    XIEventMask mask;
    // Master devices only: with XIAllDevices a key press would be reported for the physical device
    // and again for its master.
    mask.deviceid = XIAllMasterDevices;
    mask.mask_len = sizeof bits;
    mask.mask = bits;
    XISelectEvents(display, m_x->root(), &mask, 1);
    m_x->sync();

    // The events are read as they come: the socket wakes the event loop, so a
    // completed gesture is seen at once.
    m_notifier = new QSocketNotifier(ConnectionNumber(display), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &X11KeyWatcher::drainEvents);
}

X11KeyWatcher::~X11KeyWatcher() = default;

void X11KeyWatcher::findKeyCodes()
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
            // The map is flat, perCode entries for each code: with minCode 8 and perCode 4, level
            // 1 of code 37 is at (37 - 8) * 4 + 1 = 117.
            const KeySym sym = map[(code - minCode) * perCode + level];
            if (sym == XK_Control_L || sym == XK_Control_R) {
                // The same keysym often stands at several levels of one key; the code is listed
                // once.
                if (!m_controlCodes.contains(code))
                    m_controlCodes.append(code);
            } else if (sym == XK_Shift_L || sym == XK_Shift_R) {
                if (!m_shiftCodes.contains(code))
                    m_shiftCodes.append(code);
            } else if (sym == XK_Alt_L || sym == XK_Alt_R || sym == XK_Meta_L || sym == XK_Meta_R
                       || sym == XK_Super_L || sym == XK_Super_R || sym == XK_Hyper_L || sym == XK_Hyper_R
                       || sym == XK_ISO_Level3_Shift || sym == XK_Mode_switch) {
                if (!m_modifierCodes.contains(code))
                    m_modifierCodes.append(code);
            }
        }
    }
    XFree(map);
}

bool X11KeyWatcher::anyKeyDown()
{
    // One bit for each of the 256 possible key codes, so any nonzero byte means a key is down.
    char keys[32] = {};
    XQueryKeymap(m_x->display(), keys);
    for (char bits : keys)
        if (bits != 0)
            return true;
    return false;
}

KeyEvent::Key X11KeyWatcher::keyOf(int code) const
{
    // The order decides for a code found in several lists: Control wins over Shift, and Shift over
    // the other modifiers.
    if (m_controlCodes.contains(code))
        return KeyEvent::Key::Control;
    if (m_shiftCodes.contains(code))
        return KeyEvent::Key::Shift;
    if (m_modifierCodes.contains(code))
        return KeyEvent::Key::Modifier;
    return KeyEvent::Key::Other;
}

void X11KeyWatcher::drainEvents()
{
    Display* display = m_x->display();
    // Emptied completely at each wake-up: events Xlib has already moved into its own queue no
    // longer make the socket readable.
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        XGenericEventCookie* cookie = &event.xcookie;
        // XGetEventData comes last so that it fetches data only for XInput events; once it
        // succeeds, the data must be released by the XFreeEventData below.
        if (cookie->type != GenericEvent || cookie->extension != m_xiOpcode || !XGetEventData(display, cookie))
            continue;
        if (cookie->evtype == XI_RawKeyPress || cookie->evtype == XI_RawKeyRelease) {
            const auto* raw = static_cast<const XIRawEvent*>(cookie->data);
            KeyEvent key;
            key.code = raw->detail;
            key.key = keyOf(raw->detail);
            key.press = cookie->evtype == XI_RawKeyPress;
            key.timeMs = std::uint32_t(raw->time);
            deliver(key);
        } else if (cookie->evtype == XI_RawButtonPress) {
            const auto* raw = static_cast<const XIRawEvent*>(cookie->data);
            KeyEvent button;
            button.key = KeyEvent::Key::MouseButton;
            button.code = raw->detail;
            button.timeMs = std::uint32_t(raw->time);
            deliver(button);
        }
        XFreeEventData(display, cookie);
    }
}

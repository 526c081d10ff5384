#pragma once

// What the X measurement tools share: a connection to $DISPLAY with a small
// window of their own, keys pressed with XTest, the server's clock, and the
// raw key presses of the whole display with their server times.
#include <chrono>
#include <optional>
#include <thread>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/XTest.h>

class XProbe {
public:
    // False when the display or XInput is missing.
    bool open()
    {
        m_display = XOpenDisplay(nullptr);
        int event = 0, error = 0;
        if (!m_display || !XQueryExtension(m_display, "XInputExtension", &m_xiOpcode, &event, &error))
            return false;
        const Window root = DefaultRootWindow(m_display);
        m_window = XCreateSimpleWindow(m_display, root, 0, 0, 200, 100, 0, 0, 0xffffff);
        m_probeAtom = XInternAtom(m_display, "XPROBE_TIME", False);
        XSelectInput(m_display, m_window, PropertyChangeMask | KeyPressMask);
        XSelectInput(m_display, root, SubstructureNotifyMask);
        unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
        XISetMask(bits, XI_RawKeyPress);
        XIEventMask mask{XIAllMasterDevices, int(sizeof bits), bits};
        XISelectEvents(m_display, root, &mask, 1);
        XSync(m_display, False);
        return true;
    }
    ~XProbe()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }

    Display* display() const { return m_display; }
    Window window() const { return m_window; }

    static void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

    void key(KeySym sym, bool press)
    {
        XTestFakeKeyEvent(m_display, XKeysymToKeycode(m_display, sym), press, CurrentTime);
        XFlush(m_display);
    }
    void tap(KeySym sym)
    {
        key(sym, true);
        key(sym, false);
    }

    // The server's time now: the time stamp of a change of our own property.
    Time serverTime()
    {
        XChangeProperty(m_display, m_window, m_probeAtom, XA_STRING, 8, PropModeReplace, nullptr, 0);
        XEvent event;
        XWindowEvent(m_display, m_window, PropertyChangeMask, &event);
        return event.xproperty.time;
    }

    bool isOverrideRedirect(Window window)
    {
        XWindowAttributes attributes;
        return XGetWindowAttributes(m_display, window, &attributes) && attributes.override_redirect;
    }

    // Waits up to `timeoutMs` for the next event that `wanted` accepts,
    // handing the others to it too; returns the server time when it was
    // seen. The last raw press of `watchedKey` goes to *pressedAt.
    template <typename Wanted>
    std::optional<Time> waitFor(Wanted wanted, int timeoutMs, KeySym watchedKey = 0, Time* pressedAt = nullptr)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        const int watchedCode = watchedKey ? XKeysymToKeycode(m_display, watchedKey) : -1;
        while (std::chrono::steady_clock::now() < end) {
            while (XPending(m_display) > 0) {
                XEvent event;
                XNextEvent(m_display, &event);
                if (event.type == GenericEvent && event.xcookie.extension == m_xiOpcode
                    && XGetEventData(m_display, &event.xcookie)) {
                    const auto* raw = static_cast<const XIRawEvent*>(event.xcookie.data);
                    if (event.xcookie.evtype == XI_RawKeyPress && pressedAt && raw->detail == watchedCode)
                        *pressedAt = raw->time;
                    XFreeEventData(m_display, &event.xcookie);
                    continue;
                }
                if (wanted(event))
                    return serverTime();
            }
            sleepMs(1);
        }
        return std::nullopt;
    }

private:
    Display* m_display = nullptr;
    Window m_window = 0;
    Atom m_probeAtom = 0;
    int m_xiOpcode = 0;
};

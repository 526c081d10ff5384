// Measures the Ctrl-then-Shift gesture from outside, as a user's hand makes
// it: on the display in DISPLAY, where Snipperhold runs, it presses the keys
// with XTest at a given pace and times, by the X server's clock, from the
// Shift press to the mapping of the popup (a new override-redirect window).
// Each trial closes the popup with Esc. Prints every trial and, on the last
// line, how many opened and the median and worst time.
//
//   gesture_latency [trials] [ctrl-held-ms gap-ms shift-held-ms]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <thread>
#include <vector>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

Display* display = nullptr;
Window probe = 0;
Atom probeAtom = 0;
int xiOpcode = 0;

void sleepMs(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void key(KeySym sym, bool press)
{
    XTestFakeKeyEvent(display, XKeysymToKeycode(display, sym), press, CurrentTime);
    XFlush(display);
}

// The server's time now: the time stamp of a property change on our window.
Time serverTime()
{
    XChangeProperty(display, probe, probeAtom, XA_STRING, 8, PropModeReplace, nullptr, 0);
    XEvent event;
    XWindowEvent(display, probe, PropertyChangeMask, &event);
    return event.xproperty.time;
}

bool isOverrideRedirect(Window window)
{
    XWindowAttributes attributes;
    return XGetWindowAttributes(display, window, &attributes) && attributes.override_redirect;
}

// Waits up to `timeoutMs` for the next event that satisfies `wanted`,
// handling the rest; returns the server time when it was seen.
template <typename Wanted>
std::optional<Time> waitFor(Wanted wanted, int timeoutMs, Time* shiftTime)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == GenericEvent && event.xcookie.extension == xiOpcode && XGetEventData(display, &event.xcookie)) {
                const auto* raw = static_cast<const XIRawEvent*>(event.xcookie.data);
                if (event.xcookie.evtype == XI_RawKeyPress && shiftTime && raw->detail == XKeysymToKeycode(display, XK_Shift_L))
                    *shiftTime = raw->time;
                XFreeEventData(display, &event.xcookie);
                continue;
            }
            if (wanted(event))
                return serverTime();
        }
        sleepMs(1);
    }
    return std::nullopt;
}

} // namespace

int main(int argc, char** argv)
{
    const int trials = argc > 1 ? std::atoi(argv[1]) : 50;
    const int ctrlHeld = argc > 4 ? std::atoi(argv[2]) : 80;
    const int gap = argc > 4 ? std::atoi(argv[3]) : 40;
    const int shiftHeld = argc > 4 ? std::atoi(argv[4]) : 80;

    display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "gesture_latency: cannot open the display\n");
        return 2;
    }
    int event = 0, error = 0;
    if (!XQueryExtension(display, "XInputExtension", &xiOpcode, &event, &error)) {
        std::fprintf(stderr, "gesture_latency: no XInput\n");
        return 2;
    }
    const Window root = DefaultRootWindow(display);
    probe = XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0);
    probeAtom = XInternAtom(display, "GESTURE_LATENCY_PROBE", False);
    XSelectInput(display, probe, PropertyChangeMask);
    XSelectInput(display, root, SubstructureNotifyMask);
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(bits, XI_RawKeyPress);
    XIEventMask mask{XIAllMasterDevices, int(sizeof bits), bits};
    XISelectEvents(display, root, &mask, 1);
    XSync(display, False);

    std::vector<long> latencies;
    for (int trial = 1; trial <= trials; ++trial) {
        key(XK_Control_L, true);
        sleepMs(ctrlHeld);
        key(XK_Control_L, false);
        sleepMs(gap);
        Time shiftTime = 0;
        key(XK_Shift_L, true);
        Window popup = 0;
        const std::optional<Time> mapped = waitFor(
            [&popup](const XEvent& e) {
                if (e.type != MapNotify || !isOverrideRedirect(e.xmap.window))
                    return false;
                popup = e.xmap.window;
                return true;
            },
            1000, &shiftTime);
        sleepMs(std::max(0, shiftHeld - (mapped ? 0 : 1000)));
        key(XK_Shift_L, false);
        if (mapped && shiftTime) {
            const long ms = long(*mapped - shiftTime);
            latencies.push_back(ms);
            std::printf("trial %d: popup mapped %ld ms after the Shift press\n", trial, ms);
            sleepMs(150);
            key(XK_Escape, true);
            key(XK_Escape, false);
            waitFor([popup](const XEvent& e) { return e.type == UnmapNotify && e.xunmap.window == popup; }, 2000,
                    nullptr);
        } else {
            std::printf("trial %d: no popup\n", trial);
        }
        sleepMs(300);
    }

    std::printf("pace %d / %d / %d ms: opened %zu of %d", ctrlHeld, gap, shiftHeld, latencies.size(), trials);
    if (!latencies.empty()) {
        std::sort(latencies.begin(), latencies.end());
        std::printf("; Shift press to popup mapped: median %ld ms, worst %ld ms", latencies[latencies.size() / 2],
                    latencies.back());
    }
    std::printf("\n");
    XCloseDisplay(display);
    return 0;
}

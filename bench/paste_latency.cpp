// Measures 選んだら貼り付ける from outside: on the display in DISPLAY, where
// Snipperhold runs with the setting on and an entry in slot 1, this tool is
// the window the user works in. It takes the focus, makes the gesture,
// chooses slot 1 with its digit, and waits for the keys that Snipperhold
// sends; on Ctrl+V it pastes as an application does (asks for the
// clipboard's text). It times, by the X server's clock, from the digit's
// press to the text in hand, and counts the keys it got: exactly one Ctrl+V
// a trial is a paste that landed in the right window once.
//
//   paste_latency [trials]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <X11/keysym.h>

#include "xprobe.h"

int main(int argc, char** argv)
{
    const int trials = argc > 1 ? std::atoi(argv[1]) : 50;
    XProbe x;
    if (!x.open()) {
        std::fprintf(stderr, "paste_latency: cannot open the display, or it has no XInput\n");
        return 2;
    }
    Display* display = x.display();
    const Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    const Atom answer = XInternAtom(display, "PASTE_LATENCY_TEXT", False);
    const KeyCode v = XKeysymToKeycode(display, XK_v);
    XStoreName(display, x.window(), "paste latency target");
    XMapRaised(display, x.window());
    XSync(display, False);
    XProbe::sleepMs(200);

    std::vector<long> latencies;
    int landedOnce = 0;
    std::string text;
    for (int trial = 1; trial <= trials; ++trial) {
        XSetInputFocus(display, x.window(), RevertToParent, CurrentTime);
        XSync(display, False);
        XProbe::sleepMs(50);
        x.key(XK_Control_L, true);
        XProbe::sleepMs(80);
        x.key(XK_Control_L, false);
        XProbe::sleepMs(40);
        x.key(XK_Shift_L, true);
        const bool opened = x.waitFor(
                                [&x](const XEvent& e) { return e.type == MapNotify && x.isOverrideRedirect(e.xmap.window); },
                                1000)
                                .has_value();
        x.key(XK_Shift_L, false);
        if (!opened) {
            std::printf("trial %d: no popup\n", trial);
            continue;
        }
        XProbe::sleepMs(100);
        Time digitAt = 0;
        x.tap(XK_0);
        int controlV = 0;
        auto isControlV = [&](const XEvent& e) {
            if (e.type != KeyPress || e.xkey.window != x.window() || e.xkey.keycode != v || !(e.xkey.state & ControlMask))
                return false;
            ++controlV;
            return true;
        };
        if (!x.waitFor(isControlV, 2000, XK_0, &digitAt)) {
            std::printf("trial %d: no paste keys\n", trial);
            continue;
        }
        // Pasted as an application pastes: the clipboard's text, asked for.
        XConvertSelection(display, clipboard, utf8, answer, x.window(), CurrentTime);
        std::optional<Time> arrived = x.waitFor(
            [&](const XEvent& e) {
                if (e.type != SelectionNotify || e.xselection.property != answer)
                    return false;
                Atom type = 0;
                int format = 0;
                unsigned long items = 0, after = 0;
                unsigned char* data = nullptr;
                XGetWindowProperty(display, x.window(), answer, 0, 1 << 20, True, AnyPropertyType, &type, &format,
                                   &items, &after, &data);
                text.assign(data ? reinterpret_cast<const char*>(data) : "", items);
                if (data)
                    XFree(data);
                return true;
            },
            2000);
        // Any second paste would come now.
        x.waitFor(isControlV, 300);
        if (!arrived || !digitAt) {
            std::printf("trial %d: the text did not arrive\n", trial);
            continue;
        }
        const long ms = long(*arrived - digitAt);
        latencies.push_back(ms);
        if (controlV == 1)
            ++landedOnce;
        std::printf("trial %d: \"%s\" in hand %ld ms after the digit; Ctrl+V %d time(s)\n", trial, text.c_str(), ms,
                    controlV);
        XProbe::sleepMs(200);
    }
    std::printf("pasted %zu of %d, exactly once into this window %d of %d", latencies.size(), trials, landedOnce,
                trials);
    if (!latencies.empty()) {
        std::sort(latencies.begin(), latencies.end());
        std::printf("; digit to text in hand: median %ld ms, worst %ld ms", latencies[latencies.size() / 2],
                    latencies.back());
    }
    std::printf("\n");
    return 0;
}

// Measures the Ctrl-then-Shift gesture from outside, as a user's hand makes
// it: on the display in DISPLAY, where Snipperhold runs, it presses the keys
// with XTest at a given pace and times, by the X server's clock, from the
// Shift press to the mapping of the popup (a new override-redirect window).
// Each trial closes the popup with Esc. Prints every trial and, on the last
// line, how many opened and the median and worst time.
//
//   gesture_latency [trials] [ctrl-held-ms gap-ms shift-held-ms]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <X11/keysym.h>

#include "xprobe.h"

int main(int argc, char** argv)
{
    const int trials = argc > 1 ? std::atoi(argv[1]) : 50;
    const int ctrlHeld = argc > 4 ? std::atoi(argv[2]) : 80;
    const int gap = argc > 4 ? std::atoi(argv[3]) : 40;
    const int shiftHeld = argc > 4 ? std::atoi(argv[4]) : 80;

    XProbe x;
    if (!x.open()) {
        std::fprintf(stderr, "gesture_latency: cannot open the display, or it has no XInput\n");
        return 2;
    }

    std::vector<long> latencies;
    for (int trial = 1; trial <= trials; ++trial) {
        x.key(XK_Control_L, true);
        XProbe::sleepMs(ctrlHeld);
        x.key(XK_Control_L, false);
        XProbe::sleepMs(gap);
        Time shiftTime = 0;
        x.key(XK_Shift_L, true);
        Window popup = 0;
        const std::optional<Time> mapped = x.waitFor(
            [&](const XEvent& e) {
                if (e.type != MapNotify || !x.isOverrideRedirect(e.xmap.window))
                    return false;
                popup = e.xmap.window;
                return true;
            },
            1000, XK_Shift_L, &shiftTime);
        XProbe::sleepMs(std::max(0, shiftHeld - (mapped ? 0 : 1000)));
        x.key(XK_Shift_L, false);
        if (mapped && shiftTime) {
            const long ms = long(*mapped - shiftTime);
            latencies.push_back(ms);
            std::printf("trial %d: popup mapped %ld ms after the Shift press\n", trial, ms);
            XProbe::sleepMs(150);
            x.tap(XK_Escape);
            x.waitFor([popup](const XEvent& e) { return e.type == UnmapNotify && e.xunmap.window == popup; }, 2000);
        } else {
            std::printf("trial %d: no popup\n", trial);
        }
        XProbe::sleepMs(300);
    }

    std::printf("pace %d / %d / %d ms: opened %zu of %d", ctrlHeld, gap, shiftHeld, latencies.size(), trials);
    if (!latencies.empty()) {
        std::sort(latencies.begin(), latencies.end());
        std::printf("; Shift press to popup mapped: median %ld ms, worst %ld ms", latencies[latencies.size() / 2],
                    latencies.back());
    }
    std::printf("\n");
    return 0;
}

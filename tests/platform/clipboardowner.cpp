// A clipboard owner for the tests of reading the clipboard, with the
// behaviours real owners show. It takes the CLIPBOARD selection, says "owner"
// on standard output, and then, by its first argument:
//   text TEXT        answers every request at once
//   slow MS TEXT     answers each request MS milliseconds late
//   silent           never answers (a hung program)
//   incr BYTES       sends a text of BYTES bytes in INCR pieces of 64 KiB
//   incr-dies BYTES  starts such a transfer and quits after its first piece
//   secret TEXT      marks TEXT as a password manager's secret
//   burst N          takes the selection N times, 2 ms apart, with the
//                    texts "burst 0" ... "burst N-1", answering for the last
// It says "lost" when another client takes the selection, and runs until it
// is killed (incr-dies ends by itself).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

Display* display;
Window window;
Atom clipboard, targets, utf8, incr, hint;
std::string text;
std::string mode;
long delayMs = 0;
bool marksSecret = false;

constexpr size_t pieceSize = 64 * 1024;

// An INCR transfer under way.
struct Transfer {
    Window requestor = 0;
    Atom property = 0;
    size_t sent = 0;
    bool active = false;
} transfer;

std::string patternText(size_t bytes)
{
    std::string out(bytes, 'a');
    for (size_t i = 0; i < bytes; ++i)
        out[i] = char('a' + (i / 7) % 26);
    return out;
}

void say(const char* line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

void take()
{
    XSetSelectionOwner(display, clipboard, window, CurrentTime);
    XFlush(display);
}

void answer(const XSelectionRequestEvent& request)
{
    XSelectionEvent reply = {};
    reply.type = SelectionNotify;
    reply.requestor = request.requestor;
    reply.selection = request.selection;
    reply.target = request.target;
    reply.time = request.time;
    reply.property = request.property ? request.property : request.target;
    if (request.target == targets) {
        Atom offered[3] = {targets, utf8, hint};
        XChangeProperty(display, request.requestor, reply.property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(offered), marksSecret ? 3 : 2);
    } else if (request.target == hint && marksSecret) {
        XChangeProperty(display, request.requestor, reply.property, XA_STRING, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>("secret"), 6);
    } else if (request.target == utf8) {
        if (text.size() > pieceSize && (mode == "incr" || mode == "incr-dies")) {
            long size = long(text.size());
            XSelectInput(display, request.requestor, PropertyChangeMask);
            XChangeProperty(display, request.requestor, reply.property, incr, 32, PropModeReplace,
                            reinterpret_cast<unsigned char*>(&size), 1);
            transfer = {request.requestor, reply.property, 0, true};
        } else {
            XChangeProperty(display, request.requestor, reply.property, utf8, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(text.data()), int(text.size()));
        }
    } else {
        reply.property = 0;
    }
    XSendEvent(display, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
    XFlush(display);
}

void sendPiece()
{
    const size_t length = std::min(pieceSize, text.size() - std::min(text.size(), transfer.sent));
    XChangeProperty(display, transfer.requestor, transfer.property, utf8, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(text.data() + transfer.sent), int(length));
    XFlush(display);
    transfer.sent += length;
    if (length == 0)
        transfer.active = false;
    if (mode == "incr-dies" && transfer.sent > 0) {
        say("dying");
        std::exit(0);
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    mode = argv[1];
    display = XOpenDisplay(nullptr);
    if (!display)
        return 1;
    window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    clipboard = XInternAtom(display, "CLIPBOARD", False);
    targets = XInternAtom(display, "TARGETS", False);
    utf8 = XInternAtom(display, "UTF8_STRING", False);
    incr = XInternAtom(display, "INCR", False);
    hint = XInternAtom(display, "x-kde-passwordManagerHint", False);

    if (mode == "text" && argc > 2) {
        text = argv[2];
    } else if (mode == "slow" && argc > 3) {
        delayMs = std::atol(argv[2]);
        text = argv[3];
    } else if (mode == "silent") {
    } else if ((mode == "incr" || mode == "incr-dies") && argc > 2) {
        text = patternText(size_t(std::atol(argv[2])));
    } else if (mode == "secret" && argc > 2) {
        text = argv[2];
        marksSecret = true;
    } else if (mode == "burst" && argc > 2) {
        const int times = std::atoi(argv[2]);
        for (int i = 0; i < times; ++i) {
            text = "burst " + std::to_string(i);
            take();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            // Answer whatever came meanwhile, with the text of now.
            while (XPending(display) > 0) {
                XEvent event;
                XNextEvent(display, &event);
                if (event.type == SelectionRequest)
                    answer(event.xselectionrequest);
            }
        }
    } else {
        return 2;
    }
    take();
    if (XGetSelectionOwner(display, clipboard) != window)
        return 1;
    say("owner");
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == SelectionRequest) {
            if (mode == "silent")
                continue;
            if (delayMs > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
            answer(event.xselectionrequest);
        } else if (event.type == PropertyNotify && transfer.active && event.xproperty.window == transfer.requestor
                   && event.xproperty.atom == transfer.property && event.xproperty.state == PropertyDelete) {
            sendPiece();
        } else if (event.type == SelectionClear) {
            say("lost");
        }
    }
}

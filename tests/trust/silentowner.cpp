/* A clipboard owner that never answers: it takes the CLIPBOARD selection and
 * ignores every request for it. It reports on standard output, one line each:
 * "owner" once it holds the selection, "request <target>" for every request
 * that reaches it, and "lost" when another client takes the selection. It
 * runs until it is killed. */
#include <cstdio>
#include <X11/Xlib.h>

int main(void)
{
    Display* display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "silentowner: cannot open the display\n");
        return 1;
    }
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    const Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
    XSetSelectionOwner(display, clipboard, window, CurrentTime);
    if (XGetSelectionOwner(display, clipboard) != window) {
        fprintf(stderr, "silentowner: the selection was not taken\n");
        return 1;
    }
    printf("owner\n");
    fflush(stdout);
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == SelectionRequest) {
            char* name = XGetAtomName(display, event.xselectionrequest.target);
            printf("request %s\n", name ? name : "?");
            fflush(stdout);
            if (name)
                XFree(name);
        } else if (event.type == SelectionClear) {
            printf("lost\n");
            fflush(stdout);
        }
    }
}

// Apart from the rest: Xlib's header defines macros that clash with ordinary names.
#include "platform/a11y/x_bus.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdlib>

namespace a11y {

bool DisplayNamesAccessibilityBus() {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) return false;
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) return false;
    bool named = false;
    const Atom property = XInternAtom(dpy, "AT_SPI_BUS", True);
    if (property != None) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(dpy, DefaultRootWindow(dpy), property, 0, 1024, False, XA_STRING, &type, &format,
                               &count, &after, &data) == Success &&
            data) {
            named = type == XA_STRING && count > 0;
            XFree(data);
        }
    }
    XCloseDisplay(dpy);
    return named;
}

}  // namespace a11y

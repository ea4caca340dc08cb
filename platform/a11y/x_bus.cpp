// Apart from the rest: Xlib's header defines macros that clash with ordinary names.
#include "platform/a11y/x_bus.h"
// Before Xlib's header, whose macros would rename what it declares.
#include "platform/window/observer.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdlib>
#include <optional>

namespace a11y {

namespace {

// The display the bridge asks, named as it names it: AT_SPI_DISPLAY, else
// DISPLAY without its screen number; none where WAYLAND_DISPLAY is set, as
// the bridge then asks the session bus instead.
std::optional<std::string> BridgeDisplay() {
    const char* display = std::getenv("DISPLAY");
    if (!display || std::getenv("WAYLAND_DISPLAY")) return std::nullopt;
    if (const char* named = std::getenv("AT_SPI_DISPLAY")) return std::string(named);
    if (!*display) return std::nullopt;
    std::string name = display;
    const std::size_t colon = name.rfind(':'), dot = name.rfind('.');
    if (colon != std::string::npos && dot != std::string::npos && dot > colon) name.erase(dot);
    return name;
}

// Through a connection opened for the asking, to a display the program
// does not show its windows on.
std::string ReadFrom(const std::string& name) {
    Display* dpy = XOpenDisplay(name.c_str());
    if (!dpy) return {};
    std::string address;
    const Atom property = XInternAtom(dpy, "AT_SPI_BUS", True);
    if (property != None) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(dpy, DefaultRootWindow(dpy), property, 0, 1024, False, XA_STRING, &type, &format,
                               &count, &after, &data) == Success &&
            data) {
            // Every byte, an embedded NUL too: the caller judges the whole.
            if (type == XA_STRING && format == 8) address.assign(reinterpret_cast<const char*>(data), count);
            XFree(data);
        }
    }
    XCloseDisplay(dpy);
    return address;
}

}  // namespace

std::string DisplayAccessibilityBusAddress() {
    const std::optional<std::string> name = BridgeDisplay();
    if (!name) return {};
    // The display the windows are on is asked through the host's connection.
    if (!std::getenv("AT_SPI_DISPLAY"))
        if (std::optional<std::string> address = win::DisplayRootText("AT_SPI_BUS")) return *address;
    return ReadFrom(*name);
}

}  // namespace a11y

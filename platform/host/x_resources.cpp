// Kept apart from the SDL host: Xlib's header defines macros (None, Bool,
// Status...) that clash with ordinary names.
#include "platform/host/x_resources.h"

#include <X11/Xlib.h>

#include <cstdlib>

namespace host {

std::string DesktopXResources() {
    if (!std::getenv("DISPLAY")) return {};
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) return {};
    const char* text = XResourceManagerString(dpy);
    std::string resources = text ? text : "";
    XCloseDisplay(dpy);
    return resources;
}

}  // namespace host

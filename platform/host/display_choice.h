// Which display host a session gets. X11 first wherever an X server is
// named (XWayland included): there every desktop behaviour is proven.
// Wayland natively when only a Wayland display is named; QUORVANE_HOST
// (or SDL_VIDEODRIVER, which people already use to pick) chooses either.
#pragma once

#include <cstdlib>
#include <cstring>

namespace host {

enum class DisplayKind { X11, Wayland };

// Set and not empty: an empty DISPLAY names no server.
inline bool Named(const char* value) { return value && *value; }

inline DisplayKind ChooseDisplay(const char* quorvaneHost, const char* sdlVideoDriver, const char* display,
                                 const char* waylandDisplay) {
    if (Named(quorvaneHost)) {
        if (std::strcmp(quorvaneHost, "wayland") == 0) return DisplayKind::Wayland;
        if (std::strcmp(quorvaneHost, "x11") == 0) return DisplayKind::X11;
    }
    if (Named(sdlVideoDriver)) {
        if (std::strncmp(sdlVideoDriver, "wayland", 7) == 0) return DisplayKind::Wayland;
        if (std::strncmp(sdlVideoDriver, "x11", 3) == 0) return DisplayKind::X11;
    }
    return !Named(display) && Named(waylandDisplay) ? DisplayKind::Wayland : DisplayKind::X11;
}

inline DisplayKind ChooseDisplay() {
    return ChooseDisplay(std::getenv("QUORVANE_HOST"), std::getenv("SDL_VIDEODRIVER"), std::getenv("DISPLAY"),
                         std::getenv("WAYLAND_DISPLAY"));
}

}  // namespace host

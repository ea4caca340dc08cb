// Apart from the SDL host: SDL_syswm.h brings Xlib's macros (None, Bool...).
#include "platform/host/x_connection.h"

#include <SDL.h>
#include <SDL_syswm.h>

namespace host {

int XConnectionFd(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return -1;
    return ConnectionNumber(info.info.x11.display);
}

}  // namespace host

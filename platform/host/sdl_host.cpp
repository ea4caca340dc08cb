// The SDL2 host: borderless top-level windows whose frame the window layer
// draws, a hit-test callback so the drawn caption drags the window, pixels
// pushed through the window surface (no renderer), input translated to the
// layer's events.
//
// HiDPI: the layer always works in 96-DPI pixels. With an interface scale k
// above 1 every window is k times its size on screen, each of its pixels
// shown as a k x k block, and every position the host reports (pointer,
// window moves, screen and work area) is divided by k, so every look and
// every pixel rule stays exactly as at 96 DPI.
//
// Among other programs: dialogs are transient for their owners, typed as
// dialogs and modal; an open menu holds a pointer grab so a press anywhere
// closes it; the focus leaving for another program is reported once, not
// while it moves between our own windows; a size the window manager imposes
// is given back; a window destroyed by another client is reported and then
// left alone.
#include <SDL.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/host.h"
#include "platform/host/quiet_start.h"
#include "platform/host/scale.h"
#include "platform/host/sdl_host.h"
#include "platform/host/session_bus.h"

namespace host {
namespace {

const char* Named(const char* variable) {
    const char* v = std::getenv(variable);
    return v && *v ? v : nullptr;
}

// A Wayland display is a socket, named absolutely or in XDG_RUNTIME_DIR;
// looking first keeps libwayland's own complaints off standard error.
bool WaylandSocketExists(const char* name) {
    std::string path = name;
    if (path.front() != '/') {
        const char* runtime = Named("XDG_RUNTIME_DIR");
        if (!runtime) return false;
        path = std::string(runtime) + "/" + path;
    }
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

// Only the video drivers that show a window to a person: SDL would fall
// back to its offscreen one and run on with nothing on any screen. X11
// first, as SDL orders them, unless SDL_VIDEODRIVER asks for Wayland.
bool OpenVideo(std::string* why) {
    const char* asked = Named("SDL_VIDEODRIVER");
    const bool waylandFirst = asked && std::strncmp(asked, "wayland", 7) == 0;
    struct Candidate {
        const char* driver;
        const char* display;
        const char* kind;
    };
    std::vector<Candidate> candidates;
    if (const char* d = Named("DISPLAY")) candidates.push_back({"x11", d, "X display"});
    if (const char* d = Named("WAYLAND_DISPLAY")) {
        const Candidate wayland{"wayland", d, "Wayland display"};
        candidates.insert(waylandFirst ? candidates.begin() : candidates.end(), wayland);
    }
    std::string failed;
    for (const Candidate& c : candidates) {
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, c.driver, SDL_HINT_OVERRIDE);
        const bool reachable = std::strcmp(c.driver, "wayland") != 0 || WaylandSocketExists(c.display);
        if (reachable && SDL_Init(SDL_INIT_VIDEO) == 0) return true;
        failed += std::string(failed.empty() ? "cannot open the " : " nor the ") + c.kind + " \"" + c.display + "\"";
        if (reachable && *SDL_GetError()) failed += std::string(" (") + SDL_GetError() + ")";
    }
    *why = failed;
    return false;
}

// Why no display is named. A variable set to nothing is told apart from one
// not set at all: the person then knows which setting to look at.
std::string NoDisplayNamed() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const std::string prefix = "no display to show windows on: ";
    if (!x && !wayland) return prefix + "neither DISPLAY nor WAYLAND_DISPLAY is set";
    auto state = [](const char* name, const char* value) {
        return std::string(name) + (value ? " is set but empty" : " is not set");
    };
    return prefix + state("DISPLAY", x) + ", " + state("WAYLAND_DISPLAY", wayland);
}

}  // namespace

std::unique_ptr<Host> CreateSdlHost(std::string* why) {
    if (!Named("DISPLAY") && !Named("WAYLAND_DISPLAY")) {
        *why = NoDisplayNamed();
        return nullptr;
    }
    // Software surfaces straight to X: going through OpenGL costs a slow first frame.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // SIGINT and SIGTERM end the program as usual instead of becoming events.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    setenv("SDL_VIDEO_X11_WMCLASS", "quorvane", 0);
    KeepDBusFromAutolaunching();

    // No X input method at start-up (see quiet_start.h); the environment is
    // as it was once the host is made. A dialog does not hold off the
    // screensaver.
    const QuietStart quietStart;
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");

    if (Named("DISPLAY")) x11::Desktop::InstallErrorHandlers();
    if (!OpenVideo(why)) return nullptr;
    // Native events: another client destroying a window, the window manager
    // imposing a size state, and the pointer while a menu holds it.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    SDL_StartTextInput();
    return std::make_unique<sdl::SdlHost>();
}

namespace sdl {

// GDK_SCALE decides alone when it names a scale; only otherwise is the
// desktop's DPI read from its X resources.
SdlHost::SdlHost() {
    m_x11.Attach();
    m_scale = GdkScale(std::getenv("GDK_SCALE"));
    if (!m_scale) m_scale = InterfaceScale(nullptr, m_x11.Resources().c_str());
}

}  // namespace sdl

}  // namespace host

// libdbus, which SDL opens for the desktop session, keeps one allocation
// for the life of the process that no call releases; tell the leak checker
// of sanitizer builds it is not ours.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
#endif

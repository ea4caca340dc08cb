// What the SDL host asks of an X11 desktop directly, where SDL 2 has no call
// for it: the type and state a window manager needs to keep a dialog above
// its owner, the functions a fixed-size window offers, a pointer grab while a
// menu is open, leaving a fullscreen or maximised state the window manager
// imposed, the native events SDL does not report (a window destroyed by
// another client, where a button went down outside our windows), and how the
// process meets X errors and a display that goes away.
//
// Every call is a no-op (or reports nothing) when SDL does not run on X11.
// Kept apart from the SDL host: Xlib's header defines macros (None, Bool,
// Status...) that clash with ordinary names.
#pragma once

#include <string>

struct SDL_Window;
union SDL_Event;

namespace host::x11 {

using XId = unsigned long;

// The X window behind an SDL window; 0 when SDL does not run on X11.
XId WindowOf(SDL_Window* w);

// Before the first map: typed as a dialog, and modal for the window it is
// transient for (SDL_SetWindowModalFor sets only WM_TRANSIENT_FOR).
void MarkDialog(SDL_Window* w, bool modal);
// Motif hints of a fixed-size window: move and close, minimise where asked,
// never resize, maximise or fullscreen; no decorations of the manager's own.
void OfferFixedSize(SDL_Window* w, bool minimize);

// An active pointer grab on the root window of `w`'s display: every pointer
// event, over our windows or anywhere else, comes to the root window, where
// SDL sees only the native event (Native::Kind::Grabbed) and so can neither
// misplace it nor take the grab back on an enter event. False when the
// server refused it (another client holds a grab).
bool GrabPointer(SDL_Window* w);
void UngrabPointer(SDL_Window* w);

// Tells the window manager that the move SDL asked for when the caption was
// pressed is off: the button came up before the manager took the pointer, so
// it would never see the release and the window would follow the pointer
// until the next click (a press and release in one go, as a tap on a
// touchpad gives).
void CancelMove(SDL_Window* w);

// Whether a window manager runs that moves a window on request
// (_NET_WM_MOVERESIZE, as SDL asks when the caption is pressed). Without
// one such a request moves nothing, and the host moves the window itself.
// True when not on X11: there the compositor moves windows.
bool WindowManagerMoves(SDL_Window* w);

// Asks for ConfigureNotify on the root window of `w`'s display, which is
// how the X server tells that the screen changed size (RandR), reported as
// Native::Kind::ScreenResized. Nothing when not on X11.
void WatchScreenSize(SDL_Window* w);

// Asks the window manager to take off fullscreen and maximised states.
// False when not on X11.
bool DropSizeStates(SDL_Window* w);

// What an SDL_SYSWMEVENT carries that SDL's own events do not.
struct Native {
    // Grabbed: a pointer event that the grab brought to the root window.
    // SizeState: the window manager put the window in a fullscreen or
    // maximised state, whether or not it changed the size.
    // Released: a button came up over one of our windows.
    // Motion: a core motion event on one of our windows, as SDL's pointer
    // capture brings them while a button is held; `button` is 1 while the
    // left button is down.
    // ScreenResized: the root window, and so the screen, has a new size.
    // PointerAway: while the pointer is grabbed, it went onto a surface the
    // X server does not show: under XWayland, the compositor's own desktop
    // or a native Wayland window. The X server then says the pointer is on
    // the root window, at a place where a window of its own lies; a click
    // there will never reach the grab. Passing from one of our windows to
    // another, the pointer leaves one surface before it enters the next:
    // PointerBack follows at once, the pointer going from the root window
    // onto a window again.
    // Key: a key press or release, with what SDL's key event leaves out.
    enum class Kind { Other, Grabbed, Destroyed, SizeState, Released, ScreenResized, PointerAway, PointerBack, Motion,
                      Key } kind = Kind::Other;
    XId window = 0;            // Destroyed, SizeState, Released: the window
    // Where the pointer is, screen pixels: Grabbed, and `located` for a
    // press, release, crossing or core motion on a window of ours (SDL's
    // own position can be stale).
    int rootX = 0, rootY = 0;
    bool located = false;
    int width = 0, height = 0;  // ScreenResized: the screen's new size, screen pixels
    int button = 0;            // presses and releases: X button number
    bool press = false, release = false;  // Grabbed: neither for a motion; Key: which
    unsigned keycode = 0, keysym = 0;     // Key: the server's code, the symbol with the modifiers applied
    unsigned state = 0, time = 0;         // Key: modifier mask before the key, server time
    std::string text;                     // Key: what it types (Latin-1 as Xlib gives it)
};
Native Read(const SDL_Event& e);

// A window of ours. Requests naming it can fail once it is gone (another
// client destroyed it, or SDL still wakes its event wait through a window we
// destroyed): those errors are expected and pass silently.
void Track(XId window);

// Other protocol errors are reported and survived. A lost connection to the
// display ends the process at once with one line and status 1, running no
// exit handlers (nothing may touch the dead connection or store settings).
// Install before SDL opens the display: SDL chains to the handler it finds
// and puts it back when it closes the display, where late errors still come.
void InstallErrorHandlers();

}  // namespace host::x11

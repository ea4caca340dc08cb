// What the SDL host asks of an X11 desktop directly, where SDL 2 has no call
// for it: the desktop's X resources (its DPI), the type and state a window
// manager needs to keep a dialog above its owner, the functions a fixed-size
// window offers, a pointer grab while a menu is open, leaving a fullscreen or
// maximised state the window manager imposed, the native events SDL does not
// report (a window destroyed by another client, where a button went down
// outside our windows), the clipboard's large texts, a text property of the
// root window, and how the process meets X errors and a display that goes
// away.
//
// One object, owned by the host. Requests go through SDL's own display
// connection, looked up once: the events they ask for (the grab's, the
// root window's) must come to the stream SDL reads. The atoms are interned
// once, when that connection is taken. Reading the clipboard needs an event
// stream SDL does not read: that is the one connection of our own, opened
// at the first read and kept.
//
// Without Xlib (or when SDL does not run on X11) the object is never
// attached and every call is a no-op or reports nothing. Kept apart from the
// SDL host: Xlib's header defines macros (None, Bool, Status...) that clash
// with ordinary names.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/host/x_clipboard.h"
#include "platform/types/no_copy.h"

struct SDL_Window;
union SDL_Event;
struct _XDisplay;  // Xlib's Display

namespace host::x11 {

using XId = unsigned long;
struct Atoms;  // the names the desktop asks about, interned once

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

class Desktop : NoCopy {
public:
    Desktop();
    ~Desktop();

    // Other protocol errors than those on our own windows are reported and
    // survived. A lost connection to the display ends the process at once
    // with one line and status 1, running no exit handlers (nothing may
    // touch the dead connection or store settings). Install before SDL opens
    // the display: SDL chains to the handler it finds and puts it back when
    // it closes the display, where late errors still come.
    static void InstallErrorHandlers();

    // Takes the display connection SDL opened, when it runs on X11: SDL
    // hands it out only through a window, so a hidden one is made for the
    // asking and destroyed at once. Call once, after SDL_Init.
    void Attach();
    bool Attached() const { return m_display != nullptr; }

    // The desktop's X resources (the RESOURCE_MANAGER property, where
    // Xft.dpi lives) as the connection found them; empty when there are none.
    std::string Resources() const;
    // The connection's file descriptor, for a loop that waits on it; -1
    // when not attached.
    int ConnectionFd() const;

    // The X window behind an SDL window, from then on named by it; 0 when
    // not attached. Requests naming it can fail once it is gone (another
    // client destroyed it, or SDL still wakes its event wait through a
    // window we destroyed): those errors are expected and pass silently.
    XId Track(SDL_Window* w);

    // Before the first map: typed as a dialog, and modal for the window it
    // is transient for (SDL_SetWindowModalFor sets only WM_TRANSIENT_FOR).
    void MarkDialog(XId w, bool modal);
    // Motif hints of a fixed-size window: move and close, minimise where
    // asked, never resize, maximise or fullscreen; no decorations of the
    // manager's own.
    void OfferFixedSize(XId w, bool minimize);

    // An active pointer grab on the root window: every pointer event, over
    // our windows or anywhere else, comes to the root window, where SDL sees
    // only the native event (Native::Kind::Grabbed) and so can neither
    // misplace it nor take the grab back on an enter event. False when the
    // server refused it (another client holds a grab).
    bool GrabPointer();
    void UngrabPointer();

    // Tells the window manager that the move SDL asked for when the caption
    // was pressed is off: the button came up before the manager took the
    // pointer, so it would never see the release and the window would follow
    // the pointer until the next click (a press and release in one go, as a
    // tap on a touchpad gives).
    void CancelMove(XId w);

    // Whether a window manager runs that moves a window on request
    // (_NET_WM_MOVERESIZE, as SDL asks when the caption is pressed). Without
    // one such a request moves nothing, and the host moves the window
    // itself. True when not attached: there the compositor moves windows.
    bool WindowManagerMoves();

    // Asks for ConfigureNotify on the root window, which is how the X server
    // tells that the screen changed size (RandR), reported as
    // Native::Kind::ScreenResized.
    void WatchScreenSize();

    // Asks the window manager to take off fullscreen and maximised states.
    // False when not attached.
    bool DropSizeStates(XId w);

    // What an SDL_SYSWMEVENT from the X server says.
    Native Read(const SDL_Event& e) const;

    // The CLIPBOARD selection's text, as ReadXClipboard reads it, through
    // our own connection. NoDisplay when not attached.
    ClipboardRead ReadClipboard(std::size_t maxBytes, const std::function<void()>& whileWaiting);

    // A STRING property of the first screen's root window, every byte of it
    // (an embedded NUL too); empty when it is not set. Nothing when not
    // attached.
    std::optional<std::string> RootText(const char* property);

private:
    _XDisplay* m_display = nullptr;  // SDL's; it closes it
    std::unique_ptr<Atoms> m_atoms;
    std::unique_ptr<XClipboard> m_clipboard;  // our own connection, from the first read on
};

}  // namespace host::x11

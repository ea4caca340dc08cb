// The bridge between the windowing service and whatever shows its windows:
// an SDL2 host for a real display (and, for tests, an in-memory one). The
// window layer owns every pixel (each top-level window has a backing bitmap
// with its frame drawn by the layer); a host only shows surfaces, moves
// them, and reports input in screen coordinates.
#pragma once

#include <cstdint>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "platform/types/wintypes.h"

namespace host {

using SurfaceId = std::uint32_t;  // 0 = none

enum class SurfaceKind {
    Main,    // the application's main window: the only one in the task bar
    Dialog,  // other dialogs
    Popup,   // message boxes
    Menu,    // popup menus
};

struct SurfaceDesc {
    int x = 0, y = 0, width = 1, height = 1;  // screen position and size of the whole window
    SurfaceKind kind = SurfaceKind::Dialog;
    std::string title;
    // Dialogs and message boxes: the owner's surface (0: none), which a
    // window manager keeps them above, and whether they are modal for it.
    SurfaceId owner = 0;
    bool modal = false;
};

enum class EventType {
    None,
    MouseMove,
    MouseDown,
    MouseUp,
    MouseWheel,
    KeyDown,
    KeyUp,
    Text,          // UTF-8 text from the keyboard (text input)
    CloseRequest,  // the window manager asks to close `surface`
    FocusGained,   // `surface` became the window manager's focus window
    FocusLost,     // the keyboard focus left `surface` for another program (not for a surface of ours)
    Destroyed,     // another client destroyed `surface`'s window; it shows nothing any more
    Moved,         // the user dragged `surface` to x, y (screen)
    Exposed,       // `surface` needs its pixels again
    Minimized,     // the window manager shows `surface` as its icon only
    Restored,      // `surface` is shown whole again
    ScreenChanged,  // the screen changed size: ScreenSize and WorkArea tell the new ones
    PointerAway,    // while a menu is open, the pointer went where no press reaches us (a desktop
                    // the compositor draws, under XWayland): the menu cannot see a click there
    Quit,          // the session ends
};

enum class MouseButton { Left, Right, Middle };

// Modifier and button bits.
constexpr unsigned kModShift = 1, kModCtrl = 2, kModAlt = 4;
constexpr unsigned kButtonLeft = 1, kButtonRight = 2, kButtonMiddle = 4;

struct Event {
    EventType type = EventType::None;
    SurfaceId surface = 0;  // pointer events: the surface the host saw it on, or 0 to let the layer pick
    int x = 0, y = 0;       // pointer position, screen coordinates; Moved: new position
    MouseButton button = MouseButton::Left;
    unsigned buttons = 0;   // buttons held after the event
    unsigned mods = 0;      // modifiers held
    int vk = 0;             // key events: virtual key code
    bool repeat = false;    // KeyDown: the key's autorepeat
    bool replayed = false;  // KeyDown: a key held while the focus came in, reported again, not pressed now
    // Key events as the display gave them, for screen readers (0 where unknown):
    // its key code, the symbol with the modifiers applied, the modifier mask
    // before the key and its time stamp; `text` holds what the key types.
    unsigned keycode = 0, keysym = 0, keyState = 0, keyTime = 0;
    int wheel = 0;          // wheel steps, positive away from the user
    std::string text;       // Text events; key events: what the key types
};

class Host {
public:
    virtual ~Host() = default;

    virtual SurfaceId CreateSurface(const SurfaceDesc& desc) = 0;
    virtual void DestroySurface(SurfaceId id) = 0;
    virtual void SetBounds(SurfaceId id, int x, int y, int width, int height) = 0;
    virtual void Show(SurfaceId id, bool show, bool activate) = 0;
    virtual void Raise(SurfaceId id) = 0;
    virtual void Minimize(SurfaceId id) = 0;
    virtual void SetTitle(SurfaceId id, const std::string& title) = 0;
    // 0x00RRGGBB pixels, rows top-down, fully opaque.
    virtual void SetIcon(SurfaceId id, int width, int height, const std::uint32_t* pixels) = 0;
    // The caption area (window coordinates) that drags the window, minus up
    // to two rectangles (icon and close box) that stay ordinary input.
    virtual void SetDragArea(SurfaceId id, const RECT& caption, const RECT& except1,
                             const RECT& except2) = 0;
    // Shows the `dirty` part (window coordinates) of the window's pixels;
    // `pitch` is in pixels.
    virtual void Present(SurfaceId id, const std::uint32_t* pixels, int width, int height, int pitch,
                         const RECT& dirty) = 0;

    virtual bool PollEvent(Event* ev) = 0;
    // Waits up to timeoutMs (-1: forever) for an event; false when none came.
    virtual bool WaitEvent(Event* ev, int timeoutMs) = 0;
    // Whether events have arrived that PollEvent has not handed out yet.
    virtual bool HasPendingEvents() const = 0;
    // Whether WaitEvent can block until input comes. A host whose input is
    // all queued in advance has nothing to wait for: a loop that would wait
    // there for a person's keys must not start.
    virtual bool CanWaitForInput() const { return true; }

    virtual bool SetClipboardText(const std::string& text) = 0;
    // The clipboard's text, at most `maxBytes` of it (possibly cut inside a
    // character); empty when it holds no text or cannot be read.
    virtual std::optional<std::string> GetClipboardText(std::size_t maxBytes) = 0;
    virtual RECT WorkArea() = 0;
    virtual SIZE ScreenSize() = 0;
    virtual std::uint32_t Ticks() = 0;

    // Screen pixels per layer pixel (the interface scale).
    virtual int Scale() const { return 1; }
    // The display connection's file descriptor, once a window exists, for a
    // loop that waits on it together with other sources; -1 when there is none.
    virtual int DisplayFd() { return -1; }
    // A text (STRING) property of the first screen's root window on the X
    // display, every byte of it; empty when it is not set. Nothing when the
    // host shows its windows on no X display.
    virtual std::optional<std::string> RootWindowText(const char* property) { return std::nullopt; }
};

// The SDL2 host on a display a person sees (X11 or Wayland); null when none
// can be opened, with `why` naming the display that failed.
std::unique_ptr<Host> CreateSdlHost(std::string* why);

// Our own host on a Wayland compositor; null with `why` (one line) when the
// display cannot be opened or the compositor lacks what the program needs.
std::unique_ptr<Host> CreateWaylandHost(std::string* why);

}  // namespace host

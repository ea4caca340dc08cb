// The SDL2 host's class, shared by its two halves: the surfaces it shows
// (sdl_surfaces.cpp) and the events it translates (sdl_events.cpp). Only
// those files and sdl_host.cpp, which opens the display, include this.
#pragma once

#include <SDL.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/host/host.h"
#include "platform/host/x_desktop.h"

namespace host {

namespace sdl {

struct Surface {
    SDL_Window* window = nullptr;
    x11::XId xid = 0;
    SurfaceKind kind = SurfaceKind::Dialog;
    RECT caption{}, except1{}, except2{};  // 96-DPI window coordinates
    int x = 0, y = 0;                      // 96-DPI screen position, as last set or reported
    int width = 0, height = 0;             // 96-DPI size
    int scale = 1;
    const bool* menuOpen = nullptr;  // the host's: while a menu is open no caption drags
    x11::Desktop* desktop = nullptr;  // the host's
    bool resized = false;  // the window manager gave it another size, which we are taking back
    bool gone = false;     // destroyed by another client: no more requests on it

    // Whether x, y (96-DPI window coordinates) is on the part of the
    // caption that drags the window.
    bool OnDragArea(int x, int y) const;
};

// Screen pixels to 96-DPI pixels, rounding down (also left of and above 0).
inline int Unscale(int v, int k) { return v >= 0 ? v / k : -((-v + k - 1) / k); }

class SdlHost final : public Host {
public:
    // Once SDL has opened the display; the interface scale is read then.
    SdlHost();
    ~SdlHost() override;
    SurfaceId CreateSurface(const SurfaceDesc& d) override;
    void DestroySurface(SurfaceId id) override;
    void SetBounds(SurfaceId id, int x, int y, int w, int h) override;
    void Show(SurfaceId id, bool show, bool activate) override;
    void Raise(SurfaceId id) override;
    void Minimize(SurfaceId id) override;
    void SetTitle(SurfaceId id, const std::string& t) override;
    void SetIcon(SurfaceId id, int w, int h, const std::uint32_t* px) override;
    void SetDragArea(SurfaceId id, const RECT& caption, const RECT& e1, const RECT& e2) override;
    void Present(SurfaceId id, const std::uint32_t* px, int w, int h, int pitch, const RECT& dirty) override;
    bool PollEvent(Event* ev) override;
    bool WaitEvent(Event* ev, int timeoutMs) override;
    bool HasPendingEvents() const override { return m_awaySince || SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT); }
    bool SetClipboardText(const std::string& t) override { return SDL_SetClipboardText(t.c_str()) == 0; }
    std::optional<std::string> GetClipboardText(std::size_t maxBytes) override;
    RECT WorkArea() override;
    SIZE ScreenSize() override;
    std::uint32_t Ticks() override { return SDL_GetTicks(); }
    int Scale() const override { return m_scale; }
    int DisplayFd() override;
    std::optional<std::string> RootWindowText(const char* property) override { return m_x11.RootText(property); }

private:
    // Raises the window and gives it the keyboard: without a window manager
    // nobody else would, e.g. when a menu or a message box goes away.
    static void Focus(Surface* s);

    // The dirty rectangle (96-DPI, already clipped) enlarged into the window
    // surface: straight into it when it holds 32-bit pixels like ours,
    // through one conversion otherwise.
    void PresentEnlarged(Surface* s, SDL_Surface* ws, const std::uint32_t* px, int pitch, int x0, int y0, int x1,
                         int y1);
    Surface* Find(SurfaceId id);

    // A surface whose window still exists: requests on a destroyed one
    // would only bring X errors (or wait for events that never come).
    Surface* Live(SurfaceId id);
    void ReleaseMenuGrab();

    // An open menu holds the pointer, but only once no button is held: the
    // release of the press that opened it belongs to SDL's own capture. SDL
    // lets go of every grab whenever a window of ours gains or loses the
    // focus or the pointer enters one (an enter from before the grab still
    // comes after it); the menu takes it again. Its own grab sends no enter
    // to our windows, so this settles.
    void RegrabForMenu();

    // The focus leaving one of our windows for another of ours comes as a
    // loss and a gain in the same batch; only a loss with no gain queued
    // behind it means another program has the focus.
    bool FocusStaysWithUs();

    // Only a window manager changes the size of a fixed-size window (its
    // maximise or fullscreen): ask for the states to go and the size back.
    // The surface of the imposed size is gone: once the size is back, every
    // pixel is shown again.
    bool KeepSize(SurfaceId id, int width, int height, Event* ev);

    // A move that comes with a size we did not ask for (a window manager's
    // fullscreen or maximise) is not the user's: the window goes back.
    bool Imposed(SurfaceId id);

    // With no window manager to move windows, a press on the caption moves
    // the window with the pointer until the button comes up, as a manager
    // would. Started by the press the hit test let through; the pointer's
    // moves then become moves of the window.
    void StartOwnMove(SurfaceId id, Uint8 button, int x, int y);
    void PointerOnScreen(int* x, int* y);  // screen pixels
    bool TranslateOwnMove(Event* ev);

    // The pointer reported away from every X window (under XWayland) is
    // told to the layer only once it has not come back onto one of ours
    // within a moment: passing between two of our windows, it leaves one
    // before it enters the other. Waits out what is left of that moment.
    bool SettleAway(Event* ev);

    // While a menu holds the pointer every pointer event comes to the root
    // window, and only through the native stream: SDL never sees it.
    bool TranslateGrabbed(const x11::Native& n, Event* ev);
    bool TranslateNative(const SDL_Event& e, Event* ev);
    SurfaceId IdOf(Uint32 windowId);

    // Window-relative pointer position to 96-DPI screen coordinates.
    void ToScreen(SurfaceId id, int x, int y, Event* ev);
    // Where a press or release happened: where the X server said (its own
    // event comes just before SDL's), else as ToScreen. SDL reports a
    // button at the position of the last motion it passed on, and it
    // passes on none when the pointer enters a window: after a grab (an
    // open menu) that SDL did not see, a press on the dialog was reported
    // where the grab began, on the caption icon.
    void PressPosition(SurfaceId id, int x, int y, Event* ev);

    // One SDL event as the layer's event; false for what the layer does not see.
    bool Translate(const SDL_Event& e, Event* ev);
    bool TranslateMouseButton(const SDL_Event& e, Event* ev);
    bool TranslateWheel(const SDL_Event& e, Event* ev);
    bool TranslateKey(const SDL_Event& e, bool afterFocusGain, Event* ev);
    bool TranslateWindowEvent(const SDL_Event& e, Event* ev);

    x11::Desktop m_x11;
    int m_scale = 1;
    std::map<SurfaceId, std::unique_ptr<Surface>> m_surfaces;
    std::map<Uint32, SurfaceId> m_byWindow;
    std::vector<std::uint32_t> m_enlarged;  // only for window surfaces of another pixel format
    SurfaceId m_next = 1;
    std::vector<SDL_Window*> m_lost;  // windows destroyed by other clients, never handed to SDL again
    SurfaceId m_menu = 0;       // the shown menu, which holds the pointer grab
    bool m_menuOpen = false;
    SurfaceId m_moving = 0;     // the caption was pressed and SDL asked the window manager to move it
    bool m_replaying = false;   // the last events were a focus gain and the keys SDL reported with it
    // Screen pixels, from the X server's last press, release, crossing or
    // motion on our windows (SDL takes most motion through XInput 2, which
    // does not come here: not for plain motion).
    std::optional<POINT> m_pointer;
    Uint32 m_awaySince = 0;  // ticks when a menu's pointer went away from every X window; 0: it did not
    x11::Native m_lastKey;      // the display's own report of the key SDL reports next
    unsigned m_grabbedButtons = 0;  // buttons held, as the menu's grab reports them
    struct OwnMove {
        SurfaceId id = 0;          // 0: none under way
        int pointerX = 0, pointerY = 0;  // screen pixels where the press was
        int windowX = 0, windowY = 0;    // the window's position then
    } m_ownMove;
    SIZE m_screen{};  // the screen's size (screen pixels) since the X server reported a change; 0 before
};

}  // namespace sdl
}  // namespace host

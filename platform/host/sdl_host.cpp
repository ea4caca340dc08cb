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

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/host.h"
#include "platform/host/quiet_start.h"
#include "platform/host/scale.h"
#ifdef QUORVANE_HAVE_X11
#include "platform/host/x_clipboard.h"
#include "platform/host/x_connection.h"
#include "platform/host/x_desktop.h"
#include "platform/host/x_resources.h"
#endif
#include "platform/host/session_bus.h"
#include "platform/types/keys.h"

namespace host {

#ifndef QUORVANE_HAVE_X11
// Without Xlib there is nothing to ask of an X server.
namespace x11 {
using XId = unsigned long;
inline XId WindowOf(SDL_Window*) { return 0; }
inline void MarkDialog(SDL_Window*, bool) {}
inline void OfferFixedSize(SDL_Window*, bool) {}
inline bool GrabPointer(SDL_Window*) { return false; }
inline void UngrabPointer(SDL_Window*) {}
inline bool DropSizeStates(SDL_Window*) { return false; }
struct Native {
    enum class Kind { Other, Grabbed, Destroyed, SizeState } kind = Kind::Other;
    XId window = 0;
    int rootX = 0, rootY = 0;
    int button = 0;
    bool press = false, release = false;
};
inline Native Read(const SDL_Event&) { return {}; }
inline void Track(XId) {}
inline void InstallErrorHandlers() {}
}  // namespace x11
#endif

namespace {

struct Surface {
    SDL_Window* window = nullptr;
    x11::XId xid = 0;
    SurfaceKind kind = SurfaceKind::Dialog;
    RECT caption{}, except1{}, except2{};  // 96-DPI window coordinates
    int x = 0, y = 0;                      // 96-DPI screen position, as last set or reported
    int width = 0, height = 0;             // 96-DPI size
    int scale = 1;
    const bool* menuOpen = nullptr;  // the host's: while a menu is open no caption drags
    bool resized = false;  // the window manager gave it another size, which we are taking back
    bool gone = false;     // destroyed by another client: no more requests on it
};

bool In(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

// Screen pixels to 96-DPI pixels, rounding down (also left of and above 0).
int Unscale(int v, int k) { return v >= 0 ? v / k : -((-v + k - 1) / k); }

SDL_HitTestResult HitTest(SDL_Window*, const SDL_Point* pt, void* data) {
    auto* s = static_cast<Surface*>(data);
    if (*s->menuOpen) return SDL_HITTEST_NORMAL;  // the press closes the menu instead
    const SDL_Point p{Unscale(pt->x, s->scale), Unscale(pt->y, s->scale)};
    if (In(s->caption, p.x, p.y) && !In(s->except1, p.x, p.y) && !In(s->except2, p.x, p.y))
        return SDL_HITTEST_DRAGGABLE;
    return SDL_HITTEST_NORMAL;
}

int VirtualKey(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return 'A' + (k - SDLK_a);
    if (k >= SDLK_0 && k <= SDLK_9) return '0' + (k - SDLK_0);
    if (k >= SDLK_F1 && k <= SDLK_F12) return VK_F1 + (k - SDLK_F1);
    switch (k) {
    case SDLK_RETURN: case SDLK_KP_ENTER: return VK_RETURN;
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_TAB: return VK_TAB;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_UP: return VK_UP;
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_HOME: return VK_HOME;
    case SDLK_END: return VK_END;
    case SDLK_PAGEUP: return VK_PRIOR;
    case SDLK_PAGEDOWN: return VK_NEXT;
    case SDLK_INSERT: return VK_INSERT;
    case SDLK_DELETE: return VK_DELETE;
    case SDLK_LSHIFT: case SDLK_RSHIFT: return VK_SHIFT;
    case SDLK_LCTRL: case SDLK_RCTRL: return VK_CONTROL;
    case SDLK_LALT: case SDLK_RALT: return VK_MENU;
    default: return 0;
    }
}

bool IsModifier(SDL_Keycode k) {
    return k == SDLK_LSHIFT || k == SDLK_RSHIFT || k == SDLK_LCTRL || k == SDLK_RCTRL || k == SDLK_LALT ||
           k == SDLK_RALT || k == SDLK_LGUI || k == SDLK_RGUI;
}

unsigned Mods() {
    SDL_Keymod m = SDL_GetModState();
    unsigned r = 0;
    if (m & KMOD_SHIFT) r |= kModShift;
    if (m & KMOD_CTRL) r |= kModCtrl;
    if (m & KMOD_ALT) r |= kModAlt;
    return r;
}

// Each of `width` pixels of `src` becomes a k x k block at `dst`; `pitch`
// in bytes. Plain loops over whole rows, which the compiler vectorises.
void EnlargeRow(const std::uint32_t* src, int width, int k, std::uint8_t* dst, int pitch) {
    auto* row = reinterpret_cast<std::uint32_t*>(dst);
    if (k == 2) {
        for (int x = 0; x < width; ++x) row[2 * x] = row[2 * x + 1] = src[x];
    } else {
        for (int x = 0; x < width; ++x)
            for (int i = 0; i < k; ++i) row[x * k + i] = src[x];
    }
    const std::size_t bytes = static_cast<std::size_t>(width) * k * 4;
    for (int r = 1; r < k; ++r) std::memcpy(dst + static_cast<std::size_t>(r) * pitch, dst, bytes);
}

unsigned Buttons(Uint32 state) {
    unsigned r = 0;
    if (state & SDL_BUTTON_LMASK) r |= kButtonLeft;
    if (state & SDL_BUTTON_RMASK) r |= kButtonRight;
    if (state & SDL_BUTTON_MMASK) r |= kButtonMiddle;
    return r;
}

class SdlHost final : public Host {
public:
    explicit SdlHost(int scale) : scale_(scale) {}

    ~SdlHost() override {
        for (auto& [id, s] : surfaces_)
            if (s->window && !s->gone) SDL_DestroyWindow(s->window);
        // SDL_Quit would destroy the lost windows too (see DestroySurface);
        // the process is ending, and the display closes with it.
        if (lost_.empty() && std::none_of(surfaces_.begin(), surfaces_.end(), [](auto& e) { return e.second->gone; }))
            SDL_Quit();
    }

    SurfaceId CreateSurface(const SurfaceDesc& d) override {
        Uint32 flags = SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN;
        if (d.kind != SurfaceKind::Main) flags |= SDL_WINDOW_SKIP_TASKBAR;
        if (d.kind == SurfaceKind::Menu) flags |= SDL_WINDOW_POPUP_MENU | SDL_WINDOW_ALWAYS_ON_TOP;
        const int k = scale_;
        SDL_Window* w = SDL_CreateWindow(d.title.c_str(), d.x * k, d.y * k, std::max(1, d.width) * k,
                                         std::max(1, d.height) * k, flags);
        if (!w) return 0;
        auto s = std::make_unique<Surface>();
        s->window = w;
        s->xid = x11::WindowOf(w);
        x11::Track(s->xid);
        s->kind = d.kind;
        s->x = d.x;
        s->y = d.y;
        s->width = d.width;
        s->height = d.height;
        s->scale = k;
        s->menuOpen = &menuOpen_;
        SDL_SetWindowHitTest(w, HitTest, s.get());
        if (d.kind != SurfaceKind::Menu) x11::OfferFixedSize(w, d.kind == SurfaceKind::Main);
        if (Surface* owner = Find(d.owner); owner && d.kind != SurfaceKind::Menu) {
            // On X11 this sets WM_TRANSIENT_FOR only; the type and the modal state are ours.
            SDL_SetWindowModalFor(w, owner->window);
            x11::MarkDialog(w, d.modal);
        }
        SurfaceId id = next_++;
        byWindow_[SDL_GetWindowID(w)] = id;
        surfaces_[id] = std::move(s);
        return id;
    }

    void DestroySurface(SurfaceId id) override {
        auto it = surfaces_.find(id);
        if (it == surfaces_.end()) return;
        if (id == menu_) ReleaseMenuGrab();
        byWindow_.erase(SDL_GetWindowID(it->second->window));
        if (it->second->gone) {
            // Destroying it, SDL would first wait for its unmap, which a
            // window that is no more may never report: keep it, untouched.
            lost_.push_back(it->second->window);
        } else {
            SDL_DestroyWindow(it->second->window);
        }
        surfaces_.erase(it);
    }

    void SetBounds(SurfaceId id, int x, int y, int w, int h) override {
        Surface* s = Live(id);
        if (!s) return;
        const int k = scale_;
        SDL_SetWindowPosition(s->window, x * k, y * k);
        s->x = x;
        s->y = y;
        if (w != s->width || h != s->height) SDL_SetWindowSize(s->window, std::max(1, w) * k, std::max(1, h) * k);
        s->width = w;
        s->height = h;
    }

    void Show(SurfaceId id, bool show, bool activate) override {
        Surface* s = Live(id);
        if (!s) return;
        if (!show) {
            if (id == menu_) ReleaseMenuGrab();
            SDL_HideWindow(s->window);
            return;
        }
        SDL_ShowWindow(s->window);
        // The pixels were pushed while hidden; show them without waiting for an expose.
        SDL_UpdateWindowSurface(s->window);
        if (s->kind == SurfaceKind::Menu) {
            menu_ = id;
            menuOpen_ = true;
            RegrabForMenu();
        }
        if (activate) Focus(s);
    }

    void Raise(SurfaceId id) override {
        if (Surface* s = Live(id)) Focus(s);
    }
    void Minimize(SurfaceId id) override {
        if (Surface* s = Live(id)) SDL_MinimizeWindow(s->window);
    }
    void SetTitle(SurfaceId id, const std::string& t) override {
        if (Surface* s = Live(id)) SDL_SetWindowTitle(s->window, t.c_str());
    }

    void SetIcon(SurfaceId id, int w, int h, const std::uint32_t* px) override {
        Surface* s = Live(id);
        if (!s || !px) return;
        SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(px), w, h, 32, w * 4,
                                                              SDL_PIXELFORMAT_RGB888);
        if (!icon) return;
        SDL_SetWindowIcon(s->window, icon);
        SDL_FreeSurface(icon);
    }

    void SetDragArea(SurfaceId id, const RECT& caption, const RECT& e1, const RECT& e2) override {
        Surface* s = Find(id);
        if (!s) return;
        s->caption = caption;
        s->except1 = e1;
        s->except2 = e2;
    }

    void Present(SurfaceId id, const std::uint32_t* px, int w, int h, int pitch, const RECT& dirty) override {
        Surface* s = Live(id);
        if (!s) return;
        SDL_Surface* ws = SDL_GetWindowSurface(s->window);
        if (!ws) return;
        const int k = scale_;
        int x0 = std::max<int>(0, dirty.left), y0 = std::max<int>(0, dirty.top);
        int x1 = std::min({static_cast<int>(dirty.right), w, ws->w / k});
        int y1 = std::min({static_cast<int>(dirty.bottom), h, ws->h / k});
        if (x1 <= x0 || y1 <= y0) return;
        if (k > 1) {
            PresentEnlarged(s, ws, px, pitch, x0, y0, x1, y1);
            return;
        }
        if (SDL_MUSTLOCK(ws)) SDL_LockSurface(ws);
        const std::uint32_t* src = px + static_cast<std::size_t>(y0) * pitch + x0;
        auto* dst = static_cast<std::uint8_t*>(ws->pixels) + static_cast<std::size_t>(y0) * ws->pitch + x0 * 4;
        if (ws->format->format == SDL_PIXELFORMAT_RGB888 || ws->format->format == SDL_PIXELFORMAT_ARGB8888) {
            for (int y = y0; y < y1; ++y, src += pitch, dst += ws->pitch)
                std::memcpy(dst, src, static_cast<std::size_t>(x1 - x0) * 4);
        } else {
            SDL_ConvertPixels(x1 - x0, y1 - y0, SDL_PIXELFORMAT_RGB888, src, pitch * 4, ws->format->format,
                              static_cast<std::uint8_t*>(ws->pixels) + static_cast<std::size_t>(y0) * ws->pitch +
                                  x0 * ws->format->BytesPerPixel,
                              ws->pitch);
        }
        if (SDL_MUSTLOCK(ws)) SDL_UnlockSurface(ws);
        SDL_Rect r{x0, y0, x1 - x0, y1 - y0};
        SDL_UpdateWindowSurfaceRects(s->window, &r, 1);
    }

    bool PollEvent(Event* ev) override {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (Translate(e, ev)) return true;
        return false;
    }

    bool WaitEvent(Event* ev, int timeoutMs) override {
        SDL_Event e;
        int got = timeoutMs < 0 ? SDL_WaitEvent(&e) : SDL_WaitEventTimeout(&e, timeoutMs);
        return got && Translate(e, ev);
    }
    bool HasPendingEvents() const override { return SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT); }

    bool SetClipboardText(const std::string& t) override { return SDL_SetClipboardText(t.c_str()) == 0; }
    std::optional<std::string> GetClipboardText(std::size_t maxBytes) override {
#ifdef QUORVANE_HAVE_X11
        // SDL cannot read large X clipboards (and empties them when it
        // fails); our own windows keep answering while we read.
        if (const char* driver = SDL_GetCurrentVideoDriver(); driver && std::strcmp(driver, "x11") == 0)
            return ReadXClipboardText(maxBytes, [] { SDL_PumpEvents(); });
#endif
        if (!SDL_HasClipboardText()) return std::nullopt;
        char* t = SDL_GetClipboardText();
        std::string r = t ? t : "";
        SDL_free(t);
        if (r.size() > maxBytes) r.resize(maxBytes);
        return r;
    }

    RECT WorkArea() override {
        SDL_Rect r;
        if (SDL_GetDisplayUsableBounds(0, &r) != 0) return RECT{0, 0, 1024, 768};
        const int k = scale_;
        return RECT{Unscale(r.x, k), Unscale(r.y, k), Unscale(r.x + r.w, k), Unscale(r.y + r.h, k)};
    }
    SIZE ScreenSize() override {
        SDL_Rect r;
        if (SDL_GetDisplayBounds(0, &r) != 0) return SIZE{1024, 768};
        return SIZE{r.w / scale_, r.h / scale_};
    }
    std::uint32_t Ticks() override { return SDL_GetTicks(); }

    int Scale() const override { return scale_; }

    int DisplayFd() override {
#ifdef QUORVANE_HAVE_X11
        if (displayFd_ < 0 && !surfaces_.empty()) displayFd_ = XConnectionFd(surfaces_.begin()->second->window);
#endif
        return displayFd_;
    }

private:
    // Raises the window and gives it the keyboard: without a window manager
    // nobody else would, e.g. when a menu or a message box goes away.
    static void Focus(Surface* s) {
        SDL_RaiseWindow(s->window);
        if (SDL_GetWindowFlags(s->window) & SDL_WINDOW_SHOWN) SDL_SetWindowInputFocus(s->window);
    }

    // The dirty rectangle (96-DPI, already clipped) enlarged into the window
    // surface: straight into it when it holds 32-bit pixels like ours,
    // through one conversion otherwise.
    void PresentEnlarged(Surface* s, SDL_Surface* ws, const std::uint32_t* px, int pitch, int x0, int y0, int x1,
                         int y1) {
        const int k = scale_, width = x1 - x0, height = y1 - y0;
        const bool same = ws->format->format == SDL_PIXELFORMAT_RGB888 ||
                          ws->format->format == SDL_PIXELFORMAT_ARGB8888;
        if (SDL_MUSTLOCK(ws)) SDL_LockSurface(ws);
        const std::uint32_t* src = px + static_cast<std::size_t>(y0) * pitch + x0;
        if (same) {
            auto* dst = static_cast<std::uint8_t*>(ws->pixels) + static_cast<std::size_t>(y0) * k * ws->pitch +
                        static_cast<std::size_t>(x0) * k * 4;
            for (int y = 0; y < height; ++y, src += pitch, dst += static_cast<std::size_t>(k) * ws->pitch)
                EnlargeRow(src, width, k, dst, ws->pitch);
        } else {
            const int rowBytes = width * k * 4;
            enlarged_.resize(static_cast<std::size_t>(width) * k * height * k);
            auto* dst = reinterpret_cast<std::uint8_t*>(enlarged_.data());
            for (int y = 0; y < height; ++y, src += pitch, dst += static_cast<std::size_t>(k) * rowBytes)
                EnlargeRow(src, width, k, dst, rowBytes);
            SDL_ConvertPixels(width * k, height * k, SDL_PIXELFORMAT_RGB888, enlarged_.data(), rowBytes,
                              ws->format->format,
                              static_cast<std::uint8_t*>(ws->pixels) + static_cast<std::size_t>(y0) * k * ws->pitch +
                                  static_cast<std::size_t>(x0) * k * ws->format->BytesPerPixel,
                              ws->pitch);
        }
        if (SDL_MUSTLOCK(ws)) SDL_UnlockSurface(ws);
        SDL_Rect r{x0 * k, y0 * k, width * k, height * k};
        SDL_UpdateWindowSurfaceRects(s->window, &r, 1);
    }

    Surface* Find(SurfaceId id) {
        auto it = surfaces_.find(id);
        return it == surfaces_.end() ? nullptr : it->second.get();
    }
    // A surface whose window still exists: requests on a destroyed one
    // would only bring X errors (or wait for events that never come).
    Surface* Live(SurfaceId id) {
        Surface* s = Find(id);
        return s && !s->gone ? s : nullptr;
    }

    void ReleaseMenuGrab() {
        if (Surface* s = Live(menu_)) x11::UngrabPointer(s->window);
        menu_ = 0;
        menuOpen_ = false;
    }

    // An open menu holds the pointer, but only once no button is held: the
    // release of the press that opened it belongs to SDL's own capture. SDL
    // lets go of every grab whenever a window of ours gains or loses the
    // focus or the pointer enters one (an enter from before the grab still
    // comes after it); the menu takes it again. Its own grab sends no enter
    // to our windows, so this settles.
    void RegrabForMenu() {
        if (Surface* s = Live(menu_); s && SDL_GetMouseState(nullptr, nullptr) == 0) {
            grabbedButtons_ = 0;
            x11::GrabPointer(s->window);
        }
    }

    // The focus leaving one of our windows for another of ours comes as a
    // loss and a gain in the same batch; only a loss with no gain queued
    // behind it means another program has the focus.
    bool FocusStaysWithUs() {
        SDL_PumpEvents();
        SDL_Event queued[32];
        const int n = SDL_PeepEvents(queued, 32, SDL_PEEKEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT);
        for (int i = 0; i < n; ++i)
            if (queued[i].window.event == SDL_WINDOWEVENT_FOCUS_GAINED && IdOf(queued[i].window.windowID))
                return true;
        return false;
    }

    // Only a window manager changes the size of a fixed-size window (its
    // maximise or fullscreen): ask for the states to go and the size back.
    // The surface of the imposed size is gone: once the size is back, every
    // pixel is shown again.
    bool KeepSize(SurfaceId id, int width, int height, Event* ev) {
        Surface* s = Live(id);
        if (!s) return false;
        if (width != s->width * scale_ || height != s->height * scale_) {
            s->resized = true;
            if (!x11::DropSizeStates(s->window)) SDL_RestoreWindow(s->window);
            SDL_SetWindowSize(s->window, s->width * scale_, s->height * scale_);
            SDL_SetWindowPosition(s->window, s->x * scale_, s->y * scale_);
            return false;
        }
        if (!s->resized) return false;
        s->resized = false;
        ev->type = EventType::Exposed;
        return true;
    }

    // A move that comes with a size we did not ask for (a window manager's
    // fullscreen or maximise) is not the user's: the window goes back.
    bool Imposed(SurfaceId id) {
        Surface* s = Live(id);
        if (!s) return false;
        int w = 0, h = 0;
        SDL_GetWindowSize(s->window, &w, &h);
        return w != s->width * scale_ || h != s->height * scale_;
    }

    // While a menu holds the pointer every pointer event comes to the root
    // window, and only through the native stream: SDL never sees it.
    bool TranslateGrabbed(const x11::Native& n, Event* ev) {
        if (!menuOpen_) return false;
        ev->x = Unscale(n.rootX, scale_);
        ev->y = Unscale(n.rootY, scale_);
        if (!n.press && !n.release) {
            ev->type = EventType::MouseMove;
            ev->buttons = grabbedButtons_;
            return true;
        }
        const unsigned bit = n.button == 1   ? kButtonLeft
                             : n.button == 3 ? kButtonRight
                             : n.button == 2 ? kButtonMiddle
                                             : 0;
        if (!bit) return false;  // wheels
        grabbedButtons_ = n.press ? grabbedButtons_ | bit : grabbedButtons_ & ~bit;
        ev->type = n.press ? EventType::MouseDown : EventType::MouseUp;
        ev->button = bit == kButtonLeft ? MouseButton::Left : bit == kButtonRight ? MouseButton::Right : MouseButton::Middle;
        ev->buttons = grabbedButtons_;
        return true;
    }

    bool TranslateNative(const SDL_Event& e, Event* ev) {
        const x11::Native n = x11::Read(e);
        if (n.kind == x11::Native::Kind::Grabbed) return TranslateGrabbed(n, ev);
        if (n.kind == x11::Native::Kind::SizeState) {
            for (auto& [id, s] : surfaces_)
                if (s->xid == n.window && !s->gone) x11::DropSizeStates(s->window);
            return false;
        }
        if (n.kind != x11::Native::Kind::Destroyed) return false;
        for (auto& [id, s] : surfaces_) {
            if (s->xid != n.window || s->gone) continue;
            s->gone = true;
            if (id == menu_) {
                menu_ = 0;
                menuOpen_ = false;
            }
            ev->type = EventType::Destroyed;
            ev->surface = id;
            return true;
        }
        return false;
    }

    SurfaceId IdOf(Uint32 windowId) {
        auto it = byWindow_.find(windowId);
        return it == byWindow_.end() ? 0 : it->second;
    }

    // Window-relative pointer position to 96-DPI screen coordinates.
    void ToScreen(SurfaceId id, int x, int y, Event* ev) {
        int wx = 0, wy = 0;
        if (Surface* s = Find(id)) SDL_GetWindowPosition(s->window, &wx, &wy);
        ev->x = Unscale(wx + x, scale_);
        ev->y = Unscale(wy + y, scale_);
    }

    bool Translate(const SDL_Event& e, Event* ev) {
        *ev = Event{};
        ev->mods = Mods();
        // Keys SDL reports right after a focus gain are the ones held while
        // the focus came in, not presses made now.
        const bool afterFocusGain = replaying_;
        if (e.type != SDL_SYSWMEVENT) replaying_ = false;
        switch (e.type) {
        case SDL_SYSWMEVENT: return TranslateNative(e, ev);
        case SDL_MOUSEMOTION:
            ev->type = EventType::MouseMove;
            ev->surface = IdOf(e.motion.windowID);
            ToScreen(ev->surface, e.motion.x, e.motion.y, ev);
            ev->buttons = Buttons(e.motion.state);
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            ev->type = e.type == SDL_MOUSEBUTTONDOWN ? EventType::MouseDown : EventType::MouseUp;
            ev->surface = IdOf(e.button.windowID);
            ToScreen(ev->surface, e.button.x, e.button.y, ev);
            if (e.type == SDL_MOUSEBUTTONUP && menuOpen_) RegrabForMenu();
            ev->button = e.button.button == SDL_BUTTON_RIGHT    ? MouseButton::Right
                         : e.button.button == SDL_BUTTON_MIDDLE ? MouseButton::Middle
                                                                : MouseButton::Left;
            ev->buttons = Buttons(SDL_GetMouseState(nullptr, nullptr));
            return e.button.button == SDL_BUTTON_LEFT || e.button.button == SDL_BUTTON_RIGHT ||
                   e.button.button == SDL_BUTTON_MIDDLE;
        case SDL_MOUSEWHEEL: {
            ev->type = EventType::MouseWheel;
            ev->surface = IdOf(e.wheel.windowID);
            SDL_GetGlobalMouseState(&ev->x, &ev->y);
            ev->x = Unscale(ev->x, scale_);
            ev->y = Unscale(ev->y, scale_);
            ev->wheel = e.wheel.y;
            return e.wheel.y != 0;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            ev->type = e.type == SDL_KEYDOWN ? EventType::KeyDown : EventType::KeyUp;
            ev->surface = IdOf(e.key.windowID);
            ev->vk = VirtualKey(e.key.keysym.sym);
            ev->repeat = e.key.repeat != 0;
            if (afterFocusGain) {
                replaying_ = true;
                ev->replayed = e.type == SDL_KEYDOWN && IsModifier(e.key.keysym.sym);
            }
            return ev->vk != 0;
        case SDL_TEXTINPUT:
            ev->type = EventType::Text;
            ev->surface = IdOf(e.text.windowID);
            ev->text = e.text.text;
            return true;
        case SDL_WINDOWEVENT:
            ev->surface = IdOf(e.window.windowID);
            switch (e.window.event) {
            case SDL_WINDOWEVENT_CLOSE: ev->type = EventType::CloseRequest; return true;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                if (menuOpen_) RegrabForMenu();
                replaying_ = true;
                ev->type = EventType::FocusGained;
                return true;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                if (menuOpen_) RegrabForMenu();
                ev->type = EventType::FocusLost;
                return !FocusStaysWithUs();
            case SDL_WINDOWEVENT_SIZE_CHANGED: return KeepSize(ev->surface, e.window.data1, e.window.data2, ev);
            case SDL_WINDOWEVENT_MAXIMIZED:
                if (Surface* s = Live(ev->surface); s && !x11::DropSizeStates(s->window)) SDL_RestoreWindow(s->window);
                return false;
            case SDL_WINDOWEVENT_MOVED:
                if (Imposed(ev->surface)) return false;  // KeepSize puts it back
                ev->type = EventType::Moved;
                ev->x = Unscale(e.window.data1, scale_);
                ev->y = Unscale(e.window.data2, scale_);
                if (Surface* s = Live(ev->surface)) {
                    s->x = ev->x;
                    s->y = ev->y;
                }
                return true;
            case SDL_WINDOWEVENT_EXPOSED: ev->type = EventType::Exposed; return true;
            case SDL_WINDOWEVENT_ENTER:
                if (menuOpen_) RegrabForMenu();
                return false;
            default: return false;
            }
        case SDL_QUIT: ev->type = EventType::Quit; return true;
        default: return false;
        }
    }

    const int scale_;
    std::map<SurfaceId, std::unique_ptr<Surface>> surfaces_;
    std::map<Uint32, SurfaceId> byWindow_;
    std::vector<std::uint32_t> enlarged_;  // only for window surfaces of another pixel format
    SurfaceId next_ = 1;
    int displayFd_ = -1;
    std::vector<SDL_Window*> lost_;  // windows destroyed by other clients, never handed to SDL again
    SurfaceId menu_ = 0;       // the shown menu, which holds the pointer grab
    bool menuOpen_ = false;
    bool replaying_ = false;   // the last events were a focus gain and the keys SDL reported with it
    unsigned grabbedButtons_ = 0;  // buttons held, as the menu's grab reports them
};

// GDK_SCALE decides alone when it names a scale; only otherwise is the X
// server asked for the desktop's DPI.
int DesktopScale() {
    if (const int scale = GdkScale(std::getenv("GDK_SCALE"))) return scale;
#ifdef QUORVANE_HAVE_X11
    return InterfaceScale(nullptr, DesktopXResources().c_str());
#else
    return 1;
#endif
}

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

}  // namespace

std::unique_ptr<Host> CreateSdlHost(std::string* why) {
    if (!Named("DISPLAY") && !Named("WAYLAND_DISPLAY")) {
        *why = "no display to show windows on: neither DISPLAY nor WAYLAND_DISPLAY is set";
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

    if (Named("DISPLAY")) x11::InstallErrorHandlers();
    if (!OpenVideo(why)) return nullptr;
    // Native events: another client destroying a window, the window manager
    // imposing a size state, and the pointer while a menu holds it.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    SDL_StartTextInput();
    return std::make_unique<SdlHost>(DesktopScale());
}

}  // namespace host

// libdbus, which SDL opens for the desktop session, keeps one allocation
// for the life of the process that no call releases; tell the leak checker
// of sanitizer builds it is not ours.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
#endif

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
#include <SDL.h>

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
#include "platform/host/x_resources.h"
#endif
#include "platform/host/session_bus.h"
#include "platform/types/keys.h"

namespace host {
namespace {

struct Surface {
    SDL_Window* window = nullptr;
    SurfaceKind kind = SurfaceKind::Dialog;
    RECT caption{}, except1{}, except2{};  // 96-DPI window coordinates
    int width = 0, height = 0;             // 96-DPI size
    int scale = 1;
};

bool In(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

// Screen pixels to 96-DPI pixels, rounding down (also left of and above 0).
int Unscale(int v, int k) { return v >= 0 ? v / k : -((-v + k - 1) / k); }

SDL_HitTestResult HitTest(SDL_Window*, const SDL_Point* pt, void* data) {
    auto* s = static_cast<Surface*>(data);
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
            if (s->window) SDL_DestroyWindow(s->window);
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
        s->kind = d.kind;
        s->width = d.width;
        s->height = d.height;
        s->scale = k;
        SDL_SetWindowHitTest(w, HitTest, s.get());
        SurfaceId id = next_++;
        byWindow_[SDL_GetWindowID(w)] = id;
        surfaces_[id] = std::move(s);
        return id;
    }

    void DestroySurface(SurfaceId id) override {
        auto it = surfaces_.find(id);
        if (it == surfaces_.end()) return;
        byWindow_.erase(SDL_GetWindowID(it->second->window));
        SDL_DestroyWindow(it->second->window);
        surfaces_.erase(it);
    }

    void SetBounds(SurfaceId id, int x, int y, int w, int h) override {
        Surface* s = Find(id);
        if (!s) return;
        const int k = scale_;
        SDL_SetWindowPosition(s->window, x * k, y * k);
        if (w != s->width || h != s->height) SDL_SetWindowSize(s->window, std::max(1, w) * k, std::max(1, h) * k);
        s->width = w;
        s->height = h;
    }

    void Show(SurfaceId id, bool show, bool activate) override {
        Surface* s = Find(id);
        if (!s) return;
        if (!show) {
            SDL_HideWindow(s->window);
            return;
        }
        SDL_ShowWindow(s->window);
        // The pixels were pushed while hidden; show them without waiting for an expose.
        SDL_UpdateWindowSurface(s->window);
        if (activate) Focus(s);
    }

    void Raise(SurfaceId id) override {
        if (Surface* s = Find(id)) Focus(s);
    }
    void Minimize(SurfaceId id) override {
        if (Surface* s = Find(id)) SDL_MinimizeWindow(s->window);
    }
    void SetTitle(SurfaceId id, const std::string& t) override {
        if (Surface* s = Find(id)) SDL_SetWindowTitle(s->window, t.c_str());
    }

    void SetIcon(SurfaceId id, int w, int h, const std::uint32_t* px) override {
        Surface* s = Find(id);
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
        Surface* s = Find(id);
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
        switch (e.type) {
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
            case SDL_WINDOWEVENT_FOCUS_GAINED: ev->type = EventType::FocusGained; return true;
            case SDL_WINDOWEVENT_FOCUS_LOST: ev->type = EventType::FocusLost; return true;
            case SDL_WINDOWEVENT_MOVED:
                ev->type = EventType::Moved;
                ev->x = Unscale(e.window.data1, scale_);
                ev->y = Unscale(e.window.data2, scale_);
                return true;
            case SDL_WINDOWEVENT_EXPOSED: ev->type = EventType::Exposed; return true;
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

}  // namespace

std::unique_ptr<Host> CreateSdlHost() {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) return nullptr;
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

    if (SDL_Init(SDL_INIT_VIDEO) != 0) return nullptr;
#ifdef QUORVANE_HAVE_X11
    SurviveXProtocolErrors();
#endif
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

// The SDL host's surfaces: borderless windows made, moved, shown and
// destroyed for the window layer, its pixels pushed through the window
// surface (enlarged k times with an interface scale k), and what the host
// answers about the screen and the clipboard.
#include <algorithm>
#include <cstring>

#include "platform/host/sdl_host.h"
#ifdef QUORVANE_HAVE_X11
#include "platform/host/x_clipboard.h"
#include "platform/host/x_connection.h"
#endif

namespace host::sdl {
namespace {

bool In(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

SDL_HitTestResult HitTest(SDL_Window* w, const SDL_Point* pt, void* data) {
    auto* s = static_cast<Surface*>(data);
    if (*s->menuOpen) return SDL_HITTEST_NORMAL;  // the press closes the menu instead
    // Without a window manager to move it, the press comes to us and the host moves the window.
    const bool drags = s->OnDragArea(Unscale(pt->x, s->scale), Unscale(pt->y, s->scale));
    return drags && x11::WindowManagerMoves(w) ? SDL_HITTEST_DRAGGABLE : SDL_HITTEST_NORMAL;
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

}  // namespace

bool Surface::OnDragArea(int x, int y) const {
    return In(caption, x, y) && !In(except1, x, y) && !In(except2, x, y);
}

SdlHost::~SdlHost() {
    for (auto& [id, s] : surfaces_)
        if (s->window && !s->gone) SDL_DestroyWindow(s->window);
    // SDL_Quit would destroy the lost windows too (see DestroySurface);
    // the process is ending, and the display closes with it.
    if (lost_.empty() && std::none_of(surfaces_.begin(), surfaces_.end(), [](auto& e) { return e.second->gone; }))
        SDL_Quit();
}

SurfaceId SdlHost::CreateSurface(const SurfaceDesc& d) {
    Uint32 flags = SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN;
    if (d.kind != SurfaceKind::Main) flags |= SDL_WINDOW_SKIP_TASKBAR;
    if (d.kind == SurfaceKind::Menu) flags |= SDL_WINDOW_POPUP_MENU | SDL_WINDOW_ALWAYS_ON_TOP;
    const int k = scale_;
    SDL_Window* w = SDL_CreateWindow(d.title.c_str(), d.x * k, d.y * k, std::max(1, d.width) * k,
                                     std::max(1, d.height) * k, flags);
    if (!w) return 0;
    if (surfaces_.empty()) x11::WatchScreenSize(w);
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

void SdlHost::DestroySurface(SurfaceId id) {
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

void SdlHost::SetBounds(SurfaceId id, int x, int y, int w, int h) {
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

void SdlHost::Show(SurfaceId id, bool show, bool activate) {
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

void SdlHost::Raise(SurfaceId id) {
    if (Surface* s = Live(id)) Focus(s);
}

void SdlHost::Minimize(SurfaceId id) {
    if (Surface* s = Live(id)) SDL_MinimizeWindow(s->window);
}

void SdlHost::SetTitle(SurfaceId id, const std::string& t) {
    if (Surface* s = Live(id)) SDL_SetWindowTitle(s->window, t.c_str());
}

void SdlHost::SetIcon(SurfaceId id, int w, int h, const std::uint32_t* px) {
    Surface* s = Live(id);
    if (!s || !px) return;
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(px), w, h, 32, w * 4,
                                                          SDL_PIXELFORMAT_RGB888);
    if (!icon) return;
    SDL_SetWindowIcon(s->window, icon);
    SDL_FreeSurface(icon);
}

void SdlHost::SetDragArea(SurfaceId id, const RECT& caption, const RECT& e1, const RECT& e2) {
    Surface* s = Find(id);
    if (!s) return;
    s->caption = caption;
    s->except1 = e1;
    s->except2 = e2;
}

void SdlHost::Present(SurfaceId id, const std::uint32_t* px, int w, int h, int pitch, const RECT& dirty) {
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

std::optional<std::string> SdlHost::GetClipboardText(std::size_t maxBytes) {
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

// SDL learns of a screen that changed size only when an output comes or
// goes, so what it says is bounded by the size the X server last reported.
RECT SdlHost::WorkArea() {
    SDL_Rect r;
    if (SDL_GetDisplayUsableBounds(0, &r) != 0) r = SDL_Rect{0, 0, 1024, 768};
    if (screen_.cx > 0) {
        r.w = std::min<int>(r.x + r.w, screen_.cx) - r.x;
        r.h = std::min<int>(r.y + r.h, screen_.cy) - r.y;
        if (r.w <= 0 || r.h <= 0) r = SDL_Rect{0, 0, static_cast<int>(screen_.cx), static_cast<int>(screen_.cy)};
    }
    const int k = scale_;
    return RECT{Unscale(r.x, k), Unscale(r.y, k), Unscale(r.x + r.w, k), Unscale(r.y + r.h, k)};
}

SIZE SdlHost::ScreenSize() {
    SDL_Rect r;
    if (screen_.cx > 0) return SIZE{screen_.cx / scale_, screen_.cy / scale_};
    if (SDL_GetDisplayBounds(0, &r) != 0) return SIZE{1024, 768};
    return SIZE{r.w / scale_, r.h / scale_};
}

int SdlHost::DisplayFd() {
#ifdef QUORVANE_HAVE_X11
    if (displayFd_ < 0 && !surfaces_.empty()) displayFd_ = XConnectionFd(surfaces_.begin()->second->window);
#endif
    return displayFd_;
}

void SdlHost::Focus(Surface* s) {
    SDL_RaiseWindow(s->window);
    if (SDL_GetWindowFlags(s->window) & SDL_WINDOW_SHOWN) SDL_SetWindowInputFocus(s->window);
}

void SdlHost::PresentEnlarged(Surface* s, SDL_Surface* ws, const std::uint32_t* px, int pitch, int x0, int y0, int x1,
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

Surface* SdlHost::Find(SurfaceId id) {
    auto it = surfaces_.find(id);
    return it == surfaces_.end() ? nullptr : it->second.get();
}

Surface* SdlHost::Live(SurfaceId id) {
    Surface* s = Find(id);
    return s && !s->gone ? s : nullptr;
}

void SdlHost::ReleaseMenuGrab() {
    if (Surface* s = Live(menu_)) x11::UngrabPointer(s->window);
    menu_ = 0;
    menuOpen_ = false;
}

void SdlHost::RegrabForMenu() {
    if (Surface* s = Live(menu_); s && SDL_GetMouseState(nullptr, nullptr) == 0) {
        grabbedButtons_ = 0;
        x11::GrabPointer(s->window);
    }
}

}  // namespace host::sdl

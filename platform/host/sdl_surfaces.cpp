// The SDL host's surfaces: borderless windows made, moved, shown and
// destroyed for the window layer, its pixels pushed through the window
// surface (enlarged k times with an interface scale k), and what the host
// answers about the screen and the clipboard.
#include <algorithm>
#include <cstring>

#include "platform/host/sdl_host.h"

namespace host::sdl {
namespace {

bool In(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

SDL_HitTestResult HitTest(SDL_Window*, const SDL_Point* pt, void* data) {
    auto* s = static_cast<Surface*>(data);
    if (*s->menuOpen) return SDL_HITTEST_NORMAL;  // the press closes the menu instead
    // Without a window manager to move it, the press comes to us and the host moves the window.
    const bool drags = s->OnDragArea(Unscale(pt->x, s->scale), Unscale(pt->y, s->scale));
    return drags && s->desktop->WindowManagerMoves() ? SDL_HITTEST_DRAGGABLE : SDL_HITTEST_NORMAL;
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
    for (auto& [id, s] : m_surfaces)
        if (s->window && !s->gone) SDL_DestroyWindow(s->window);
    // SDL_Quit would destroy the lost windows too (see DestroySurface);
    // the process is ending, and the display closes with it.
    if (m_lost.empty() && std::none_of(m_surfaces.begin(), m_surfaces.end(), [](auto& e) { return e.second->gone; }))
        SDL_Quit();
}

SurfaceId SdlHost::CreateSurface(const SurfaceDesc& d) {
    Uint32 flags = SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN;
    if (d.kind != SurfaceKind::Main) flags |= SDL_WINDOW_SKIP_TASKBAR;
    if (d.kind == SurfaceKind::Menu) flags |= SDL_WINDOW_POPUP_MENU | SDL_WINDOW_ALWAYS_ON_TOP;
    const int k = m_scale;
    SDL_Window* w = SDL_CreateWindow(d.title.c_str(), d.x * k, d.y * k, std::max(1, d.width) * k,
                                     std::max(1, d.height) * k, flags);
    if (!w) return 0;
    if (m_surfaces.empty()) m_x11.WatchScreenSize();
    auto s = std::make_unique<Surface>();
    s->window = w;
    s->xid = m_x11.Track(w);
    s->kind = d.kind;
    s->x = d.x;
    s->y = d.y;
    s->width = d.width;
    s->height = d.height;
    s->scale = k;
    s->menuOpen = &m_menuOpen;
    s->desktop = &m_x11;
    SDL_SetWindowHitTest(w, HitTest, s.get());
    if (d.kind != SurfaceKind::Menu) m_x11.OfferFixedSize(s->xid, d.kind == SurfaceKind::Main);
    if (Surface* owner = Find(d.owner); owner && d.kind != SurfaceKind::Menu) {
        // On X11 this sets WM_TRANSIENT_FOR only; the type and the modal state are ours.
        SDL_SetWindowModalFor(w, owner->window);
        m_x11.MarkDialog(s->xid, d.modal);
    }
    SurfaceId id = m_next++;
    m_byWindow[SDL_GetWindowID(w)] = id;
    m_surfaces[id] = std::move(s);
    return id;
}

void SdlHost::DestroySurface(SurfaceId id) {
    auto it = m_surfaces.find(id);
    if (it == m_surfaces.end()) return;
    if (id == m_menu) ReleaseMenuGrab();
    m_byWindow.erase(SDL_GetWindowID(it->second->window));
    if (it->second->gone) {
        // Destroying it, SDL would first wait for its unmap, which a
        // window that is no more may never report: keep it, untouched.
        m_lost.push_back(it->second->window);
    } else {
        SDL_DestroyWindow(it->second->window);
    }
    m_surfaces.erase(it);
}

void SdlHost::SetBounds(SurfaceId id, int x, int y, int w, int h) {
    Surface* s = Live(id);
    if (!s) return;
    const int k = m_scale;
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
        if (id == m_menu) ReleaseMenuGrab();
        SDL_HideWindow(s->window);
        return;
    }
    SDL_ShowWindow(s->window);
    // The pixels were pushed while hidden; show them without waiting for an expose.
    SDL_UpdateWindowSurface(s->window);
    if (s->kind == SurfaceKind::Menu) {
        m_menu = id;
        m_menuOpen = true;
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
    const int k = m_scale;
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
    // SDL cannot read large X clipboards (and empties them when it
    // fails); our own windows keep answering while we read.
    if (m_x11.Attached()) return m_x11.ReadClipboard(maxBytes, [] { SDL_PumpEvents(); }).text;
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
    if (m_screen.cx > 0) {
        r.w = std::min<int>(r.x + r.w, m_screen.cx) - r.x;
        r.h = std::min<int>(r.y + r.h, m_screen.cy) - r.y;
        if (r.w <= 0 || r.h <= 0) r = SDL_Rect{0, 0, static_cast<int>(m_screen.cx), static_cast<int>(m_screen.cy)};
    }
    const int k = m_scale;
    return RECT{Unscale(r.x, k), Unscale(r.y, k), Unscale(r.x + r.w, k), Unscale(r.y + r.h, k)};
}

SIZE SdlHost::ScreenSize() {
    SDL_Rect r;
    if (m_screen.cx > 0) return SIZE{m_screen.cx / m_scale, m_screen.cy / m_scale};
    if (SDL_GetDisplayBounds(0, &r) != 0) return SIZE{1024, 768};
    return SIZE{r.w / m_scale, r.h / m_scale};
}

int SdlHost::DisplayFd() { return m_x11.ConnectionFd(); }

void SdlHost::Focus(Surface* s) {
    SDL_RaiseWindow(s->window);
    if (SDL_GetWindowFlags(s->window) & SDL_WINDOW_SHOWN) SDL_SetWindowInputFocus(s->window);
}

void SdlHost::PresentEnlarged(Surface* s, SDL_Surface* ws, const std::uint32_t* px, int pitch, int x0, int y0, int x1,
                     int y1) {
    const int k = m_scale, width = x1 - x0, height = y1 - y0;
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
        m_enlarged.resize(static_cast<std::size_t>(width) * k * height * k);
        auto* dst = reinterpret_cast<std::uint8_t*>(m_enlarged.data());
        for (int y = 0; y < height; ++y, src += pitch, dst += static_cast<std::size_t>(k) * rowBytes)
            EnlargeRow(src, width, k, dst, rowBytes);
        SDL_ConvertPixels(width * k, height * k, SDL_PIXELFORMAT_RGB888, m_enlarged.data(), rowBytes,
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
    auto it = m_surfaces.find(id);
    return it == m_surfaces.end() ? nullptr : it->second.get();
}

Surface* SdlHost::Live(SurfaceId id) {
    Surface* s = Find(id);
    return s && !s->gone ? s : nullptr;
}

void SdlHost::ReleaseMenuGrab() {
    if (Live(m_menu)) m_x11.UngrabPointer();
    m_menu = 0;
    m_menuOpen = false;
}

void SdlHost::RegrabForMenu() {
    if (Surface* s = Live(m_menu); s && SDL_GetMouseState(nullptr, nullptr) == 0) {
        m_grabbedButtons = 0;
        m_x11.GrabPointer();
    }
}

}  // namespace host::sdl

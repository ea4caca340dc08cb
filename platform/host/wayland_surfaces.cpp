// The Wayland host's surfaces: toplevels for windows, popups for menus,
// each shown through two shared-memory buffers at the output's scale.
//
// The layer presents pixels whenever it has painted; the compositor takes a
// buffer only once it asked for the surface (configure), drew the last one
// (frame callback) and gave a buffer back (release). So each surface keeps
// the layer's last pixels, and each buffer the part of them it lacks: a
// commit copies only that, enlarged, and damages only what was presented.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "platform/host/wayland_host.h"

namespace host::wl {
namespace {

bool Empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

RECT Clip(const RECT& r, int width, int height) {
    return RECT{std::max<LONG>(0, r.left), std::max<LONG>(0, r.top), std::min<LONG>(width, r.right),
                std::min<LONG>(height, r.bottom)};
}

// Each pixel of the row becomes a k-pixel run, its unused top byte set: a
// compositor that copies XRGB pixels into an ARGB frame (weston's
// screenshots do) would otherwise see them transparent. Plain loops the
// compiler vectorises.
constexpr std::uint32_t kOpaque = 0xFF000000u;

void EnlargeRow(const std::uint32_t* src, int width, int k, std::uint32_t* dst) {
    if (k == 1) {
        for (int x = 0; x < width; ++x) dst[x] = src[x] | kOpaque;
    } else if (k == 2) {
        for (int x = 0; x < width; ++x) dst[2 * x] = dst[2 * x + 1] = src[x] | kOpaque;
    } else {
        for (int x = 0; x < width; ++x)
            for (int i = 0; i < k; ++i) dst[x * k + i] = src[x] | kOpaque;
    }
}

void CopyEnlarged(const Surface& s, Buffer* b, const RECT& r, int k) {
    const int w = static_cast<int>(r.right - r.left);
    for (int y = r.top; y < r.bottom; ++y) {
        const std::uint32_t* src = s.pixels.data() + static_cast<std::size_t>(y) * s.width + r.left;
        std::uint32_t* dst = b->pixels + static_cast<std::size_t>(y) * k * b->width + r.left * k;
        EnlargeRow(src, w, k, dst);
        for (int i = 1; i < k; ++i)
            std::memcpy(dst + static_cast<std::size_t>(i) * b->width, dst, static_cast<std::size_t>(w) * k * 4);
    }
}

const wl_buffer_listener kBuffer = {
    [](void* data, wl_buffer* b) { static_cast<WaylandHost*>(data)->OnBufferRelease(b); },
};

const wl_callback_listener kFrame = {
    [](void* data, wl_callback*, std::uint32_t) {
        auto* s = static_cast<Surface*>(data);
        s->host->OnFrameDone(s);
    },
};

const xdg_surface_listener kXdgSurface = {
    [](void* data, xdg_surface*, std::uint32_t serial) {
        auto* s = static_cast<Surface*>(data);
        s->host->OnConfigure(s, serial);
    },
};

// A fixed-size window: the size the compositor suggests is not taken.
const xdg_toplevel_listener kToplevel = {
    [](void*, xdg_toplevel*, std::int32_t, std::int32_t, wl_array*) {},
    [](void* data, xdg_toplevel*) {
        auto* s = static_cast<Surface*>(data);
        Event ev;
        ev.type = EventType::CloseRequest;
        ev.surface = s->id;
        s->host->Queue(ev);
    },
    [](void*, xdg_toplevel*, std::int32_t, std::int32_t) {},
    [](void*, xdg_toplevel*, wl_array*) {},
};

const xdg_popup_listener kPopup = {
    [](void* data, xdg_popup*, std::int32_t x, std::int32_t y, std::int32_t, std::int32_t) {
        auto* s = static_cast<Surface*>(data);
        s->host->OnPopupConfigure(s, x, y);
    },
    [](void* data, xdg_popup*) {
        auto* s = static_cast<Surface*>(data);
        s->host->OnPopupDone(s);
    },
    [](void*, xdg_popup*, std::uint32_t) {},
};

}  // namespace

Surface* WaylandHost::Find(SurfaceId id) {
    auto it = m_surfaces.find(id);
    return it == m_surfaces.end() ? nullptr : it->second.get();
}

Surface* WaylandHost::OfWlSurface(wl_surface* ws) {
    if (!ws) return nullptr;
    for (auto& [id, s] : m_surfaces)
        if (s->surface == ws) return s.get();
    return nullptr;
}

Surface* WaylandHost::ShownMenu() {
    for (auto& [id, s] : m_surfaces)
        if (s->kind == SurfaceKind::Menu && s->popup) return s.get();
    return nullptr;
}

SurfaceId WaylandHost::CreateSurface(const SurfaceDesc& d) {
    auto s = std::make_unique<Surface>();
    s->host = this;
    s->id = m_next++;
    s->kind = d.kind;
    s->owner = d.owner;
    s->title = d.title;
    s->x = d.x;
    s->y = d.y;
    s->width = std::max(1, d.width);
    s->height = std::max(1, d.height);
    s->pixels.assign(static_cast<std::size_t>(s->width) * s->height, 0);
    const SurfaceId id = s->id;
    m_surfaces[id] = std::move(s);
    return id;
}

void WaylandHost::DestroySurface(SurfaceId id) {
    Surface* s = Find(id);
    if (!s) return;
    // Windows it parents go first: a popup must not outlive its parent.
    DropRole(s);
    for (Buffer& b : s->buffers) FreeBuffer(&b);
    if (m_pointerOn == s) m_pointerOn = nullptr;
    if (m_keyboardOn == s) m_keyboardOn = nullptr;
    m_surfaces.erase(id);
    Flush();
}

void WaylandHost::SetBounds(SurfaceId id, int x, int y, int w, int h) {
    Surface* s = Find(id);
    if (!s) return;
    const bool moved = x != s->x || y != s->y;
    s->x = x;
    s->y = y;
    w = std::max(1, w);
    h = std::max(1, h);
    if (w != s->width || h != s->height) {
        s->width = w;
        s->height = h;
        s->pixels.assign(static_cast<std::size_t>(w) * h, 0);
        if (s->toplevel) {
            xdg_toplevel_set_min_size(s->toplevel, w, h);
            xdg_toplevel_set_max_size(s->toplevel, w, h);
        }
    }
    // A popup is placed once, against its parent: moving one means placing it anew.
    if (moved && s->popup) {
        DropRole(s);
        MakeRole(s);
    }
}

void WaylandHost::MakeRole(Surface* s) {
    s->surface = wl_compositor_create_surface(m_compositor);
    s->xdg = xdg_wm_base_get_xdg_surface(m_wmBase, s->surface);
    xdg_surface_add_listener(s->xdg, &kXdgSurface, s);
    Surface* owner = Find(s->owner);
    if (owner && !owner->xdg) owner = nullptr;
    if (s->kind == SurfaceKind::Menu) {
        // A menu needs a shown parent; one of a hidden window hangs off the main window.
        if (!owner)
            for (auto& [id, o] : m_surfaces)
                if (o->xdg && o->kind != SurfaceKind::Menu && (!owner || o->kind == SurfaceKind::Main)) owner = o.get();
    }
    if (s->kind == SurfaceKind::Menu && owner) {
        xdg_positioner* p = xdg_wm_base_create_positioner(m_wmBase);
        const PopupPlacement at = PlacePopup(s->x - owner->x, s->y - owner->y, owner->width, owner->height);
        xdg_positioner_set_size(p, s->width, s->height);
        xdg_positioner_set_anchor_rect(p, at.anchorX, at.anchorY, 1, 1);
        xdg_positioner_set_anchor(p, XDG_POSITIONER_ANCHOR_TOP_LEFT);
        xdg_positioner_set_gravity(p, XDG_POSITIONER_GRAVITY_BOTTOM_RIGHT);
        xdg_positioner_set_offset(p, at.offsetX, at.offsetY);
        xdg_positioner_set_constraint_adjustment(p, XDG_POSITIONER_CONSTRAINT_ADJUSTMENT_SLIDE_X |
                                                        XDG_POSITIONER_CONSTRAINT_ADJUSTMENT_SLIDE_Y |
                                                        XDG_POSITIONER_CONSTRAINT_ADJUSTMENT_FLIP_Y);
        s->popup = xdg_surface_get_popup(s->xdg, owner->xdg, p);
        s->parent = owner->id;
        xdg_positioner_destroy(p);
        xdg_popup_add_listener(s->popup, &kPopup, s);
        // The grab makes a click anywhere else, ours or another program's,
        // end the menu; it must come with the serial of the input that opened it.
        if (m_seat && m_inputSerial) xdg_popup_grab(s->popup, m_seat, m_inputSerial);
    } else {
        s->toplevel = xdg_surface_get_toplevel(s->xdg);
        xdg_toplevel_add_listener(s->toplevel, &kToplevel, s);
        xdg_toplevel_set_title(s->toplevel, s->title.c_str());
        xdg_toplevel_set_app_id(s->toplevel, "quorvane");
        xdg_toplevel_set_min_size(s->toplevel, s->width, s->height);
        xdg_toplevel_set_max_size(s->toplevel, s->width, s->height);
        if (owner && owner->toplevel) xdg_toplevel_set_parent(s->toplevel, owner->toplevel);
        if (m_decorations) {
            // Our frame is drawn by the layer: no second one from the compositor.
            s->decoration = zxdg_decoration_manager_v1_get_toplevel_decoration(m_decorations, s->toplevel);
            zxdg_toplevel_decoration_v1_set_mode(s->decoration, ZXDG_TOPLEVEL_DECORATION_V1_MODE_CLIENT_SIDE);
        }
    }
    // No window geometry: the whole surface is the window (ours has no
    // shadow), and a geometry set before the first buffer is an error to mutter.
    s->configured = false;
    // A new surface has no pixels: every buffer must bring all of them.
    for (Buffer& b : s->buffers) b.stale = RECT{0, 0, s->width, s->height};
    s->damage = RECT{0, 0, s->width, s->height};
    wl_surface_commit(s->surface);
}

void WaylandHost::DropRole(Surface* s) {
    if (!s->surface) return;
    for (auto& [id, o] : m_surfaces)
        if (o->popup && o->parent == s->id && o.get() != s) DropRole(o.get());
    // The roles before the surface that has them, as the protocol wants.
    s->frame = nullptr;
    s->decoration = nullptr;
    s->popup = nullptr;
    s->toplevel = nullptr;
    s->xdg = nullptr;
    s->surface = nullptr;
    if (m_pointerOn == s) m_pointerOn = nullptr;
    s->configured = false;
    // A buffer the compositor still holds comes back released; one it held
    // for the dropped surface may not: treat every buffer as free again.
    for (Buffer& b : s->buffers) b.busy = false;
}

void WaylandHost::Show(SurfaceId id, bool show, bool) {
    Surface* s = Find(id);
    if (!s || show == s->shown) return;
    s->shown = show;
    if (show) MakeRole(s);
    else DropRole(s);
    Flush();
}

void WaylandHost::Minimize(SurfaceId id) {
    if (Surface* s = Find(id); s && s->toplevel) {
        xdg_toplevel_set_minimized(s->toplevel);
        Flush();
    }
}

void WaylandHost::SetTitle(SurfaceId id, const std::string& t) {
    Surface* s = Find(id);
    if (!s) return;
    s->title = t;
    if (s->toplevel) {
        xdg_toplevel_set_title(s->toplevel, t.c_str());
        Flush();
    }
}

void WaylandHost::SetDragArea(SurfaceId id, const RECT& caption, const RECT& e1, const RECT& e2) {
    if (Surface* s = Find(id)) {
        s->caption = caption;
        s->except1 = e1;
        s->except2 = e2;
    }
}

void WaylandHost::Present(SurfaceId id, const std::uint32_t* px, int w, int h, int pitch, const RECT& dirty) {
    Surface* s = Find(id);
    if (!s || !px) return;
    const RECT r = Clip(dirty, std::min(w, s->width), std::min(h, s->height));
    if (Empty(r)) return;
    for (int y = r.top; y < r.bottom; ++y)
        std::memcpy(s->pixels.data() + static_cast<std::size_t>(y) * s->width + r.left,
                    px + static_cast<std::size_t>(y) * pitch + r.left, static_cast<std::size_t>(r.right - r.left) * 4);
    for (Buffer& b : s->buffers) b.stale = Union(b.stale, r);
    s->damage = Union(s->damage, r);
    Commit(s);
}

void WaylandHost::Commit(Surface* s) {
    if (!s->shown || !s->surface || !s->configured || s->frame || Empty(s->damage)) return;
    const int k = m_scale;
    Buffer* b = nullptr;
    for (Buffer& c : s->buffers)
        if (!c.busy) {
            b = &c;
            break;
        }
    if (!b) return;  // committed again when one comes back
    if (b->width != s->width * k || b->height != s->height * k) {
        if (!EnsureBuffer(b, s->width * k, s->height * k)) return;
        b->stale = RECT{0, 0, s->width, s->height};
    }
    const RECT r = Clip(b->stale, s->width, s->height);
    if (!Empty(r)) CopyEnlarged(*s, b, r, k);
    b->stale = RECT{};
    wl_surface_attach(s->surface, b->buffer, 0, 0);
    wl_surface_set_buffer_scale(s->surface, k);
    wl_surface_damage(s->surface, s->damage.left, s->damage.top, s->damage.right - s->damage.left,
                      s->damage.bottom - s->damage.top);
    s->damage = RECT{};
    s->frame = wl_surface_frame(s->surface);
    wl_callback_add_listener(s->frame, &kFrame, s);
    wl_surface_commit(s->surface);
    b->busy = true;
    Flush();
}

bool WaylandHost::EnsureBuffer(Buffer* b, int width, int height) {
    FreeBuffer(b);
    const std::size_t bytes = static_cast<std::size_t>(width) * height * 4;
    const int fd = ::memfd_create("quorvane-buffer", MFD_CLOEXEC);
    if (fd < 0) return false;
    if (::ftruncate(fd, static_cast<off_t>(bytes)) != 0) {
        ::close(fd);
        return false;
    }
    void* data = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (data == MAP_FAILED) {
        ::close(fd);
        return false;
    }
    wl_shm_pool* pool = wl_shm_create_pool(m_shm, fd, static_cast<std::int32_t>(bytes));
    b->buffer = wl_shm_pool_create_buffer(pool, 0, width, height, width * 4, WL_SHM_FORMAT_XRGB8888);
    wl_shm_pool_destroy(pool);
    ::close(fd);
    wl_buffer_add_listener(b->buffer, &kBuffer, this);
    b->pixels = static_cast<std::uint32_t*>(data);
    b->bytes = bytes;
    b->width = width;
    b->height = height;
    b->busy = false;
    return true;
}

void WaylandHost::FreeBuffer(Buffer* b) {
    if (b->buffer) wl_buffer_destroy(b->buffer);
    if (b->pixels) ::munmap(b->pixels, b->bytes);
    *b = Buffer{};
}

void WaylandHost::OnBufferRelease(wl_buffer* released) {
    for (auto& [id, s] : m_surfaces)
        for (Buffer& b : s->buffers)
            if (b.buffer == released) {
                b.busy = false;
                Commit(s.get());
                return;
            }
}

void WaylandHost::OnConfigure(Surface* s, std::uint32_t serial) {
    xdg_surface_ack_configure(s->xdg, serial);
    const bool first = !s->configured;
    s->configured = true;
    if (first) {
        s->damage = RECT{0, 0, s->width, s->height};
        Commit(s);
    } else if (s->surface) {
        // A configure wants a commit after its ack, even with nothing new.
        wl_surface_commit(s->surface);
    }
    Flush();
}

void WaylandHost::OnFrameDone(Surface* s) {
    s->frame = nullptr;
    Commit(s);
}

void WaylandHost::OnPopupConfigure(Surface* s, int x, int y) {
    Surface* parent = Find(s->parent);
    if (!parent) return;
    // The compositor slid or flipped the menu to keep it on the screen:
    // the layer hears where it is, as from a window manager's move.
    const int nx = parent->x + x, ny = parent->y + y;
    if (nx == s->x && ny == s->y) return;
    s->x = nx;
    s->y = ny;
    Event ev;
    ev.type = EventType::Moved;
    ev.surface = s->id;
    ev.x = nx;
    ev.y = ny;
    Queue(ev);
}

void WaylandHost::OnPopupDone(Surface* s) {
    // The compositor ended the menu for a click elsewhere (which it kept):
    // the layer closes it as for a press outside every window of ours.
    constexpr int kNowhere = -32000;
    Event down;
    down.type = EventType::MouseDown;
    down.x = down.y = kNowhere;
    down.buttons = kButtonLeft;
    down.mods = Mods();
    Queue(down);
    Event up = down;
    up.type = EventType::MouseUp;
    up.buttons = 0;
    Queue(up);
    (void)s;
}

}  // namespace host::wl

// The Wayland host lives in a module of its own, loaded only when a session
// gets Wayland: linked into the program, libwayland and xkbcommon would
// widen every symbol lookup of an X11 start (2% more instructions to the
// first frame). Loaded only from beside the program (a build tree) or from
// the absolute install folder, and only when no other user can have put or
// changed it there.
//
// The module is reached through the C table of wayland_boundary.h only: the
// program's C++ runtime is its own copy, so the host here is a Host of the
// program's that forwards to that table.
#include <dlfcn.h>

#include <cstring>

#include <string>

#include "platform/host/host.h"
#include "platform/host/wayland_boundary.h"
#include "platform/modules/trusted_module.h"

namespace host {
namespace {

constexpr const char* kModule = "quorvane-wayland.so";

QuorvaneHostRect ToC(const RECT& r) { return QuorvaneHostRect{r.left, r.top, r.right, r.bottom}; }

bool FromC(int got, const QuorvaneHostEvent& e, Event* ev) {
    if (!got) return false;
    *ev = Event{};
    ev->type = static_cast<EventType>(e.type);
    ev->surface = e.surface;
    ev->x = e.x;
    ev->y = e.y;
    ev->button = static_cast<MouseButton>(e.button);
    ev->buttons = e.buttons;
    ev->mods = e.mods;
    ev->vk = e.vk;
    ev->repeat = e.repeat != 0;
    ev->replayed = e.replayed != 0;
    ev->keycode = e.keycode;
    ev->keysym = e.keysym;
    ev->keyState = e.key_state;
    ev->keyTime = e.key_time;
    ev->wheel = e.wheel;
    ev->text.assign(e.text, strnlen(e.text, sizeof e.text));
    return true;
}

class ModuleHost final : public Host {
public:
    explicit ModuleHost(const QuorvaneHostCalls& calls) : m_calls(calls), m_host(calls.host) {}
    ~ModuleHost() override { m_calls.close(m_host); }

    SurfaceId CreateSurface(const SurfaceDesc& d) override {
        const QuorvaneSurfaceDesc desc{d.x,     d.y,           d.width, d.height, static_cast<std::int32_t>(d.kind),
                                       d.title.c_str(), d.owner, d.modal};
        return m_calls.create_surface(m_host, &desc);
    }
    void DestroySurface(SurfaceId id) override { m_calls.destroy_surface(m_host, id); }
    void SetBounds(SurfaceId id, int x, int y, int w, int h) override { m_calls.set_bounds(m_host, id, x, y, w, h); }
    void Show(SurfaceId id, bool show, bool activate) override { m_calls.show(m_host, id, show, activate); }
    // A Wayland client can neither raise its window nor give it an icon.
    void Raise(SurfaceId) override {}
    void Minimize(SurfaceId id) override { m_calls.minimize(m_host, id); }
    void SetTitle(SurfaceId id, const std::string& t) override { m_calls.set_title(m_host, id, t.c_str()); }
    void SetIcon(SurfaceId, int, int, const std::uint32_t*) override {}
    void SetDragArea(SurfaceId id, const RECT& caption, const RECT& e1, const RECT& e2) override {
        const QuorvaneHostRect c = ToC(caption), x1 = ToC(e1), x2 = ToC(e2);
        m_calls.set_drag_area(m_host, id, &c, &x1, &x2);
    }
    void Present(SurfaceId id, const std::uint32_t* px, int w, int h, int pitch, const RECT& dirty) override {
        const QuorvaneHostRect d = ToC(dirty);
        m_calls.present(m_host, id, px, w, h, pitch, &d);
    }
    bool PollEvent(Event* ev) override {
        QuorvaneHostEvent e;
        return FromC(m_calls.poll_event(m_host, &e), e, ev);
    }
    bool WaitEvent(Event* ev, int timeoutMs) override {
        QuorvaneHostEvent e;
        return FromC(m_calls.wait_event(m_host, &e, timeoutMs), e, ev);
    }
    bool HasPendingEvents() const override { return m_calls.has_pending_events(m_host) != 0; }
    bool SetClipboardText(const std::string& t) override {
        return m_calls.set_clipboard_text(m_host, t.data(), t.size()) != 0;
    }
    std::optional<std::string> GetClipboardText(std::size_t maxBytes) override {
        // The module hands the text over in pieces; nothing thrown here may
        // unwind through the module's frames, so a failed append is kept
        // until the call has returned.
        struct Sink {
            std::string text;
            bool failed = false;
        } sink;
        const auto append = [](void* data, const char* text, std::size_t length) {
            auto* s = static_cast<Sink*>(data);
            try {
                s->text.append(text, length);
            } catch (...) {
                s->failed = true;
            }
        };
        if (!m_calls.clipboard_text(m_host, maxBytes, append, &sink) || sink.failed) return std::nullopt;
        return std::move(sink.text);
    }
    RECT WorkArea() override {
        const QuorvaneHostRect r = m_calls.work_area(m_host);
        return RECT{r.left, r.top, r.right, r.bottom};
    }
    SIZE ScreenSize() override {
        SIZE s;
        m_calls.screen_size(m_host, &s.cx, &s.cy);
        return s;
    }
    std::uint32_t Ticks() override { return m_calls.ticks(m_host); }
    int Scale() const override { return m_calls.scale(m_host); }
    int DisplayFd() override { return m_calls.display_fd(m_host); }

private:
    const QuorvaneHostCalls m_calls;
    void* const m_host;
};

}  // namespace

std::unique_ptr<Host> CreateWaylandHost(std::string* why) {
    std::string error;
    void* module = modules::OpenTrustedModule(kModule, QUORVANE_MODULE_FOLDER, &error);
    auto start = module ? reinterpret_cast<QuorvaneWaylandStart>(::dlsym(module, QUORVANE_WAYLAND_START)) : nullptr;
    if (!start) {
        *why = "cannot show windows on Wayland: " + (module ? std::string(QUORVANE_WAYLAND_START) + " missing" : error);
        return nullptr;
    }
    QuorvaneHostCalls calls{};
    calls.size = sizeof calls;
    char reason[512] = "";
    if (!start(&calls, reason, sizeof reason)) {
        *why = reason;
        return nullptr;
    }
    return std::make_unique<ModuleHost>(calls);
}

}  // namespace host

// The module's side of wayland_boundary.h: the Wayland host behind a table
// of C functions. Nothing thrown in here leaves the module: a call that
// fails (out of memory) answers as a host that has nothing, and the program
// goes on with its own runtime untouched.
#include <cstdio>
#include <cstring>

#include "platform/host/wayland_boundary.h"
#include "platform/host/wayland_host.h"

namespace host::wl {
namespace {

// Runs one call and turns an exception of any type into a value-initialised result: 0 for the
// integer calls, an all-zero rectangle for the work area, nothing for void. The return type is the
// lambda's own, so what a lambda returns also fixes the type of its entry in kCalls.
template <class F>
auto Guard(F&& f) noexcept -> decltype(f()) {
    try {
        return f();
    } catch (...) {
        return decltype(f())();
    }
}

// Valid only for the pointer quorvane_wayland_start stored in the table's host field, and only
// until close deletes it.
WaylandHost& Of(void* h) { return *static_cast<WaylandHost*>(h); }

RECT ToRect(const QuorvaneHostRect* r) { return r ? RECT{r->left, r->top, r->right, r->bottom} : RECT{}; }

// Clears the whole struct first, so nothing from an earlier event stays in it. Text over 63 bytes
// would be cut to leave room for the NUL.
void ToC(const Event& e, QuorvaneHostEvent* out) {
    *out = QuorvaneHostEvent{};
    out->type = static_cast<std::int32_t>(e.type);
    out->surface = e.surface;
    out->x = e.x;
    out->y = e.y;
    out->button = static_cast<std::int32_t>(e.button);
    out->buttons = e.buttons;
    out->mods = e.mods;
    out->vk = e.vk;
    out->repeat = e.repeat;
    out->replayed = e.replayed;
    out->keycode = e.keycode;
    out->keysym = e.keysym;
    out->key_state = e.keyState;
    out->key_time = e.keyTime;
    out->wheel = e.wheel;
    // One key's text: the host never makes more (see Key()).
    std::snprintf(out->text, sizeof out->text, "%s", e.text.c_str());
}

// With no event, out is left as the caller had it and the result is 0.
int TakeEvent(bool got, const Event& e, QuorvaneHostEvent* out) {
    if (got) ToC(e, out);
    return got;
}

// The entries are matched to the struct's fields by position alone. Some neighbours have
// interchangeable signatures, and destroy_surface and minimize share one, so a swap can compile
// unnoticed. The null second entry is the host, set for each started host.
const QuorvaneHostCalls kCalls = {
    sizeof(QuorvaneHostCalls),
    nullptr,
    [](void* h) { Guard([&] { delete &Of(h); }); },
    [](void* h, const QuorvaneSurfaceDesc* d) {
        return Guard([&] {
            SurfaceDesc desc;
            desc.x = d->x;
            desc.y = d->y;
            desc.width = d->width;
            desc.height = d->height;
            desc.kind = static_cast<SurfaceKind>(d->kind);
            desc.title = d->title ? d->title : "";
            desc.owner = d->owner;
            desc.modal = d->modal != 0;
            return Of(h).CreateSurface(desc);
        });
    },
    [](void* h, std::uint32_t id) { Guard([&] { Of(h).DestroySurface(id); }); },
    [](void* h, std::uint32_t id, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t ht) {
        Guard([&] { Of(h).SetBounds(id, x, y, w, ht); });
    },
    [](void* h, std::uint32_t id, int show, int activate) {
        Guard([&] { Of(h).Show(id, show != 0, activate != 0); });
    },
    [](void* h, std::uint32_t id) { Guard([&] { Of(h).Minimize(id); }); },
    [](void* h, std::uint32_t id, const char* title) { Guard([&] { Of(h).SetTitle(id, title ? title : ""); }); },
    [](void* h, std::uint32_t id, const QuorvaneHostRect* caption, const QuorvaneHostRect* e1,
       const QuorvaneHostRect* e2) {
        Guard([&] { Of(h).SetDragArea(id, ToRect(caption), ToRect(e1), ToRect(e2)); });
    },
    [](void* h, std::uint32_t id, const std::uint32_t* px, std::int32_t w, std::int32_t ht, std::int32_t pitch,
       const QuorvaneHostRect* dirty) { Guard([&] { Of(h).Present(id, px, w, ht, pitch, ToRect(dirty)); }); },
    [](void* h, QuorvaneHostEvent* out) {
        return Guard([&] {
            Event e;
            // TakeEvent gets e by reference and reads it only in its body, after PollEvent has
            // filled it, so the order in which the arguments are evaluated does not matter.
            return TakeEvent(Of(h).PollEvent(&e), e, out);
        });
    },
    [](void* h, QuorvaneHostEvent* out, int timeoutMs) {
        return Guard([&] {
            Event e;
            return TakeEvent(Of(h).WaitEvent(&e, timeoutMs), e, out);
        });
    },
    [](void* h) { return Guard([&] { return static_cast<int>(Of(h).HasPendingEvents()); }); },
    [](void* h, const char* text, std::size_t length) {
        // The length travels with the text, so it needs no terminating NUL and may contain one.
        return Guard([&] { return static_cast<int>(Of(h).SetClipboardText(std::string(text, length))); });
    },
    [](void* h, std::size_t maxBytes, QuorvaneTextSink sink, void* data) {
        // The string dies when this lambda returns, so the sink must copy what it keeps. Empty
        // text still reaches the sink, with length 0, and answers 1; only a missing text answers
        // 0.
        return Guard([&] {
            const std::optional<std::string> text = Of(h).GetClipboardText(maxBytes);
            if (!text) return 0;
            sink(data, text->data(), text->size());
            return 1;
        });
    },
    [](void* h) {
        return Guard([&] {
            const RECT r = Of(h).WorkArea();
            return QuorvaneHostRect{r.left, r.top, r.right, r.bottom};
        });
    },
    [](void* h, std::int32_t* w, std::int32_t* ht) {
        // If ScreenSize throws, neither output is written.
        Guard([&] {
            const SIZE s = Of(h).ScreenSize();
            *w = s.cx;
            *ht = s.cy;
        });
    },
    [](void* h) { return Guard([&] { return Of(h).Ticks(); }); },
    [](void* h) { return Guard([&] { return Of(h).Scale(); }); },
    [](void* h) { return Guard([&] { return Of(h).DisplayFd(); }); },
};

}  // namespace
}  // namespace host::wl

// The module's one export (see wayland_loader.cpp).
extern "C" __attribute__((visibility("default"))) int quorvane_wayland_start(QuorvaneHostCalls* calls, char* why,
                                                                            std::size_t cap) {
    using namespace host::wl;
    auto say = [&](const char* line) {
        if (cap > 0) std::snprintf(why, cap, "%s", line);
    };
    // Checked before anything is written: the assignment below copies the whole table, which would
    // run past the end of a smaller one.
    if (!calls || calls->size < sizeof(QuorvaneHostCalls)) {
        say("cannot show windows on Wayland: the program and its Wayland module do not match");
        return 0;
    }
    // Until release, the unique_ptr owns the host, so a failed or throwing Open destroys it and
    // leaves calls untouched.
    const bool started = Guard([&] {
        auto h = std::make_unique<WaylandHost>();
        std::string reason;
        if (!h->Open(&reason)) {
            say(reason.c_str());
            return false;
        }
        *calls = kCalls;
        // Must follow the table copy, which sets host to null. From here the caller owns the host
        // and ends it through close.
        calls->host = h.release();
        return true;
    });
    // After an exception no reason has been written, so this relies on the caller passing why in
    // as an empty string.
    if (!started && cap > 0 && !*why) say("cannot show windows on Wayland: out of memory");
    return started;
}

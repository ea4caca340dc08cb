// The in-memory host: no display. Surfaces are bookkeeping only (the window
// layer's backing bitmaps hold the pixels); input comes from the test driver.
// Its own library, linked only by tests and benchmarks.
#pragma once

#include <deque>
#include <map>

#include "platform/host/host.h"

namespace host {

class MemoryHost final : public Host {
public:
    struct Surface {
        SurfaceDesc desc;
        bool visible = false;
        std::string title;
        int presents = 0;
        RECT caption{}, except1{}, except2{};  // where a press drags the window (window coordinates)
    };

    SurfaceId CreateSurface(const SurfaceDesc& desc) override;
    void DestroySurface(SurfaceId id) override;
    void SetBounds(SurfaceId id, int x, int y, int width, int height) override;
    void Show(SurfaceId id, bool show, bool activate) override;
    void Raise(SurfaceId) override {}
    // As a window manager does: the window goes to its icon, and says so.
    void Minimize(SurfaceId id) override {
        Event ev;
        ev.type = EventType::Minimized;
        ev.surface = id;
        Push(std::move(ev));
    }
    void SetTitle(SurfaceId id, const std::string& title) override;
    void SetIcon(SurfaceId, int, int, const std::uint32_t*) override {}
    void SetDragArea(SurfaceId id, const RECT& caption, const RECT& except1, const RECT& except2) override;
    void Present(SurfaceId id, const std::uint32_t*, int, int, int, const RECT&) override;

    bool PollEvent(Event* ev) override;
    bool WaitEvent(Event* ev, int timeoutMs) override { return PollEvent(ev); }
    bool HasPendingEvents() const override { return !events_.empty(); }
    bool CanWaitForInput() const override { return false; }

    bool SetClipboardText(const std::string& text) override {
        clipboard_ = text;
        return true;
    }
    std::optional<std::string> GetClipboardText(std::size_t maxBytes) override {
        if (!clipboard_) return std::nullopt;
        return clipboard_->substr(0, maxBytes);
    }
    RECT WorkArea() override { return RECT{0, 0, screen_.cx, screen_.cy}; }
    SIZE ScreenSize() override { return screen_; }
    std::uint32_t Ticks() override { return ticks_; }

    // Test driver side.
    void Push(Event ev) { events_.push_back(std::move(ev)); }
    void Advance(std::uint32_t ms) { ticks_ += ms; }
    void SetScreen(int width, int height) { screen_ = SIZE{width, height}; }
    // The clipboard holds something that cannot be read as text.
    void SetClipboardUnreadable() { clipboard_.reset(); }
    const Surface* Find(SurfaceId id) const;
    // Whether a press at x, y (window coordinates) drags the window, as a
    // display's hit test decides.
    bool Drags(SurfaceId id, int x, int y) const;

private:
    std::map<SurfaceId, Surface> surfaces_;
    std::deque<Event> events_;
    std::optional<std::string> clipboard_ = std::string();
    SIZE screen_{1024, 768};
    std::uint32_t ticks_ = 100000;
    SurfaceId next_ = 1;
};

std::unique_ptr<Host> CreateMemoryHost();

}  // namespace host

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
    bool HasPendingEvents() const override { return !m_events.empty(); }
    bool CanWaitForInput() const override { return false; }

    bool SetClipboardText(const std::string& text) override {
        m_clipboard = text;
        return true;
    }
    std::optional<std::string> GetClipboardText(std::size_t maxBytes) override {
        if (!m_clipboard) return std::nullopt;
        return m_clipboard->substr(0, maxBytes);
    }
    RECT WorkArea() override { return RECT{0, 0, m_screen.cx, m_screen.cy}; }
    SIZE ScreenSize() override { return m_screen; }
    std::uint32_t Ticks() override { return m_ticks; }

    // Test driver side.
    void Push(Event ev) { m_events.push_back(std::move(ev)); }
    void Advance(std::uint32_t ms) { m_ticks += ms; }
    void SetScreen(int width, int height) { m_screen = SIZE{width, height}; }
    // The clipboard holds something that cannot be read as text.
    void SetClipboardUnreadable() { m_clipboard.reset(); }
    const Surface* Find(SurfaceId id) const;
    // Whether a press at x, y (window coordinates) drags the window, as a
    // display's hit test decides.
    bool Drags(SurfaceId id, int x, int y) const;

private:
    std::map<SurfaceId, Surface> m_surfaces;
    std::deque<Event> m_events;
    std::optional<std::string> m_clipboard = std::string();
    SIZE m_screen{1024, 768};
    std::uint32_t m_ticks = 100000;
    SurfaceId m_next = 1;
};

std::unique_ptr<Host> CreateMemoryHost();

}  // namespace host

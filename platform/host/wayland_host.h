// Our own host on a Wayland compositor, shared by its parts: the connection
// (wayland_host.cpp), the surfaces and their buffers (wayland_surfaces.cpp),
// the seat's pointer and keyboard (wayland_input.cpp) and the clipboard
// (wayland_clipboard.cpp). Only those files include this.
//
// Wayland tells a client nothing of where its windows are on the screen, so
// each surface keeps the position the window layer gave it: pointer events
// come out in that notional screen, and a menu is placed against its owner
// by the difference of the two positions.
#pragma once

#include <wayland-client.h>
#include <wayland-cursor.h>
#include <xkbcommon/xkbcommon.h>

#include <chrono>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/host/host.h"
#include "platform/host/wayland_logic.h"
#include "xdg-decoration-unstable-v1-client.h"
#include "xdg-shell-client.h"

namespace host::wl {

// How each kind of object the host keeps is given back: the protocol's
// destructor request (or release, where the seat's objects have one),
// xkbcommon's unref. The display flushes what is still queued first.
inline void Release(wl_display* p) {
    wl_display_flush(p);
    wl_display_disconnect(p);
}
inline void Release(wl_registry* p) { wl_registry_destroy(p); }
inline void Release(wl_compositor* p) { wl_compositor_destroy(p); }
inline void Release(wl_shm* p) { wl_shm_destroy(p); }
inline void Release(xdg_wm_base* p) { xdg_wm_base_destroy(p); }
inline void Release(zxdg_decoration_manager_v1* p) { zxdg_decoration_manager_v1_destroy(p); }
inline void Release(wl_seat* p) { wl_seat_destroy(p); }
inline void Release(wl_pointer* p) { wl_pointer_release(p); }
inline void Release(wl_keyboard* p) { wl_keyboard_release(p); }
inline void Release(wl_data_device_manager* p) { wl_data_device_manager_destroy(p); }
inline void Release(wl_data_device* p) { wl_data_device_release(p); }
inline void Release(wl_data_source* p) { wl_data_source_destroy(p); }
inline void Release(wl_output* p) { wl_output_destroy(p); }
inline void Release(wl_surface* p) { wl_surface_destroy(p); }
inline void Release(xdg_surface* p) { xdg_surface_destroy(p); }
inline void Release(xdg_toplevel* p) { xdg_toplevel_destroy(p); }
inline void Release(xdg_popup* p) { xdg_popup_destroy(p); }
inline void Release(zxdg_toplevel_decoration_v1* p) { zxdg_toplevel_decoration_v1_destroy(p); }
inline void Release(wl_callback* p) { wl_callback_destroy(p); }
inline void Release(wl_cursor_theme* p) { wl_cursor_theme_destroy(p); }
inline void Release(xkb_context* p) { xkb_context_unref(p); }
inline void Release(xkb_keymap* p) { xkb_keymap_unref(p); }
inline void Release(xkb_state* p) { xkb_state_unref(p); }

// One object of those, given back when it is replaced, set to null or
// goes with its holder; it reads as the plain pointer everywhere else.
// Holders declare them in the order they are made, so they go in reverse.
template <class T>
class Owned {
public:
    Owned() = default;
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    ~Owned() { Reset(nullptr); }
    Owned& operator=(T* p) {
        Reset(p);
        return *this;
    }
    operator T*() const { return m_p; }

private:
    void Reset(T* p) {
        if (m_p && m_p != p) Release(m_p);
        m_p = p;
    }
    T* m_p = nullptr;
};

struct Buffer {
    wl_buffer* buffer = nullptr;
    std::uint32_t* pixels = nullptr;
    std::size_t bytes = 0;
    int width = 0, height = 0;  // screen pixels
    bool busy = false;          // the compositor still reads it
    RECT stale{};               // layer pixels this buffer does not have yet
};

class WaylandHost;

struct Surface {
    WaylandHost* host = nullptr;
    SurfaceId id = 0;
    SurfaceKind kind = SurfaceKind::Dialog;
    SurfaceId owner = 0;
    SurfaceId parent = 0;  // a shown menu's: the surface it is placed against
    std::string title;
    int x = 0, y = 0, width = 1, height = 1;  // layer pixels, notional screen
    RECT caption{}, except1{}, except2{};
    std::vector<std::uint32_t> pixels;  // the layer's last pixels, width x height
    RECT damage{};                      // presented since the last commit
    bool shown = false;
    bool configured = false;
    Owned<wl_surface> surface;
    Owned<xdg_surface> xdg;
    Owned<xdg_toplevel> toplevel;
    Owned<xdg_popup> popup;
    Owned<zxdg_toplevel_decoration_v1> decoration;
    Owned<wl_callback> frame;
    Buffer buffers[2];
};

struct Output {
    Owned<wl_output> output;
    std::uint32_t name = 0;
    int scale = 1;
    int width = 0, height = 0;  // current mode, screen pixels
};

class WaylandHost final : public Host {
public:
    WaylandHost() = default;
    ~WaylandHost() override;
    // Connects and binds what the program needs; false with `why` otherwise.
    bool Open(std::string* why);

    SurfaceId CreateSurface(const SurfaceDesc& d) override;
    void DestroySurface(SurfaceId id) override;
    void SetBounds(SurfaceId id, int x, int y, int w, int h) override;
    void Show(SurfaceId id, bool show, bool activate) override;
    void Raise(SurfaceId) override {}
    void Minimize(SurfaceId id) override;
    void SetTitle(SurfaceId id, const std::string& t) override;
    void SetIcon(SurfaceId, int, int, const std::uint32_t*) override {}
    void SetDragArea(SurfaceId id, const RECT& caption, const RECT& e1, const RECT& e2) override;
    void Present(SurfaceId id, const std::uint32_t* px, int w, int h, int pitch, const RECT& dirty) override;
    bool PollEvent(Event* ev) override;
    bool WaitEvent(Event* ev, int timeoutMs) override;
    bool HasPendingEvents() const override { return !m_events.empty(); }
    bool SetClipboardText(const std::string& t) override;
    std::optional<std::string> GetClipboardText(std::size_t maxBytes) override;
    RECT WorkArea() override;
    SIZE ScreenSize() override;
    std::uint32_t Ticks() override;
    int Scale() const override { return m_scale; }
    int DisplayFd() override { return m_waitFd; }

    // Called from the protocol listeners.
    void OnGlobal(wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t version);
    void OnGlobalRemove(std::uint32_t name);
    void OnConfigure(Surface* s, std::uint32_t serial);
    void OnFrameDone(Surface* s);
    void OnBufferRelease(wl_buffer* b);
    void OnPopupConfigure(Surface* s, int x, int y);
    void OnPopupDone(Surface* s);
    void Queue(const Event& ev) { m_events.push_back(ev); }
    Surface* OfWlSurface(wl_surface* ws);

    // Input (wayland_input.cpp).
    void OnSeatCapabilities(std::uint32_t caps);
    void OnPointerEnter(std::uint32_t serial, wl_surface* ws, wl_fixed_t sx, wl_fixed_t sy);
    void OnPointerLeave(wl_surface* ws);
    void OnPointerMotion(wl_fixed_t sx, wl_fixed_t sy);
    void OnPointerButton(std::uint32_t serial, std::uint32_t button, std::uint32_t state);
    void OnPointerAxis(std::uint32_t axis, wl_fixed_t value);
    void OnKeymap(std::uint32_t format, int fd, std::uint32_t size);
    void OnKeyboardEnter(std::uint32_t serial, wl_surface* ws, wl_array* keys);
    void OnKeyboardLeave(wl_surface* ws);
    void OnKey(std::uint32_t serial, std::uint32_t time, std::uint32_t key, std::uint32_t state);
    void OnModifiers(std::uint32_t depressed, std::uint32_t latched, std::uint32_t locked, std::uint32_t group);
    void OnRepeatInfo(std::int32_t rate, std::int32_t delay);

    // Clipboard (wayland_clipboard.cpp).
    void OnDataOffer(wl_data_offer* offer);
    void OnOfferMime(wl_data_offer* offer, const char* mime);
    void OnSelection(wl_data_offer* offer);
    void OnSourceSend(wl_data_source* source, const char* mime, int fd);
    void OnSourceCancelled(wl_data_source* source);

private:
    friend struct Listeners;
    Surface* Find(SurfaceId id);
    // Reads and dispatches what the compositor sent, waiting up to timeoutMs
    // (0: not at all, -1: forever) for something to arrive.
    void Pump(int timeoutMs);
    void Flush() { wl_display_flush(m_display); }
    void MakeRole(Surface* s);
    void DropRole(Surface* s);
    // Hands the compositor the surface's pixels when it may take them: shown,
    // configured, the last frame drawn, a buffer free.
    void Commit(Surface* s);
    bool EnsureBuffer(Buffer* b, int width, int height);
    static void FreeBuffer(Buffer* b);
    void LoadCursor();
    void ReleaseSeat();
    void StartRepeat(std::uint32_t key);
    void StopRepeat();
    void OnRepeatTimer();
    void OnSignal();
    void QueueQuit();
    unsigned Mods() const;
    void Key(std::uint32_t key, bool down, bool repeat, std::uint32_t time);
    unsigned XModifierMask() const;
    // The screen position of a point on a surface.
    void ToScreen(Surface* s, wl_fixed_t sx, wl_fixed_t sy, Event* ev) const;
    bool Dragging(Surface* s, int x, int y) const;
    Surface* ShownMenu();

    Owned<wl_display> m_display;
    Owned<wl_registry> m_registry;
    Owned<wl_compositor> m_compositor;
    Owned<wl_shm> m_shm;
    Owned<xdg_wm_base> m_wmBase;
    Owned<zxdg_decoration_manager_v1> m_decorations;
    Owned<wl_seat> m_seat;
    std::uint32_t m_seatName = 0;
    Owned<wl_pointer> m_pointer;
    Owned<wl_keyboard> m_keyboard;
    Owned<wl_data_device_manager> m_dataManager;
    Owned<wl_data_device> m_dataDevice;
    std::vector<std::unique_ptr<Output>> m_outputs;
    int m_scale = 1;
    int m_waitFd = -1;    // epoll: the display, key repeat and the end signals
    int m_repeatFd = -1;  // timerfd
    int m_signalFd = -1;  // read end of the signal handler's pipe

    std::map<SurfaceId, std::unique_ptr<Surface>> m_surfaces;
    SurfaceId m_next = 1;
    std::deque<Event> m_events;
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();

    // Pointer.
    Surface* m_pointerOn = nullptr;
    std::uint32_t m_enterSerial = 0;
    unsigned m_buttons = 0;
    int m_pointerX = 0, m_pointerY = 0;  // notional screen
    double m_axisRest = 0;
    Owned<wl_cursor_theme> m_cursorTheme;
    Owned<wl_surface> m_cursorSurface;
    int m_cursorHotX = 0, m_cursorHotY = 0;

    // Keyboard.
    Owned<xkb_context> m_xkb;
    Owned<xkb_keymap> m_keymap;
    Owned<xkb_state> m_xkbState;
    Surface* m_keyboardOn = nullptr;
    std::uint32_t m_inputSerial = 0;  // the last press or key: what a popup grab and the clipboard need
    std::int32_t m_repeatRate = 25, m_repeatDelay = 600;
    std::uint32_t m_repeatKey = 0;
    // The repeated key's time stamp, and when it came: repeats are stamped on from it.
    std::uint32_t m_repeatTime = 0;
    std::chrono::steady_clock::time_point m_repeatSince;

    // Clipboard.
    wl_data_offer* m_selection = nullptr;
    std::map<wl_data_offer*, std::vector<std::string>> m_offers;
    Owned<wl_data_source> m_source;
    std::string m_sourceText;
};

}  // namespace host::wl

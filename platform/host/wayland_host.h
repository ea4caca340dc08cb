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
    wl_surface* surface = nullptr;
    xdg_surface* xdg = nullptr;
    xdg_toplevel* toplevel = nullptr;
    xdg_popup* popup = nullptr;
    zxdg_toplevel_decoration_v1* decoration = nullptr;
    wl_callback* frame = nullptr;
    Buffer buffers[2];
};

struct Output {
    wl_output* output = nullptr;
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
    bool HasPendingEvents() const override { return !events_.empty(); }
    bool SetClipboardText(const std::string& t) override;
    std::optional<std::string> GetClipboardText(std::size_t maxBytes) override;
    RECT WorkArea() override;
    SIZE ScreenSize() override;
    std::uint32_t Ticks() override;
    int Scale() const override { return scale_; }
    int DisplayFd() override { return waitFd_; }

    // Called from the protocol listeners.
    void OnGlobal(wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t version);
    void OnGlobalRemove(std::uint32_t name);
    void OnConfigure(Surface* s, std::uint32_t serial);
    void OnFrameDone(Surface* s);
    void OnBufferRelease(wl_buffer* b);
    void OnPopupConfigure(Surface* s, int x, int y);
    void OnPopupDone(Surface* s);
    void Queue(const Event& ev) { events_.push_back(ev); }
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
    void OnKey(std::uint32_t serial, std::uint32_t key, std::uint32_t state);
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
    void Flush() { wl_display_flush(display_); }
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
    void Key(std::uint32_t key, bool down, bool repeat);
    // The screen position of a point on a surface.
    void ToScreen(Surface* s, wl_fixed_t sx, wl_fixed_t sy, Event* ev) const;
    bool Dragging(Surface* s, int x, int y) const;
    Surface* ShownMenu();

    wl_display* display_ = nullptr;
    wl_registry* registry_ = nullptr;
    wl_compositor* compositor_ = nullptr;
    wl_shm* shm_ = nullptr;
    xdg_wm_base* wmBase_ = nullptr;
    zxdg_decoration_manager_v1* decorations_ = nullptr;
    wl_seat* seat_ = nullptr;
    std::uint32_t seatName_ = 0;
    wl_pointer* pointer_ = nullptr;
    wl_keyboard* keyboard_ = nullptr;
    wl_data_device_manager* dataManager_ = nullptr;
    wl_data_device* dataDevice_ = nullptr;
    std::vector<std::unique_ptr<Output>> outputs_;
    int scale_ = 1;
    int waitFd_ = -1;    // epoll: the display, key repeat and the end signals
    int repeatFd_ = -1;  // timerfd
    int signalFd_ = -1;  // read end of the signal handler's pipe

    std::map<SurfaceId, std::unique_ptr<Surface>> surfaces_;
    SurfaceId next_ = 1;
    std::deque<Event> events_;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();

    // Pointer.
    Surface* pointerOn_ = nullptr;
    std::uint32_t enterSerial_ = 0;
    unsigned buttons_ = 0;
    int pointerX_ = 0, pointerY_ = 0;  // notional screen
    double axisRest_ = 0;
    wl_cursor_theme* cursorTheme_ = nullptr;
    wl_surface* cursorSurface_ = nullptr;
    int cursorHotX_ = 0, cursorHotY_ = 0;

    // Keyboard.
    xkb_context* xkb_ = nullptr;
    xkb_keymap* keymap_ = nullptr;
    xkb_state* xkbState_ = nullptr;
    Surface* keyboardOn_ = nullptr;
    std::uint32_t inputSerial_ = 0;  // the last press or key: what a popup grab and the clipboard need
    std::int32_t repeatRate_ = 25, repeatDelay_ = 600;
    std::uint32_t repeatKey_ = 0;

    // Clipboard.
    wl_data_offer* selection_ = nullptr;
    std::map<wl_data_offer*, std::vector<std::string>> offers_;
    wl_data_source* source_ = nullptr;
    std::string sourceText_;
};

}  // namespace host::wl

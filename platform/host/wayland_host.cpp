// The Wayland host's connection: the globals it binds, the one descriptor
// the loop waits on, and reading the compositor's events without ever
// spinning (prepare_read, poll, read_events, as libwayland wants it from a
// program that also waits elsewhere).
//
// SIGTERM and SIGINT become a quit event here, so the program ends the way
// a close ends it (status 0, nothing printed) instead of dying mid-frame.
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/epoll.h>
#include <sys/stat.h>
#include <sys/timerfd.h>
#include <unistd.h>
#include <wayland-cursor.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/host/wayland_host.h"

namespace host {
namespace wl {
namespace {

int g_signalPipe = -1;
char g_lastLog[256];  // libwayland's last complaint, for our one line

void KeepLog(const char* format, va_list args) {
    std::vsnprintf(g_lastLog, sizeof g_lastLog, format, args);
    if (char* end = std::strchr(g_lastLog, '\n')) *end = 0;
}

// The compositor closed the connection (or ended it over an error): nothing
// shows the program any more. Tearing the windows down on the dead
// connection would only fail again; one line and status 1, as on X.
[[noreturn]] void LostDisplay(wl_display* d) {
    const char* name = std::getenv("WAYLAND_DISPLAY");
    std::fprintf(stderr, "%s: lost the connection to the Wayland display %s%s%s%s\n", program_invocation_short_name,
                 name ? name : "", *g_lastLog ? " (" : "", g_lastLog, *g_lastLog ? ")" : "");
    std::fflush(stderr);
    (void)d;
    _exit(1);
}

void OnEndSignal(int) {
    const int saved = errno;
    const char c = 1;
    (void)!::write(g_signalPipe, &c, 1);
    errno = saved;
}

const wl_registry_listener kRegistry = {
    [](void* data, wl_registry* r, std::uint32_t name, const char* iface, std::uint32_t version) {
        static_cast<WaylandHost*>(data)->OnGlobal(r, name, iface, version);
    },
    [](void* data, wl_registry*, std::uint32_t name) { static_cast<WaylandHost*>(data)->OnGlobalRemove(name); },
};

const xdg_wm_base_listener kWmBase = {
    [](void*, xdg_wm_base* base, std::uint32_t serial) { xdg_wm_base_pong(base, serial); },
};

void OutputGeometry(void*, wl_output*, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                    const char*, const char*, std::int32_t) {}
void OutputMode(void* data, wl_output*, std::uint32_t flags, std::int32_t w, std::int32_t h, std::int32_t) {
    if (!(flags & WL_OUTPUT_MODE_CURRENT)) return;
    auto* o = static_cast<Output*>(data);
    o->width = w;
    o->height = h;
}
void OutputDone(void*, wl_output*) {}
void OutputScale(void* data, wl_output*, std::int32_t scale) { static_cast<Output*>(data)->scale = scale; }
void OutputName(void*, wl_output*, const char*) {}
void OutputDescription(void*, wl_output*, const char*) {}
const wl_output_listener kOutput = {OutputGeometry, OutputMode, OutputDone, OutputScale, OutputName,
                                    OutputDescription};

// A Wayland display is a socket, named absolutely or in XDG_RUNTIME_DIR;
// looking first keeps libwayland's own complaints off standard error.
bool SocketExists(const char* name) {
    std::string path = name;
    if (path.front() != '/') {
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        if (!runtime || !*runtime) return false;
        path = std::string(runtime) + "/" + path;
    }
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

void Watch(int epoll, int fd) {
    epoll_event e{};
    e.events = EPOLLIN;
    e.data.fd = fd;
    ::epoll_ctl(epoll, EPOLL_CTL_ADD, fd, &e);
}

}  // namespace

bool WaylandHost::Open(std::string* why) {
    const char* name = std::getenv("WAYLAND_DISPLAY");
    if (!name || !*name) {
        *why = "cannot open a Wayland display: WAYLAND_DISPLAY is not set";
        return false;
    }
    wl_log_set_handler_client(KeepLog);
    if (!SocketExists(name) || !(m_display = wl_display_connect(nullptr))) {
        *why = std::string("cannot open the Wayland display \"") + name + "\"";
        return false;
    }
    m_registry = wl_display_get_registry(m_display);
    wl_registry_add_listener(m_registry, &kRegistry, this);
    // The globals, then what the bound ones tell at once (outputs' scales and modes).
    if (wl_display_roundtrip(m_display) < 0 || wl_display_roundtrip(m_display) < 0) {
        *why = std::string("the Wayland display \"") + name + "\" closed the connection";
        return false;
    }
    std::string missing;
    for (auto [have, what] : {std::pair<bool, const char*>{m_compositor != nullptr, "wl_compositor"},
                              {m_shm != nullptr, "wl_shm"},
                              {m_wmBase != nullptr, "xdg_wm_base"}})
        if (!have) missing += std::string(missing.empty() ? "" : ", ") + what;
    if (!missing.empty()) {
        *why = std::string("the Wayland compositor on \"") + name + "\" lacks what windows need: " + missing;
        return false;
    }
    int outputScale = 1;
    for (const auto& o : m_outputs) outputScale = std::max(outputScale, o->scale);
    m_scale = WaylandScale(outputScale);
    m_xkb = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    LoadCursor();

    m_waitFd = ::epoll_create1(EPOLL_CLOEXEC);
    m_repeatFd = ::timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK);
    int fds[2];
    if (m_waitFd < 0 || m_repeatFd < 0 || ::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
        *why = std::string("cannot wait for the Wayland display: ") + std::strerror(errno);
        return false;
    }
    m_signalFd = fds[0];
    g_signalPipe = fds[1];
    struct sigaction sa {};
    sa.sa_handler = OnEndSignal;
    sa.sa_flags = SA_RESTART;
    sigemptyset(&sa.sa_mask);
    ::sigaction(SIGTERM, &sa, nullptr);
    ::sigaction(SIGINT, &sa, nullptr);
    Watch(m_waitFd, wl_display_get_fd(m_display));
    Watch(m_waitFd, m_repeatFd);
    Watch(m_waitFd, m_signalFd);
    return true;
}

WaylandHost::~WaylandHost() {
    // The rest goes with the members, the display last.
    while (!m_surfaces.empty()) DestroySurface(m_surfaces.begin()->first);
    ReleaseSeat();
    for (int fd : {m_waitFd, m_repeatFd, m_signalFd})
        if (fd >= 0) ::close(fd);
}

void WaylandHost::OnGlobal(wl_registry* r, std::uint32_t name, const char* iface, std::uint32_t version) {
    auto bind = [&](const wl_interface* i, std::uint32_t most) {
        return wl_registry_bind(r, name, i, std::min(version, most));
    };
    if (std::strcmp(iface, wl_compositor_interface.name) == 0) {
        m_compositor = static_cast<wl_compositor*>(bind(&wl_compositor_interface, 4));
    } else if (std::strcmp(iface, wl_shm_interface.name) == 0) {
        m_shm = static_cast<wl_shm*>(bind(&wl_shm_interface, 1));
    } else if (std::strcmp(iface, xdg_wm_base_interface.name) == 0) {
        m_wmBase = static_cast<xdg_wm_base*>(bind(&xdg_wm_base_interface, 2));
        xdg_wm_base_add_listener(m_wmBase, &kWmBase, this);
    } else if (std::strcmp(iface, zxdg_decoration_manager_v1_interface.name) == 0) {
        m_decorations = static_cast<zxdg_decoration_manager_v1*>(bind(&zxdg_decoration_manager_v1_interface, 1));
    } else if (std::strcmp(iface, wl_seat_interface.name) == 0 && !m_seat) {
        m_seat = static_cast<wl_seat*>(bind(&wl_seat_interface, 5));
        m_seatName = name;
        static const wl_seat_listener kSeat = {
            [](void* data, wl_seat*, std::uint32_t caps) { static_cast<WaylandHost*>(data)->OnSeatCapabilities(caps); },
            [](void*, wl_seat*, const char*) {},
        };
        wl_seat_add_listener(m_seat, &kSeat, this);
        if (m_dataManager && !m_dataDevice) OnSeatCapabilities(0);
    } else if (std::strcmp(iface, wl_data_device_manager_interface.name) == 0) {
        m_dataManager = static_cast<wl_data_device_manager*>(bind(&wl_data_device_manager_interface, 3));
    } else if (std::strcmp(iface, wl_output_interface.name) == 0) {
        auto o = std::make_unique<Output>();
        o->name = name;
        o->output = static_cast<wl_output*>(bind(&wl_output_interface, 4));
        wl_output_add_listener(o->output, &kOutput, o.get());
        m_outputs.push_back(std::move(o));
    }
}

void WaylandHost::OnGlobalRemove(std::uint32_t name) {
    if (name == m_seatName && m_seat) {
        ReleaseSeat();
        m_seat = nullptr;
        m_seatName = 0;
    }
    auto it = std::find_if(m_outputs.begin(), m_outputs.end(), [&](const auto& o) { return o->name == name; });
    if (it != m_outputs.end()) m_outputs.erase(it);
}

void WaylandHost::Pump(int timeoutMs) {
    while (wl_display_prepare_read(m_display) != 0)
        if (wl_display_dispatch_pending(m_display) < 0) LostDisplay(m_display);
    // A full socket is retried at the next pump; nothing is lost.
    wl_display_flush(m_display);
    // Events dispatched just now are there to hand out: no waiting then.
    pollfd p{m_waitFd, POLLIN, 0};
    const int ready = ::poll(&p, 1, m_events.empty() ? timeoutMs : 0);
    pollfd d{wl_display_get_fd(m_display), POLLIN, 0};
    if (ready > 0 && ::poll(&d, 1, 0) > 0 && (d.revents & POLLIN)) {
        if (wl_display_read_events(m_display) < 0 && errno != EAGAIN) LostDisplay(m_display);
    } else {
        wl_display_cancel_read(m_display);
    }
    if (wl_display_dispatch_pending(m_display) < 0 || wl_display_get_error(m_display)) LostDisplay(m_display);
    if (ready > 0) {
        OnRepeatTimer();
        OnSignal();
    }
}

bool WaylandHost::PollEvent(Event* ev) {
    if (m_events.empty()) Pump(0);
    if (m_events.empty()) return false;
    *ev = m_events.front();
    m_events.pop_front();
    return true;
}

bool WaylandHost::WaitEvent(Event* ev, int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    while (m_events.empty()) {
        int wait = -1;
        if (timeoutMs >= 0) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
            if (left < 0) break;
            wait = static_cast<int>(left);
        }
        Pump(wait);
        if (wait == 0) break;
    }
    return PollEvent(ev);
}

void WaylandHost::QueueQuit() {
    Event ev;
    ev.type = EventType::Quit;
    Queue(ev);
}

void WaylandHost::OnSignal() {
    char buf[16];
    bool got = false;
    while (::read(m_signalFd, buf, sizeof buf) > 0) got = true;
    if (got) QueueQuit();
}

std::uint32_t WaylandHost::Ticks() {
    return static_cast<std::uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - m_start).count());
}

SIZE WaylandHost::ScreenSize() {
    // The first output with a mode, in the compositor's logical pixels,
    // which are the layer's: buffers are drawn at the output's scale.
    for (const auto& o : m_outputs)
        if (o->width > 0 && o->height > 0) return SIZE{o->width / std::max(1, o->scale), o->height / std::max(1, o->scale)};
    return SIZE{1024, 768};
}

RECT WaylandHost::WorkArea() {
    // Panels are the compositor's business: it keeps windows clear of them.
    const SIZE s = ScreenSize();
    return RECT{0, 0, s.cx, s.cy};
}

}  // namespace wl

}  // namespace host

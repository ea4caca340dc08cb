// The loadable part: the AT-SPI bridge, the message loop's wait extended to
// GLib's sources, and the plain-C entry the program calls (boundary.h).
//
// The accessibility bus is reached on a thread of its own first: a bus that
// accepts the connection and never answers would otherwise hold the window
// for good inside the bridge's registration. Until that thread says the bus
// answered, the loop waits for the display and the thread together; a bus
// that does not answer in time is given up with one line on standard error.
#include <atk-bridge.h>
#include <atk/atk.h>
#include <atspi/atspi.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "platform/a11y/accessible.h"
#include "platform/a11y/boundary.h"
#include "platform/a11y/registry.h"
#include "platform/a11y/utility.h"
#include "platform/a11y/window_access.h"

namespace a11y {
namespace {

using Clock = std::chrono::steady_clock;
// Generous: a loaded machine answers in milliseconds, a hung bus never.
constexpr auto kBusPatience = std::chrono::seconds(10);

// Connects to the accessibility bus off the user-interface thread. The
// connection is the one the bridge takes up later (libatspi keeps it).
class BusProbe {
public:
    BusProbe() {
        if (::pipe2(m_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
            m_pipe[0] = m_pipe[1] = -1;
            m_state = kFailed;
            return;
        }
        // Detached: a bus that never answers keeps it waiting to the end
        // of the process, which it does not hold up.
        std::thread([this] {
            m_state = atspi_get_a11y_bus() ? kAnswered : kFailed;
            const char c = 1;
            [[maybe_unused]] const ssize_t n = ::write(m_pipe[1], &c, 1);
        }).detach();
    }

    enum State { kWaiting, kAnswered, kFailed };
    State Get() const { return m_state; }
    int Fd() const { return m_pipe[0]; }

private:
    int m_pipe[2] = {-1, -1};
    std::atomic<State> m_state{kWaiting};
};

class BridgedRegistry final : public Registry {
public:
    explicit BridgedRegistry(std::string name) : Registry(std::move(name)), m_deadline(Clock::now() + kBusPatience) {}

    bool WaitForInput(int displayFd, int timeoutMs) override {
        Registry::WaitForInput(displayFd, timeoutMs);
        if (displayFd < 0) return false;
        switch (m_phase) {
            case Phase::Connecting: return WaitForBus(displayFd, timeoutMs);
            case Phase::Bridged: return WaitWithGlib(displayFd, timeoutMs);
            case Phase::GaveUp: return false;
        }
        return false;
    }

private:
    enum class Phase { Connecting, Bridged, GaveUp };

    bool WaitForBus(int displayFd, int timeoutMs) {
        if (Settled()) return WaitForInput(displayFd, timeoutMs);
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(m_deadline - Clock::now()).count();
        int timeout = static_cast<int>(std::max<long long>(0, left));
        if (timeoutMs >= 0 && timeoutMs < timeout) timeout = timeoutMs;
        pollfd fds[2] = {{displayFd, POLLIN, 0}, {m_probe.Fd(), POLLIN, 0}};
        ::poll(fds, m_probe.Fd() >= 0 ? 2 : 1, timeout);
        Settled();
        return true;
    }

    // True once the probe has an answer or the patience ran out.
    bool Settled() {
        const BusProbe::State s = m_probe.Get();
        if (s == BusProbe::kAnswered) {
            m_phase = Phase::Bridged;
            Bridge();
            return true;
        }
        if (s == BusProbe::kFailed || Clock::now() >= m_deadline) {
            m_phase = Phase::GaveUp;
            std::fprintf(stderr, "quorvane: screen readers cannot see this program: %s\n",
                         s == BusProbe::kFailed ? "no accessibility bus" : "the accessibility bus does not answer");
            return true;
        }
        return false;
    }

    void Bridge() {
        if (atk_bridge_adaptor_init(nullptr, nullptr) != 0) {
            m_phase = Phase::GaveUp;
            std::fprintf(stderr, "quorvane: screen readers cannot see this program: the bridge did not start\n");
            return;
        }
        m_announce = true;
    }

    // A screen reader already running hears of the window it has missed: the
    // active window, then the control with the focus. Told once the bridge
    // listens, which it does only when it has learnt that someone listens
    // to it, some messages after its start.
    void AnnounceOnce() {
        if (!m_announce || !AnyoneListens()) return;
        m_announce = false;
        if (AtkObject* active = Find(wnd::GetActiveWindow())) g_signal_emit_by_name(active, "activate");
        if (AtkObject* focus = Find(wnd::GetFocus())) atk_object_notify_state_change(focus, ATK_STATE_FOCUSED, TRUE);
    }

    bool WaitWithGlib(int displayFd, int timeoutMs) {
        GMainContext* context = g_main_context_default();
        if (!g_main_context_acquire(context)) return false;
        gint priority = 0;
        const bool ready = g_main_context_prepare(context, &priority);
        gint glibTimeout = -1;
        gint n = 0;
        while ((n = g_main_context_query(context, priority, &glibTimeout, m_glib.data(),
                                         static_cast<gint>(m_glib.size()))) > static_cast<gint>(m_glib.size()))
            m_glib.resize(static_cast<std::size_t>(n));
        if (ready) glibTimeout = 0;
        // The display first, then GLib's descriptors, waiting for whichever comes first.
        m_poll.assign(1, pollfd{displayFd, POLLIN, 0});
        for (gint i = 0; i < n; ++i)
            m_poll.push_back(pollfd{m_glib[static_cast<std::size_t>(i)].fd,
                                    static_cast<short>(m_glib[static_cast<std::size_t>(i)].events), 0});
        int timeout = timeoutMs;
        if (glibTimeout >= 0 && (timeout < 0 || glibTimeout < timeout)) timeout = glibTimeout;
        if (::poll(m_poll.data(), m_poll.size(), timeout) < 0) {
            for (pollfd& p : m_poll) p.revents = 0;
        }
        for (gint i = 0; i < n; ++i)
            m_glib[static_cast<std::size_t>(i)].revents =
                static_cast<gushort>(m_poll[static_cast<std::size_t>(i) + 1].revents);
        if (g_main_context_check(context, priority, m_glib.data(), n)) g_main_context_dispatch(context);
        g_main_context_release(context);
        AnnounceOnce();
        return true;
    }

    Phase m_phase = Phase::Connecting;
    bool m_announce = false;
    BusProbe m_probe;
    Clock::time_point m_deadline;
    std::vector<GPollFD> m_glib = std::vector<GPollFD>(8);
    std::vector<pollfd> m_poll;
};

BridgedRegistry* g_registry = nullptr;

HWND H(void* w) { return static_cast<HWND>(w); }

// Nothing may leave these as an exception: the caller is C.
template <typename F>
auto Guard(F f) noexcept -> decltype(f()) {
    try {
        return f();
    } catch (...) {
        return decltype(f())();
    }
}

const QuorvaneLayerCalls kLayer = {
    sizeof(QuorvaneLayerCalls),
    [](void* w) { Guard([&] { g_registry->WindowCreated(H(w)); }); },
    [](void* w) { Guard([&] { g_registry->WindowDestroying(H(w)); }); },
    [](void* w) { Guard([&] { g_registry->TextChanged(H(w)); }); },
    [](void* w) { Guard([&] { g_registry->StateChanged(H(w)); }); },
    [](void* w) { Guard([&] { g_registry->VisibilityChanged(H(w)); }); },
    [] { Guard([] { g_registry->FocusChanged(); }); },
    [] { Guard([] { g_registry->ActivationChanged(); }); },
    [](int fd, int timeout) -> int { return Guard([&] { return g_registry->WaitForInput(fd, timeout) ? 1 : 0; }); },
    [](const QuorvaneKey* key) -> int { return Guard([&] { return key && DispatchKey(*key) ? 1 : 0; }); },
};

}  // namespace
}  // namespace a11y

// Called once the first window has been shown, where an accessibility bus
// can be reached: builds the objects of the windows there are and starts
// connecting the bridge. The registry lives to the end of the process.
extern "C" __attribute__((visibility("default"))) int quorvane_a11y_start(const QuorvaneWindowCalls* window,
                                                                          const char* name,
                                                                          QuorvaneLayerCalls* layer) {
    using namespace a11y;
    if (!window || !layer || window->size < sizeof(QuorvaneWindowCalls) || layer->size < sizeof(QuorvaneLayerCalls))
        return 0;
    return Guard([&] {
        if (!g_registry) {
            wnd::Use(window);
            EnsureTypes();
            InstallUtility();
            g_registry = new BridgedRegistry(name ? name : "");
        }
        *layer = kLayer;
        return 1;
    });
}

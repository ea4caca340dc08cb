// The loadable part: ATK's utility answers (the root, event listeners), the
// AT-SPI bridge, and the message loop's wait extended to GLib's sources.
#include <atk-bridge.h>
#include <atk/atk.h>
#include <poll.h>

#include <map>
#include <vector>

#include "platform/a11y/accessible.h"
#include "platform/a11y/registry.h"

namespace a11y {
namespace {

// --- ATK's utility class -----------------------------------------------------------

struct Listener {
    guint signal;
    gulong hook;
};
std::map<guint, Listener> g_listeners;
guint g_nextListener = 1;

// "Toolkit:Type:signal" hooks that signal on every object of the type;
// "window:signal" the window signals of top levels.
guint AddGlobalEventListener(GSignalEmissionHook listener, const gchar* eventType) {
    gchar** parts = g_strsplit(eventType, ":", 3);
    const guint n = g_strv_length(parts);
    GType type = 0;
    const gchar* name = nullptr;
    if (n >= 2 && g_str_equal(parts[0], "window")) {
        type = ATK_TYPE_WINDOW;
        name = parts[1];
    } else if (n == 3) {
        type = g_type_from_name(parts[1]);
        name = parts[2];
    }
    guint id = 0;
    const guint signal = type ? g_signal_lookup(name, type) : 0;
    if (signal) {
        const gulong hook = g_signal_add_emission_hook(signal, 0, listener, g_strdup(eventType), g_free);
        id = g_nextListener++;
        g_listeners[id] = Listener{signal, hook};
    }
    g_strfreev(parts);
    return id;
}

void RemoveGlobalEventListener(guint id) {
    const auto it = g_listeners.find(id);
    if (it == g_listeners.end()) return;
    g_signal_remove_emission_hook(it->second.signal, it->second.hook);
    g_listeners.erase(it);
}

AtkObject* GetRoot() {
    Registry* r = Registry::Current();
    return r ? r->Root() : nullptr;
}

const gchar* ToolkitName() { return "quorvane-window"; }
const gchar* ToolkitVersion() { return "1.0"; }

void InstallUtility() {
    auto* k = ATK_UTIL_CLASS(g_type_class_ref(ATK_TYPE_UTIL));
    k->add_global_event_listener = AddGlobalEventListener;
    k->remove_global_event_listener = RemoveGlobalEventListener;
    k->get_root = GetRoot;
    k->get_toolkit_name = ToolkitName;
    k->get_toolkit_version = ToolkitVersion;
}

// --- The registry with GLib's sources served in the loop's wait ---------------------

class BridgedRegistry final : public Registry {
public:
    using Registry::Registry;

    bool WaitForInput(int displayFd, int timeoutMs) override {
        if (displayFd < 0) return false;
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
            m_glib[static_cast<std::size_t>(i)].revents = static_cast<gushort>(m_poll[static_cast<std::size_t>(i) + 1].revents);
        if (g_main_context_check(context, priority, m_glib.data(), n)) g_main_context_dispatch(context);
        g_main_context_release(context);
        return true;
    }

private:
    std::vector<GPollFD> m_glib = std::vector<GPollFD>(8);
    std::vector<pollfd> m_poll;
};

}  // namespace
}  // namespace a11y

// Called once the first window has been shown, where an accessibility bus
// can be reached: builds the objects of the windows there are and connects
// the bridge. The registry lives to the end of the process.
extern "C" __attribute__((visibility("default"))) win::WindowObserver* quorvane_a11y_start(const char* name) {
    static a11y::BridgedRegistry* registry = nullptr;
    if (registry) return registry;
    a11y::EnsureTypes();
    a11y::InstallUtility();
    registry = new a11y::BridgedRegistry(name ? name : "");
    atk_bridge_adaptor_init(nullptr, nullptr);
    return registry;
}

#include "platform/a11y/loader.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/a11y/boundary.h"
#include "platform/a11y/program_calls.h"
#include "platform/a11y/x_bus.h"
#include "platform/modules/trusted_module.h"
#include "platform/window/observer.h"

namespace a11y {
namespace {

constexpr const char* kModule = "quorvane-a11y.so";

bool Set(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

// A session bus libdbus would reach without autolaunching one: an address in
// the environment, or the per-user bus socket.
bool SessionBusNamed() {
    // "disabled:" is what the host sets to keep a bus from being autolaunched.
    if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address)
        return std::string_view(address).substr(0, 9) != "disabled:";
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || *runtime != '/') return false;
    struct stat st{};
    return ::stat((std::string(runtime) + "/bus").c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

// Beside the program in a build tree, in the install folder once installed.
void* OpenModule(std::string* error) {
    return modules::OpenTrustedModule(kModule, QUORVANE_A11Y_FOLDER, error);
}

// A D-Bus address libdbus would only connect through, never start anything
// with: every entry of the list a Unix socket ("unixexec:" runs a program).
bool IsLocalSocketAddress(std::string_view address) {
    if (address.find('\0') != std::string_view::npos) return false;
    for (std::size_t start = 0;;) {
        const std::size_t end = address.find(';', start);
        if (address.substr(start, 5) != "unix:") return false;
        if (end == std::string_view::npos) return true;
        start = end + 1;
    }
}

// Stands in for the accessibility layer until it is loaded, then passes
// everything on to it through the table the layer filled.
class Loader final : public win::WindowObserver {
public:
    Loader(std::string name, bool busNamed) : m_name(std::move(name)), m_busNamed(busNamed) {}

    void WindowCreated(HWND h) override { if (m_on) m_layer.window_created(h); }
    void WindowDestroying(HWND h) override { if (m_on) m_layer.window_destroying(h); }
    void TextChanged(HWND h) override { if (m_on) m_layer.text_changed(h); }
    void StateChanged(HWND h) override { if (m_on) m_layer.state_changed(h); }
    void FocusChanged() override { if (m_on) m_layer.focus_changed(); }
    void ActivationChanged() override { if (m_on) m_layer.activation_changed(); }
    void VisibilityChanged(HWND h) override {
        if (!GetAncestor(h, GA_PARENT) && IsWindowVisible(h)) m_shown = true;
        if (m_on) m_layer.visibility_changed(h);
    }
    bool KeyEvent(const win::KeyEventInfo& key) override {
        if (!m_on) return false;
        const QuorvaneKey k{key.down ? 1 : 0, key.keysym, key.keycode, key.state, key.time,
                            key.vk,          key.mods,   key.text.c_str()};
        return m_layer.key_event(&k) != 0;
    }

    // The first idle wait after a window has been shown: its frame is on
    // the screen, so the layer's start costs the user nothing.
    bool WaitForInput(int displayFd, int timeoutMs) override {
        if (!m_on && m_shown && !m_tried) {
            m_tried = true;
            m_on = Start();
            // Nothing to serve: the loop waits as it always did.
            if (!m_on) win::SetWindowObserver(nullptr);
        }
        return m_on && m_layer.wait_for_input(displayFd, timeoutMs) != 0;
    }

private:
    bool Start() {
        // The bridge takes AT_SPI_BUS_ADDRESS, else the display's AT_SPI_BUS,
        // else asks the session bus. Any X client can set that property.
        std::string address;
        bool fromDisplay = false;
        if (const char* set = std::getenv("AT_SPI_BUS_ADDRESS"); set && *set) {
            address = set;
        } else {
            address = DisplayAccessibilityBusAddress();
            fromDisplay = !address.empty();
        }
        if (address.empty() && !m_busNamed) return false;
        if (!address.empty() && !IsLocalSocketAddress(address)) {
            std::fprintf(stderr, "quorvane: screen readers cannot see this program: the accessibility bus "
                                 "address is not a local socket (unix:), so it is not used\n");
            return false;
        }
        // The bridge then connects to the address checked here, whatever the
        // property says by the time it looks.
        if (fromDisplay) ::setenv("AT_SPI_BUS_ADDRESS", address.c_str(), 1);
        std::string error;
        void* module = OpenModule(&error);
        auto start = module ? reinterpret_cast<QuorvaneA11yStart>(::dlsym(module, QUORVANE_A11Y_START)) : nullptr;
        if (!start) {
            std::fprintf(stderr, "quorvane: screen readers cannot see this program: %s\n",
                         error.empty() ? QUORVANE_A11Y_START : error.c_str());
            return false;
        }
        m_layer = QuorvaneLayerCalls{};
        m_layer.size = sizeof m_layer;
        // A layer that fills less than this program calls is not started.
        return start(ProgramWindowCalls(), m_name.c_str(), &m_layer) && m_layer.size >= sizeof m_layer;
    }

    std::string m_name;
    bool m_busNamed;
    bool m_shown = false;
    bool m_tried = false;
    bool m_on = false;
    QuorvaneLayerCalls m_layer{};
};

}  // namespace

void EnableAssistiveTechnologies(const char* applicationName) {
    // The same switch GTK programs honour.
    if (const char* off = std::getenv("NO_AT_BRIDGE"); off && std::string(off) == "1") return;
    // Never destroyed: windows may still be going away while the process ends.
    static Loader* loader = new Loader(applicationName ? applicationName : "",
                                       SessionBusNamed() || Set("AT_SPI_BUS_ADDRESS"));
    win::SetWindowObserver(loader);
}

}  // namespace a11y

#include "platform/host/session_bus.h"

#include <sys/stat.h>

#include <cstdlib>
#include <string>

namespace host {

void KeepDBusFromAutolaunching() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address && *address) return;
    // libdbus's own fallback before autolaunching: the per-user bus socket.
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime == '/') {
        struct stat st{};
        if (::stat((std::string(runtime) + "/bus").c_str(), &st) == 0 && S_ISSOCK(st.st_mode)) return;
    }
    // An address of no known transport: connecting fails at once, nothing is started.
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
}

}  // namespace host

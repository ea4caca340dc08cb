// The Wayland host lives in a module of its own, loaded only when a session
// gets Wayland: linked into the program, libwayland and xkbcommon would
// widen every symbol lookup of an X11 start (2% more instructions to the
// first frame). Loaded only from beside the program (a build tree) or from
// the absolute install folder, and only when no other user can have put or
// changed it there.
#include <dlfcn.h>

#include <string>

#include "platform/host/host.h"
#include "platform/modules/trusted_module.h"

namespace host {
namespace {

constexpr const char* kModule = "quorvane-wayland.so";
constexpr const char* kEntry = "quorvane_wayland_host";

}  // namespace

std::unique_ptr<Host> CreateWaylandHost(std::string* why) {
    std::string error;
    void* module = modules::OpenTrustedModule(kModule, QUORVANE_MODULE_FOLDER, &error);
    using Entry = Host* (*)(char*, std::size_t);
    auto entry = module ? reinterpret_cast<Entry>(::dlsym(module, kEntry)) : nullptr;
    if (!entry) {
        *why = "cannot show windows on Wayland: " + (module ? std::string(kEntry) + " missing" : error);
        return nullptr;
    }
    char reason[512] = "";
    std::unique_ptr<Host> h(entry(reason, sizeof reason));
    if (!h) *why = reason;
    return h;
}

}  // namespace host

// The Wayland host lives in a module of its own, loaded only when a session
// gets Wayland: linked into the program, libwayland and xkbcommon would
// widen every symbol lookup of an X11 start (2% more instructions to the
// first frame). Loaded only from beside the program (a build tree) or from
// <libdir>/quorvane under the install prefix, never from a folder found in
// the environment.
#include <dlfcn.h>
#include <unistd.h>

#include <string>

#include "platform/host/host.h"

namespace host {
namespace {

constexpr const char* kModule = "quorvane-wayland.so";
constexpr const char* kEntry = "quorvane_wayland_host";

std::string ProgramFolder() {
    char path[4096];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return {};
    const std::string p(path, static_cast<std::size_t>(n));
    return p.substr(0, p.rfind('/'));
}

}  // namespace

std::unique_ptr<Host> CreateWaylandHost(std::string* why) {
    const std::string folder = ProgramFolder();
    std::string error;
    void* module = nullptr;
    if (!folder.empty())
        for (const std::string& path :
             {folder + "/" + kModule, folder + "/../" QUORVANE_LIBDIR "/quorvane/" + kModule}) {
            if (::access(path.c_str(), R_OK) != 0) continue;
            if ((module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL))) break;
            if (const char* e = ::dlerror()) error = e;
        }
    using Entry = Host* (*)(char*, std::size_t);
    auto entry = module ? reinterpret_cast<Entry>(::dlsym(module, kEntry)) : nullptr;
    if (!entry) {
        *why = "cannot show windows on Wayland: " + (error.empty() ? std::string(kModule) + " not found" : error);
        return nullptr;
    }
    char reason[512] = "";
    std::unique_ptr<Host> h(entry(reason, sizeof reason));
    if (!h) *why = reason;
    return h;
}

}  // namespace host

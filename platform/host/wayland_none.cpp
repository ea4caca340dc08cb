// A build without the Wayland libraries: a Wayland session says so plainly.
#include "platform/host/host.h"

namespace host {

std::unique_ptr<Host> CreateWaylandHost(std::string* why) {
    *why = "this build cannot show windows on Wayland (built without libwayland-client); set DISPLAY for X11";
    return nullptr;
}

}  // namespace host

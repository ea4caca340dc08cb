// The X resources of the desktop (the RESOURCE_MANAGER property, where
// Xft.dpi lives), read from the X server named by DISPLAY.
#pragma once

#include <string>

namespace host {

// Empty when there is no X display or it holds no resources.
std::string DesktopXResources();

}  // namespace host

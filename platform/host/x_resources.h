// The X resources of the desktop (the RESOURCE_MANAGER property, where
// Xft.dpi lives), read from the X server named by DISPLAY.
#pragma once

#include <string>

namespace host {

// Empty when there is no X display or it holds no resources.
std::string DesktopXResources();

// Replaces Xlib's default handler of protocol errors, which ends the process.
// Such errors arrive late and are harmless here (say, the keyboard focus given
// to a window that was unmapped meanwhile), so they are reported and survived.
void SurviveXProtocolErrors();

}  // namespace host

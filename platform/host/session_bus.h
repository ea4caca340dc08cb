// Keeping D-Bus from starting a session bus of its own.
#pragma once

namespace host {

// With no session bus address in the environment and none at the usual
// per-user socket, libdbus "autolaunches" a bus daemon the first time anyone
// asks for the session bus (SDL does, for input methods and the screen
// saver): some 200 ms, and a daemon left running after the program ends.
// This names an address that fails at once instead; call it before SDL_Init.
void KeepDBusFromAutolaunching();

}  // namespace host

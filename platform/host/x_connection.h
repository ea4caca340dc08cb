// The X connection behind an SDL window, for a loop that waits on it.
#pragma once

struct SDL_Window;

namespace host {

// The file descriptor of the X display connection `window` lives on; -1
// when the window is not on X.
int XConnectionFd(SDL_Window* window);

}  // namespace host

// Assistive technologies for the program: linked into the program itself, it
// loads the accessibility layer (ATK objects and the AT-SPI bridge, a module
// of its own) once the first window has been shown, and only where an
// accessibility bus can be reached without starting one. Until then, and for
// good where there is none, it costs nothing.
#pragma once

namespace a11y {

// Call once before the first window is made (the session bus is looked up in
// the environment as the program found it). `applicationName` is what a
// screen reader calls the program.
void EnableAssistiveTechnologies(const char* applicationName);

}  // namespace a11y

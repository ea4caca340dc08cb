// The drawing service as a whole, for the test driver and tests; the program
// has no use for these. Everything else goes through gdi.h and surface_dc.h.
#pragma once

#include "platform/draw/gdi.h"

namespace draw {

// Puts back what a run may have changed: the system colours and metrics
// (the window layer sets the screen size again when it installs its host).
// Live objects, stock objects and the face cache stay: handles to them may
// still be held, and a cache gives the same answers either way.
void ResetService();

// Sets a system colour; GetSysColorBrush's brush of it changes too, as it
// would when the desktop's colour scheme changes.
void SetSysColor(int index, COLORREF c);

}  // namespace draw

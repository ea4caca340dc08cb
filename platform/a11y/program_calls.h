// The program's side of the boundary: the window layer as a table of plain
// functions for the accessibility layer (boundary.h).
#pragma once

#include "platform/a11y/boundary.h"

namespace a11y {

// One table for the life of the process.
const QuorvaneWindowCalls* ProgramWindowCalls();

}  // namespace a11y

// quorvane-calc: the disc budget on the command line, for scripts and batch encodes.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace cli {

// Runs one invocation (arguments without the program name). Returns the exit
// status: 0 on success, 1 when --fit finds no movie length, 2 on bad usage.
int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace cli

// Where a loop on the in-memory host reports a script that ran out of steps:
// on standard error, and to the reporter the test driver installs.
#include <cstdio>

#include "platform/window/internal.h"

namespace win {

void (*g_failureReporter)(const std::string&) = nullptr;

void ReportFailure(const std::string& what) {
    std::fprintf(stderr, "test driver: %s\n", what.c_str());
    if (g_failureReporter) g_failureReporter(what);
}

}  // namespace win

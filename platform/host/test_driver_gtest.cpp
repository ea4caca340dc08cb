// Reset, and the bridge from driver failures (the modal-loop watchdog) to
// GoogleTest.
#include <gtest/gtest.h>

#include "platform/host/test_driver.h"

namespace win {
extern void (*g_failureReporter)(const std::string&);
void ResetEverything();
}  // namespace win

namespace test {

void Reset() {
    win::g_failureReporter = [](const std::string& what) { ADD_FAILURE() << "test driver: " << what; };
    win::ResetEverything();
}

}  // namespace test

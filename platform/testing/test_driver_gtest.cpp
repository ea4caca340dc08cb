// Reset, and the bridge from driver failures (the modal-loop watchdog) to
// GoogleTest.
#include <gtest/gtest.h>

#include "platform/testing/test_driver.h"

namespace win {
void SetFailureReporter(void (*reporter)(const std::string&));  // where ReportFailure also goes
void RecordFailure(const std::string& what);
void ResetEverything();
}  // namespace win

namespace test {

void Reset() {
    win::SetFailureReporter([](const std::string& what) {
        win::RecordFailure(what);
        ADD_FAILURE() << "test driver: " << what;
    });
    win::ResetEverything();
}

}  // namespace test

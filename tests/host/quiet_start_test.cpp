// The environment SDL starts in: no input method and the C locale; once the
// host is made, everything exactly as it was, set or unset, for whatever
// starts later.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>

#include "platform/host/quiet_start.h"

namespace {

using host::QuietStart;

std::optional<std::string> Get(const char* name) {
    const char* v = getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
}

void Put(const char* name, const std::optional<std::string>& value) {
    if (value) setenv(name, value->c_str(), 1);
    else unsetenv(name);
}

TEST(QuietStart, SetsUpSdlsStartAndPutsEverythingBack) {
    struct Case {
        std::optional<std::string> modifiers, locale;
    } cases[] = {
        {std::nullopt, std::nullopt},
        {"@im=ibus", "de_DE.UTF-8"},
        {"@im=fcitx", ""},
    };
    const char* names[] = {"XMODIFIERS", "LC_ALL"};
    std::optional<std::string> outside[2];
    for (int i = 0; i < 2; ++i) outside[i] = Get(names[i]);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.modifiers.value_or("no XMODIFIERS"));
        const std::optional<std::string> before[] = {c.modifiers, c.locale};
        for (int i = 0; i < 2; ++i) Put(names[i], before[i]);
        {
            const QuietStart quiet;
            EXPECT_EQ(Get("XMODIFIERS"), "@im=quorvane-none");
            EXPECT_EQ(Get("LC_ALL"), "C");
        }
        for (int i = 0; i < 2; ++i) EXPECT_EQ(Get(names[i]), before[i]) << names[i];
    }
    for (int i = 0; i < 2; ++i) Put(names[i], outside[i]);
}

}  // namespace

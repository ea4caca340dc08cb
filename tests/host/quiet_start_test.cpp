// The environment SDL starts in: no input method, the C locale, and a bus
// address that cannot autolaunch where none is set; afterwards, everything
// exactly as it was, set or unset, for whatever starts later.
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
        std::optional<std::string> modifiers, locale, bus;
        std::optional<std::string> busDuring;  // what SDL sees
    } cases[] = {
        {std::nullopt, std::nullopt, std::nullopt, QuietStart::kNoSessionBus},
        {"@im=ibus", "de_DE.UTF-8", "", QuietStart::kNoSessionBus},
        {"@im=fcitx", std::nullopt, "unix:path=/run/user/1000/bus", "unix:path=/run/user/1000/bus"},
    };
    const char* names[] = {"XMODIFIERS", "LC_ALL", "DBUS_SESSION_BUS_ADDRESS"};
    std::optional<std::string> outside[3];
    for (int i = 0; i < 3; ++i) outside[i] = Get(names[i]);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bus ? "bus \"" + *c.bus + "\"" : "no bus");
        const std::optional<std::string> before[] = {c.modifiers, c.locale, c.bus};
        for (int i = 0; i < 3; ++i) Put(names[i], before[i]);
        {
            const QuietStart quiet;
            EXPECT_EQ(Get("XMODIFIERS"), QuietStart::kNoInputMethod);
            EXPECT_EQ(Get("LC_ALL"), "C");
            EXPECT_EQ(Get("DBUS_SESSION_BUS_ADDRESS"), c.busDuring);
        }
        for (int i = 0; i < 3; ++i) EXPECT_EQ(Get(names[i]), before[i]) << names[i];
    }
    for (int i = 0; i < 3; ++i) Put(names[i], outside[i]);
}

}  // namespace

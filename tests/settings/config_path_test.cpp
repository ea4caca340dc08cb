/*
 * Checks how the settings file's path is built: first the configuration folder from environment
 * values or the password database, then the file below it from a key and a program name. Both
 * tests are tables that pass their inputs as arguments, so the real environment does not affect
 * them.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "settings/config_path.h"

namespace {

TEST(ConfigDir, ResolvesXdgThenHomeThenPasswordDatabase) {
    using Passwd = std::optional<std::string>;
    const char* unset = nullptr;
    const struct {
        const char* xdg;
        const char* home;
        Passwd passwd;
        std::optional<std::string> dir;
        // Whether the password lookup should run at all: a usable absolute xdg or home must settle
        // the folder without it.
        bool asksPasswd;
    } cases[] = {
        {"/x/config", "/home/u", "/pw", "/x/config", false},
        {"/x/config/", "/home/u", "/pw", "/x/config", false},
        {"relative", "/home/u", "/pw", "/home/u/.config", false},
        {"", "/home/u", "/pw", "/home/u/.config", false},
        {unset, "/home/u/", "/pw", "/home/u/.config", false},
        {unset, "relative", "/pw", "/pw/.config", true},
        {unset, "", "/pw", "/pw/.config", true},
        {unset, unset, "/pw", "/pw/.config", true},
        {unset, unset, "", std::nullopt, true},
        {unset, unset, "pw", std::nullopt, true},
        {unset, unset, std::nullopt, std::nullopt, true},
        {"/", unset, std::nullopt, "/", false},
    };
    for (const auto& c : cases) {
        bool asked = false;
        // Notes the call as well as answering it, so an unneeded lookup fails even when the folder
        // comes out right.
        const auto passwd = [&] {
            asked = true;
            return c.passwd;
        };
        EXPECT_EQ(settings::ConfigDirFrom(c.xdg, c.home, passwd), c.dir)
            << (c.xdg ? c.xdg : "(unset)") << " " << (c.home ? c.home : "(unset)");
        EXPECT_EQ(asked, c.asksPasswd);
    }
}

// Backslashes separate key parts and empty parts are dropped, so an empty key puts the file
// directly in dir. A part that is a dot name or contains a slash gives no path, as does an empty
// program name.
TEST(SettingsFilePath, OneFolderPerKeyPartAndNoEscape) {
    const struct {
        std::string dir, key, app;
        std::optional<std::string> path;
    } cases[] = {
        {"/c", "Dravlin\\Quorvane", "quorvane", "/c/Dravlin/Quorvane/quorvane.ini"},
        {"/", "Dravlin\\Quorvane", "quorvane", "/Dravlin/Quorvane/quorvane.ini"},
        {"/c", "\\Dravlin\\\\Quorvane\\", "q", "/c/Dravlin/Quorvane/q.ini"},
        {"/c", "", "q", "/c/q.ini"},
        {"/c", "Dravlin\\Quorvane", "", std::nullopt},
        {"/c", "Dravlin\\Quorvane", "..", std::nullopt},
        {"/c", "Dravlin\\Quorvane", "a/b", std::nullopt},
        {"/c", "Dravlin\\..\\etc", "q", std::nullopt},
        {"/c", "Dravlin/../../etc", "q", std::nullopt},
        {"/c", ".", "q", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(settings::SettingsFilePath(c.dir, c.key, c.app), c.path) << c.dir << " " << c.key << " " << c.app;
}

}  // namespace

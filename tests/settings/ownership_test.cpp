// Saves where another user could have a say: a config folder in a shared
// folder (mode 1777) where that user plants folders, links or files. As root
// the test is the victim and a child that has switched to the user nobody
// plants; where that switch is refused the tests say so and skip.
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "settings/ini_store.h"
#include "settings_fixture.h"

namespace {

using namespace settings_test;
using settings::IniStore;

constexpr uid_t kNobody = 65534;
constexpr int kCannotSwitch = 77;

// Runs `steps` in a child that has become the user nobody; its exit status is
// 0 when they returned true, kCannotSwitch when the switch was refused.
int AsNobody(const std::function<bool()>& steps) {
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(kCannotSwitch);
        ::_exit(steps() ? 0 : 1);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

struct FileState {
    std::string bytes;
    struct stat info {};
    bool operator==(const FileState& o) const {
        return bytes == o.bytes && info.st_mode == o.info.st_mode && info.st_uid == o.info.st_uid &&
               info.st_gid == o.info.st_gid && info.st_ino == o.info.st_ino && info.st_nlink == o.info.st_nlink;
    }
};

std::ostream& operator<<(std::ostream& out, const FileState& s) {
    return out << std::oct << s.info.st_mode << std::dec << " uid " << s.info.st_uid << " ino " << s.info.st_ino
               << " links " << s.info.st_nlink << ": \"" << s.bytes << "\"";
}

FileState StateOf(const std::string& path) {
    FileState s;
    ::lstat(path.c_str(), &s.info);
    s.bytes = ReadFile(path);
    return s;
}

// The victim's folders: a private one with a file worth stealing or
// spoiling, and XDG_CONFIG_HOME in a folder every user can write.
class SettingsOwnership : public testing::Test {
protected:
    void SetUp() override {
        if (::geteuid() != 0) GTEST_SKIP() << "needs root, to let another user (" << kNobody << ") plant things";
        ASSERT_EQ(::chmod(m_dir.path.c_str(), 0755), 0);
        ASSERT_EQ(::mkdir(m_private.c_str(), 0700), 0);
        WriteFile(m_victimFile, "[defaults]\naudio=128\nexport SECRET=1\n");
        ASSERT_EQ(::chmod(m_victimFile.c_str(), 0600), 0);
        ASSERT_EQ(::mkdir(m_shared.c_str(), 0777), 0);
        ASSERT_EQ(::chmod(m_shared.c_str(), 01777), 0);
        const char* xdg = std::getenv("XDG_CONFIG_HOME");
        if (xdg) m_savedXdg = xdg;
        ::setenv("XDG_CONFIG_HOME", m_shared.c_str(), 1);
    }
    void TearDown() override {
        m_savedXdg ? ::setenv("XDG_CONFIG_HOME", m_savedXdg->c_str(), 1) : ::unsetenv("XDG_CONFIG_HOME");
    }

    // Plants with `steps` as nobody; false (and the test skips) when the switch is refused.
    bool Plant(const std::function<bool()>& steps) {
        const int status = AsNobody(steps);
        if (status == kCannotSwitch) return false;
        EXPECT_EQ(status, 0) << "planting failed";
        return true;
    }

    TempDir m_dir;
    const std::string m_private = m_dir / "victim";
    const std::string m_victimFile = m_dir / "victim/profile";
    const std::string m_shared = m_dir / "shared";
    const std::string m_settings = m_dir / "shared/Dravlin/Quorvane/quorvane.ini";
    std::optional<std::string> m_savedXdg;
};

TEST_F(SettingsOwnership, NothingIsReadOrWrittenThroughAnotherUsersFolderLinkOrFile) {
    const std::string quorvane = m_shared + "/Dravlin/Quorvane";
    struct Case {
        const char* name;
        std::function<void()> asVictim;      // before the planting
        std::function<bool()> asOtherUser;   // the planting
        std::function<void()> afterPlanting;  // as the victim again
        std::string reason;
    };
    const Case cases[] = {
        {"the other user's folders and link", [] {},
         [&] {
             return ::mkdir((m_shared + "/Dravlin").c_str(), 0755) == 0 && ::mkdir(quorvane.c_str(), 0755) == 0 &&
                    ::symlink(m_victimFile.c_str(), m_settings.c_str()) == 0;
         },
         [] {}, "the folder " + m_shared + "/Dravlin belongs to another user, so nothing was written in it"},
        {"the other user's link in a shared folder of the victim's",
         [&] {
             ASSERT_EQ(::mkdir((m_shared + "/Dravlin").c_str(), 0755), 0);
             ASSERT_EQ(::mkdir(quorvane.c_str(), 0777), 0);
             ASSERT_EQ(::chmod(quorvane.c_str(), 01777), 0);
         },
         [&] { return ::symlink(m_victimFile.c_str(), m_settings.c_str()) == 0; }, [] {},
         "the link " + m_settings + " belongs to another user, so nothing was written through it"},
        {"the victim's own link through the other user's folder",
         [&] { std::filesystem::create_directories(quorvane); },
         [&] {
             return ::mkdir((m_shared + "/theirs").c_str(), 0755) == 0 &&
                    ::symlink(m_victimFile.c_str(), (m_shared + "/theirs/q.ini").c_str()) == 0;
         },
         [&] { ASSERT_EQ(::symlink("../../theirs/q.ini", m_settings.c_str()), 0); },
         "the folder " + m_shared + "/theirs belongs to another user, so nothing was written in it"},
        {"the other user's file in the victim's folder",
         [&] {
             std::filesystem::create_directories(quorvane);
             ASSERT_EQ(::chmod(quorvane.c_str(), 01777), 0);
         },
         [&] {
             WriteFile(m_settings, "[defaults]\naudio=64\n");
             return ::chmod(m_settings.c_str(), 0666) == 0;
         },
         [] {}, "it belongs to another user, so it was left alone"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(m_shared + "/Dravlin");
        std::filesystem::remove_all(m_shared + "/theirs");
        c.asVictim();
        if (!Plant(c.asOtherUser)) GTEST_SKIP() << "cannot switch to the user " << kNobody;
        c.afterPlanting();
        const FileState victim = StateOf(m_victimFile);
        const FileState planted = StateOf(m_settings);
        const std::set<std::string> privateNames = ListDir(m_private);
        const std::set<std::string> quorvaneNames = ListDir(quorvane);

        IniStore store = IniStore::Open("Dravlin\\Quorvane", "quorvane");
        ASSERT_EQ(store.Path(), m_settings);
        if (std::string(c.name) != "the other user's file in the victim's folder") {
            EXPECT_EQ(ReadInputs(store), Inputs{});  // nothing read through it either
        }
        WriteInputs(store, SomeInputs());
        EXPECT_FALSE(store.Commit());
        EXPECT_EQ(store.LastError(), c.reason);
        EXPECT_FALSE(store.NewFileInPlace());

        EXPECT_EQ(StateOf(m_victimFile), victim);
        EXPECT_EQ(StateOf(m_settings), planted);
        EXPECT_EQ(ListDir(m_private), privateNames);
        EXPECT_EQ(ListDir(quorvane), quorvaneNames);
    }
}

// An ordinary user's own links are followed through folders of root's, such
// as a shared folder: settings kept as a link into a repository of dotfiles.
TEST_F(SettingsOwnership, AnOrdinaryUsersOwnLinksAreFollowed) {
    const std::string repo = m_shared + "/repo";
    const bool switched = Plant([&] {
        ::setenv("XDG_CONFIG_HOME", m_shared.c_str(), 1);
        std::filesystem::create_directories(m_shared + "/Dravlin/Quorvane");
        ::mkdir(repo.c_str(), 0700);
        WriteFile(repo + "/quorvane.ini", "[defaults]\naudio=128\n");
        if (::symlink("../../repo/quorvane.ini", m_settings.c_str()) != 0) return false;
        IniStore store = IniStore::Open("Dravlin\\Quorvane", "quorvane");
        if (store.GetInt("defaults", "audio", 0) != 128) return false;
        WriteInputs(store, SomeInputs());
        return store.Commit() && ReadInputs(IniStore(m_settings)) == SomeInputs();
    });
    if (!switched) GTEST_SKIP() << "cannot switch to the user " << kNobody;
    EXPECT_TRUE(std::filesystem::is_symlink(m_settings));
    // Root reads it directly: its own walk stops at nobody's folder.
    EXPECT_NE(ReadFile(repo + "/quorvane.ini").find("audio=224\n"), std::string::npos);
    EXPECT_EQ(ListDir(repo), std::set<std::string>{"quorvane.ini"});
}

}  // namespace

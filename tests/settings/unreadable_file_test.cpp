// A settings file its owner can't read (mode 000). Root reads any file, so as
// root the saves run in a child that has switched to the user nobody, in a
// folder nobody owns; where that switch is refused the test says so and skips.
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <string>

#include "settings/ini_store.h"
#include "settings_fixture.h"

namespace {

using namespace settings_test;
using settings::IniStore;

constexpr uid_t kNobody = 65534;
constexpr int kCannotDropRoot = 77;

constexpr char kOriginal[] = "; the only good copy\n[defaults]\naudio=128\nmovielen=95\n[window]\nx=3\n";

// Switches this (child) process to an ordinary user when it runs as root, and
// checks that a mode-000 file is then really unreadable.
bool BecomeOrdinaryUser(const std::string& dir) {
    if (::geteuid() == 0 &&
        (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
        return false;
    const std::string probe = dir + "/probe";
    WriteFile(probe, "x");
    ::chmod(probe.c_str(), 0);
    const int fd = ::open(probe.c_str(), O_RDONLY);
    const bool unreadable = fd < 0 && errno == EACCES;
    if (fd >= 0) ::close(fd);
    ::unlink(probe.c_str());
    return unreadable;
}

// The child's steps; its exit status names the first that went wrong.
int TwoSavesOverAnUnreadableFile(const std::string& dir, const Inputs& first, const Inputs& second) {
    if (!BecomeOrdinaryUser(dir)) return kCannotDropRoot;
    const std::string path = dir + "/q.ini";
    WriteFile(path, kOriginal);
    if (::chmod(path.c_str(), 0) != 0) return 2;

    IniStore one(path);
    if (!(ReadInputs(one) == Inputs{})) return 3;  // unreadable: the defaults
    WriteInputs(one, first);
    if (!one.Commit()) return 4;

    IniStore two(path);
    if (!(ReadInputs(two) == first)) return 5;  // the first save left a readable file
    WriteInputs(two, second);
    if (!two.Commit()) return 6;

    if (!(ReadInputs(IniStore(path)) == second)) return 7;
    return 0;
}

TEST(SettingsUnreadableFile, TwoSavesLeaveAReadableFileAndTheOriginalInBak) {
    TempDir dir;
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(dir.path.c_str(), kNobody, kNobody), 0);
    }
    Inputs first = SomeInputs();
    Inputs second = SomeInputs();
    second.audio = 256;
    second.cdsize = 1;

    const pid_t child = ::fork();
    if (child == 0) ::_exit(TwoSavesOverAnUnreadableFile(dir.path, first, second));
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the child ended by signal " << WTERMSIG(status);
    if (WEXITSTATUS(status) == kCannotDropRoot)
        GTEST_SKIP() << "cannot act as an ordinary user here (setuid to " << kNobody
                     << " refused, or a mode-000 file stays readable)";
    ASSERT_EQ(WEXITSTATUS(status), 0) << "step that failed in the child";

    const std::string path = dir / "q.ini";
    EXPECT_EQ(ModeOf(path) & 0600, 0600u);
    EXPECT_EQ(ReadFile(path + ".bak"), kOriginal);
    EXPECT_EQ(ModeOf(path + ".bak"), 0u);  // the original, untouched
    EXPECT_EQ(ListDir(dir.path), (std::set<std::string>{"q.ini", "q.ini.bak"}));
}

}  // namespace

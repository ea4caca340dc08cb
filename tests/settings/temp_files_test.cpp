// Temporary files beside the settings file when several copies of the program
// share it: a save in progress survives other copies starting, and a start
// removes only what a save of an ended process left.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>

#include "settings/ini_store.h"
#include "settings_fixture.h"

namespace {

using namespace settings_test;
using settings::IniStore;

constexpr char kOldText[] = "[defaults]\naudio=128\n";

// Runs `pause` when a save is about to rename its new file into place.
class PausingFs : public settings::FileSystem {
public:
    std::function<void()> pause;

    int Rename(const char* from, const char* to) override {
        if (pause && std::string_view(from).find(".tmp-new-") != std::string_view::npos) pause();
        return FileSystem::Rename(from, to);
    }
};

int WaitFor(pid_t pid) {
    int status = 0;
    if (pid <= 0 || ::waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Another process that opens the store at `path` as a starting copy does, and
// exits 0 when it read the old inputs.
pid_t StartCopy(const std::string& path) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        const IniStore copy(path);
        ::_exit(copy.GetInt("defaults", "audio", 0) == 128 ? 0 : 1);
    }
    return pid;
}

TEST(SettingsTempFiles, ASaveLandsWhileTwoMoreCopiesStart) {
    TempDir dir;
    const std::string path = dir / "q.ini";
    WriteFile(path, kOldText);

    PausingFs fs;
    int copiesOk = 0;
    fs.pause = [&] {
        // Both copies open the store while this save's temporary file waits.
        const pid_t first = StartCopy(path);
        const pid_t second = StartCopy(path);
        copiesOk += WaitFor(first) == 0;
        copiesOk += WaitFor(second) == 0;
    };
    IniStore store(path, fs);
    WriteInputs(store, SomeInputs());
    EXPECT_TRUE(store.Commit()) << store.LastError();
    EXPECT_EQ(copiesOk, 2);
    EXPECT_EQ(ReadInputs(IniStore(path)), SomeInputs());
    EXPECT_EQ(ListDir(dir.path), std::set<std::string>{"q.ini"});
}

TEST(SettingsTempFiles, AStartRemovesOnlyWhatASaveOfAnEndedProcessLeft) {
    TempDir dir;
    const std::string path = dir / "q.ini";
    WriteFile(path, kOldText);

    // A copy that ends between writing its temporary file and renaming it.
    const pid_t ended = ::fork();
    if (ended == 0) {
        PausingFs fs;
        fs.pause = [] { ::_exit(0); };
        IniStore store(path, fs);
        WriteInputs(store, SomeInputs());
        store.Commit();
        ::_exit(1);
    }
    ASSERT_EQ(WaitFor(ended), 0);
    // It left its new file.
    const std::set<std::string> abandoned = ListDir(dir.path);
    const std::string newPrefix = "q.ini.tmp-new-" + std::to_string(ended) + "-";
    const auto newFile = std::find_if(abandoned.begin(), abandoned.end(),
                                      [&](const std::string& n) { return n.starts_with(newPrefix); });
    ASSERT_NE(newFile, abandoned.end());
    ASSERT_EQ(abandoned.size(), 2u);
    const std::string writer = newFile->substr(newFile->find('@'));  // this machine's mark

    const std::string deadPid = std::to_string(ended);
    const std::string kept[] = {
        "q.ini.tmp-new-" + std::to_string(::getpid()) + "-0" + writer,  // a save still running
        "q.ini.tmp-new-" + deadPid + "-1@elsewhere+1",                  // another machine's
        "q.ini.tmp-new-" + deadPid + "-2",                               // not this program's name
        "q.ini.tmp-other",
        "q.ini.tmp-bak-" + deadPid + "-3" + writer,
        "other.ini.tmp-new-" + deadPid + "-4" + writer,
    };
    for (const std::string& name : kept) WriteFile(dir / name, "x");
    const std::string linkName = "q.ini.tmp-new-" + deadPid + "-5" + writer;  // not a regular file
    ASSERT_EQ(::symlink("q.ini", (dir / linkName).c_str()), 0);
    const std::string otherUsers = "q.ini.tmp-old-" + deadPid + "-6" + writer;
    WriteFile(dir / otherUsers, "x");
    const bool chowned = ::geteuid() == 0 && ::chown((dir / otherUsers).c_str(), 65534, 65534) == 0;

    std::set<std::string> names = ListDir(dir.path);
    const IniStore reopened(path);
    for (const std::string& name : abandoned)
        if (name != "q.ini") names.erase(name);
    if (!chowned) names.erase(otherUsers);
    EXPECT_EQ(ListDir(dir.path), names);
    EXPECT_EQ(reopened.GetInt("defaults", "audio", 0), 128u);
}

TEST(SettingsTempFiles, OpeningThroughALinkLeavesOtherFilesBesideItsTarget) {
    TempDir dir;
    ::mkdir((dir / "real").c_str(), 0700);
    WriteFile(dir / "real/target.ini", kOldText);
    ASSERT_EQ(::symlink("real/target.ini", (dir / "q.ini").c_str()), 0);
    const std::set<std::string> beside = {"target.ini", "target.ini.tmp-other", "target.ini.tmp-new-1-1",
                                          "target.ini.tmp-new-999999-0@elsewhere+1"};
    for (const std::string& name : beside)
        if (name != "target.ini") WriteFile(dir / ("real/" + name), "theirs");

    IniStore store(dir / "q.ini");
    WriteInputs(store, SomeInputs());
    ASSERT_TRUE(store.Commit()) << store.LastError();
    EXPECT_EQ(ListDir(dir / "real"), beside);
    EXPECT_EQ(ReadFile(dir / "real/target.ini.tmp-other"), "theirs");
    EXPECT_EQ(ReadInputs(IniStore(dir / "q.ini")), SomeInputs());
}

}  // namespace

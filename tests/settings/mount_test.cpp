// Saves onto real file systems that refuse them: a read-only mount and a full
// one. Needs the right to mount (root in its own mount namespace, as in CI);
// elsewhere the tests say so and skip.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>

#include "settings/ini_store.h"
#include "settings_fixture.h"

namespace {

using namespace settings_test;
using settings::IniStore;

TEST(SettingsOnRealMounts, ReadOnlyMountKeepsTheOldFile) {
    TempDir dir;
    TmpfsMount mount(dir / "mnt", "size=1m,mode=0755");
    if (!mount.Mounted()) GTEST_SKIP() << "this machine refuses to mount a tmpfs: " << mount.Error();

    const std::string path = dir / "mnt/Dravlin/Quorvane/q.ini";
    {
        IniStore store(path);
        WriteInputs(store, Inputs{});
        ASSERT_TRUE(store.Commit());
    }
    const std::string old = ReadFile(path);
    if (!mount.RemountReadOnly()) GTEST_SKIP() << "this machine refuses to remount read-only: " << std::strerror(errno);

    IniStore store(path);
    EXPECT_EQ(ReadInputs(store), Inputs{});
    WriteInputs(store, SomeInputs());
    EXPECT_FALSE(store.Commit());
    EXPECT_EQ(ReadFile(path), old);
    EXPECT_EQ(ListDir(dir / "mnt/Dravlin/Quorvane"), std::set<std::string>{"q.ini"});

    IniStore elsewhere(dir / "mnt/Other/q.ini");  // its folders can't be made either
    WriteInputs(elsewhere, SomeInputs());
    EXPECT_FALSE(elsewhere.Commit());
    EXPECT_EQ(ListDir(dir / "mnt"), std::set<std::string>{"Dravlin"});
}

TEST(SettingsOnRealMounts, FullFileSystemKeepsTheOldFile) {
    TempDir dir;
    TmpfsMount mount(dir / "mnt", "size=64k,mode=0755");
    if (!mount.Mounted()) GTEST_SKIP() << "this machine refuses to mount a tmpfs: " << mount.Error();

    const std::string path = dir / "mnt/q.ini";
    {
        IniStore store(path);
        WriteInputs(store, Inputs{});
        ASSERT_TRUE(store.Commit());
    }
    const std::string old = ReadFile(path);
    {
        std::ofstream filler(dir / "mnt/filler", std::ios::binary);
        const std::string block(4096, 'f');
        for (int i = 0; i < 1000 && filler.write(block.data(), block.size()).flush(); ++i) {}
    }

    IniStore store(path);
    WriteInputs(store, SomeInputs());
    EXPECT_FALSE(store.Commit());
    EXPECT_EQ(ReadFile(path), old);
    EXPECT_EQ(ListDir(dir / "mnt"), (std::set<std::string>{"q.ini", "filler"}));
}

}  // namespace

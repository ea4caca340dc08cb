/*
 * Plants module files under a temporary folder with chosen modes and owners, then asks
 * modules::TrustedModule whether each may be loaded. An accepted file comes back as its own path
 * with no reason; a refused one comes back as an empty string with the reason in the second
 * argument. The tests also cover symbolic links, a folder in the file's place and a missing file,
 * the last through modules::OpenTrustedModule too.
 */
#include "platform/modules/trusted_module.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;

// The name also becomes the folder's name under the test's root, so two cases in one test must not
// share it.
struct Case {
    const char* name;
    mode_t folderMode;
    mode_t fileMode;
    bool folderOfNobody;
    bool fileOfNobody;
    bool trusted;
    const char* why;  // part of the reason given when refused
};

class TrustedModuleTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A writable array, since mkdtemp puts the generated name in place of the X's.
        char pattern[] = "/tmp/quorvane-modules-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_root = pattern;
        // mkdtemp creates the folder with mode 0700; 0755 lets other users enter it but still not
        // write.
        ASSERT_EQ(::chmod(m_root.c_str(), 0755), 0);
    }
    void TearDown() override { fs::remove_all(m_root); }

    // A module file in a folder of its own, with the given modes and owners.
    std::string Plant(const Case& c) {
        const std::string folder = m_root + "/" + c.name;
        fs::create_directory(folder);
        const std::string file = folder + "/module.so";
        // The temporary stream closes at the end of this statement, so the file is complete before
        // its mode changes. The explicit chmod calls then give the exact bits, whatever the umask.
        std::ofstream(file) << "not really a module";
        ::chmod(file.c_str(), c.fileMode);
        ::chmod(folder.c_str(), c.folderMode);
        if (c.fileOfNobody && ::chown(file.c_str(), kNobody, kNobody) != 0) ADD_FAILURE() << "chown";
        if (c.folderOfNobody && ::chown(folder.c_str(), kNobody, kNobody) != 0) ADD_FAILURE() << "chown";
        return file;
    }

    std::string m_root;
};

TEST_F(TrustedModuleTest, OnlyFilesAndFoldersNoOtherUserCanHaveChanged) {
    // The modes differ from an accepted pair in one respect: 0664 adds group write, 0646 adds
    // write for others. The sticky bit in 01777 does not make a shared folder acceptable.
    const Case cases[] = {
        {"own", 0755, 0644, false, false, true, ""},
        {"own-read-only", 0500, 0400, false, false, true, ""},
        {"group-writable-file", 0755, 0664, false, false, false, "can be written by other users"},
        {"world-writable-file", 0755, 0646, false, false, false, "can be written by other users"},
        {"sticky-shared-folder", 01777, 0644, false, false, false, "can be written by other users"},
        {"group-writable-folder", 0775, 0644, false, false, false, "can be written by other users"},
        {"file-of-another-user", 0755, 0644, false, true, false, "belongs to another user"},
        {"folder-of-another-user", 0755, 0644, true, false, false, "belongs to another user"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if ((c.fileOfNobody || c.folderOfNobody) && ::geteuid() != 0) continue;  // only root can give files away
        const std::string file = Plant(c);
        std::string why;
        const std::string got = modules::TrustedModule(file, &why);
        if (c.trusted) {
            EXPECT_EQ(got, file);
            EXPECT_EQ(why, "");
        } else {
            EXPECT_EQ(got, "");
            EXPECT_NE(why.find(c.why), std::string::npos) << why;
        }
    }
}

// A link in a trusted folder is judged by what it leads to, and a folder in
// place of the file is no module.
TEST_F(TrustedModuleTest, LinksAreJudgedByTheirTargetAndOnlyFilesCount) {
    const std::string shared = m_root + "/shared";
    fs::create_directory(shared);
    std::ofstream(shared + "/module.so") << "x";
    ::chmod((shared + "/module.so").c_str(), 0644);
    ::chmod(shared.c_str(), 01777);
    const std::string own = m_root + "/own";
    fs::create_directory(own);
    ::chmod(own.c_str(), 0755);
    fs::create_symlink(shared + "/module.so", own + "/module.so");
    std::string why;
    EXPECT_EQ(modules::TrustedModule(own + "/module.so", &why), "");
    // The reason has to name the target's folder; the link's own folder has mode 0755 and would
    // give no cause for refusal.
    EXPECT_NE(why.find(shared), std::string::npos) << why;

    // Mode 0755 and the same owner leave the file type as the only ground for refusal.
    fs::create_directory(own + "/folder.so");
    ::chmod((own + "/folder.so").c_str(), 0755);
    why.clear();
    EXPECT_EQ(modules::TrustedModule(own + "/folder.so", &why), "");
    EXPECT_NE(why.find("not a regular file"), std::string::npos) << why;
}

// An empty path with an empty reason means absent, which callers can tell from refused.
TEST_F(TrustedModuleTest, NothingThereIsNoModuleAndNoReason) {
    std::string why;
    EXPECT_EQ(modules::TrustedModule(m_root + "/missing.so", &why), "");
    EXPECT_EQ(why, "");
    std::string error;
    EXPECT_EQ(modules::OpenTrustedModule("quorvane-no-such-module.so", m_root, &error), nullptr);
    EXPECT_EQ(error, "quorvane-no-such-module.so not found");
}

}  // namespace

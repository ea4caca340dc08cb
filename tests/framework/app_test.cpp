// The application object's profile calls, with and without a store.
#include <map>

#include "tests/framework/fixture.h"

namespace {

// Shared record between a test and the stores made for it. It lives in the fixture rather than in
// a FakeStore, so entries and counters outlast whichever store wrote them. key and appName hold
// the arguments of the latest factory call.
struct StoreLog {
    std::map<std::string, std::string> entries;  // "section/entry" -> value
    int flushes = 0;
    std::string key, appName;
    int made = 0;
};

class FakeStore : public IProfileStore {
public:
    explicit FakeStore(StoreLog& log) : m_log(log) {}
    std::uint32_t GetInt(std::string_view section, std::string_view entry,
                         std::uint32_t def) override {
        auto it = m_log.entries.find(Key(section, entry));
        // Numbers are kept as decimal text, the form WriteInt stores: 224 is held as "224" and
        // read back as 224. std::stoul throws on text that is not a number, so an entry read here
        // must hold digits.
        return it == m_log.entries.end() ? def : static_cast<std::uint32_t>(std::stoul(it->second));
    }
    std::optional<std::string> GetString(std::string_view section, std::string_view entry) override {
        auto it = m_log.entries.find(Key(section, entry));
        if (it == m_log.entries.end()) return std::nullopt;
        return it->second;
    }
    bool WriteInt(std::string_view section, std::string_view entry, std::uint32_t value) override {
        m_log.entries[Key(section, entry)] = std::to_string(value);
        return true;
    }
    bool WriteString(std::string_view section, std::string_view entry,
                     std::string_view value) override {
        m_log.entries[Key(section, entry)] = std::string(value);
        return true;
    }
    bool Flush() override {
        ++m_log.flushes;
        return true;
    }

private:
    // Reads and writes all build their key here, so "defaults" and "audio" meet on
    // "defaults/audio" whichever call comes first.
    static std::string Key(std::string_view s, std::string_view e) {
        return std::string(s) + "/" + std::string(e);
    }
    // Held by reference: the log must outlive the store.
    StoreLog& m_log;
};

class ProfileTest : public ::testing::Test {
protected:
    // The installed factory captures the fixture's this pointer, so it has to be removed before
    // the fixture is destroyed.
    void TearDown() override { AfxSetProfileStoreFactory(nullptr); }

    void InstallFactory() {
        AfxSetProfileStoreFactory([this](std::string_view key, std::string_view appName) {
            ++log.made;
            log.key = key;
            log.appName = appName;
            return std::make_unique<FakeStore>(log);
        });
    }

    StoreLog log;
};

TEST_F(ProfileTest, WithoutAStoreReadsGiveDefaultsAndWritesDoNothing) {
    InstallFactory();  // installed, but no registry key: no store is made
    CWinApp app("NoStore");
    EXPECT_EQ(app.GetProfileInt("defaults", "audio", 192), 192u);
    // The default comes back unsigned, so -1 turns into 2^32 - 1 = 4294967295.
    EXPECT_EQ(app.GetProfileInt("defaults", "neg", -1), 4294967295u);
    EXPECT_EQ(app.GetProfileString("defaults", "iso", "1000000"), "1000000");
    EXPECT_EQ(app.GetProfileString("defaults", "iso"), "");
    EXPECT_FALSE(app.WriteProfileInt("defaults", "audio", 1));
    EXPECT_FALSE(app.WriteProfileString("defaults", "iso", "1"));
    EXPECT_EQ(app.ExitInstance(), 0);
    // Reads, refused writes and the exit call all passed without the factory being asked once.
    EXPECT_EQ(log.made, 0);
}

TEST_F(ProfileTest, TheStoreIsMadeForTheKeyAndNameAndFlushedOnExit) {
    InstallFactory();
    CWinApp app("Quorvane");
    EXPECT_EQ(AfxGetApp(), &app);
    EXPECT_STREQ(AfxGetAppName(), "Quorvane");
    // Setting the key is what separates this test from the one above: from here on the profile
    // calls have a store behind them.
    app.SetRegistryKey("Dravlin\\Quorvane");
    EXPECT_EQ(app.GetProfileInt("defaults", "audio", 192), 192u);  // missing: default
    EXPECT_TRUE(app.WriteProfileInt("defaults", "audio", 224));
    EXPECT_TRUE(app.WriteProfileString("defaults", "iso", "123"));
    // The stored 224 now wins over the default of 192.
    EXPECT_EQ(app.GetProfileInt("defaults", "audio", 192), 224u);
    EXPECT_EQ(app.GetProfileString("defaults", "iso", "1000000"), "123");
    // The five profile calls above shared a single store.
    EXPECT_EQ(log.made, 1);
    EXPECT_EQ(log.key, "Dravlin\\Quorvane");
    EXPECT_EQ(log.appName, "Quorvane");
    EXPECT_EQ(log.flushes, 0);  // one commit at the end, not one per write
    app.ExitInstance();
    EXPECT_EQ(log.flushes, 1);
}

TEST(FrameworkApp, AnUnnamedApplicationIsNamedAfterTheProgramFile) {
    CWinApp app;
    // No name was given to the constructor, so the expected text is the test program's own file
    // name. Renaming that program means changing this string.
    EXPECT_STREQ(app.m_pszAppName, "framework_tests");
}

}  // namespace

namespace {

// Logs the order in which the entry code calls the three virtual functions; m_init decides what
// InitInstance answers.
class CEntryApp : public CWinApp {
public:
    explicit CEntryApp(BOOL init) : CWinApp("Entry"), m_init(init) {}
    std::vector<std::string> calls;

    BOOL InitInstance() override {
        calls.push_back("init");
        return m_init;
    }
    int Run() override {
        calls.push_back("run");
        // The base version runs the real message loop, which returns only after a quit message.
        return CWinApp::Run();
    }
    int ExitInstance() override {
        calls.push_back("exit");
        CWinApp::ExitInstance();
        // A value different from the quit code 0, so the test can tell that AfxWinMain hands back
        // the result of ExitInstance.
        return 3;
    }

private:
    BOOL m_init;
};

TEST(FrameworkApp, EntryCodeRunsTheLoopOnlyWhenInitialisationSaysSo) {
    struct Row {
        BOOL init;
        std::vector<std::string> calls;
    } rows[] = {
        {FALSE, {"init", "exit"}},
        {TRUE, {"init", "run", "exit"}},
    };
    for (const Row& row : rows) {
        test::Reset();
        // AfxWinMain is not passed an application; it has to find this object, so the object must
        // exist before the call.
        CEntryApp app(row.init);
        // Queued only for the row that enters the loop; without it that row would never leave Run.
        if (row.init) test::WhenIdle([] { PostQuitMessage(0); });
        char name[] = "quorvane";
        char* argv[] = {name, nullptr};
        EXPECT_EQ(AfxWinMain(1, argv), 3);
        EXPECT_EQ(app.calls, row.calls);
    }
}

}  // namespace

/*
 * Tests the settings store against real files in temporary folders, from opening through typed
 * reads and writes to the commit. The first tests cover the format, damaged or oversized files,
 * links, file modes and folders; the later ones repeat a save while one file-system call fails.
 * FaultyFs stands between the store and the real calls: it logs each one and fails the one a test
 * picks by number or by log line. Many checks read the path again with a fresh IniStore, so they
 * see what is on disk and not what the first store holds in memory.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "settings/ini_store.h"
#include "settings_fixture.h"

namespace {

using namespace settings_test;
using settings::IniStore;
using namespace std::string_literals;

// Mixes what a save has to carry through: a CR LF line among LF lines, an unknown entry with
// blanks around '=', bytes that are no valid UTF-8, and a last line without a line feed, which the
// save adds.
constexpr char kOldText[] =
    "; kept by hand\r\n"
    "[window]\n"
    "x=10\n"
    "[defaults]\n"
    "cdsize=3\n"
    "unknown = stays\n"
    "\xff\xfe not an entry\n"
    "audio=128\n"
    "\n"
    "[tail]\n"
    "y=2";

TEST(IniStore, RoundTripsInputsInTheDocumentedFormat) {
    TempDir dir;
    const std::string path = dir / "q.ini";
    Inputs written{4, 0, 4096, "-5", 2, 0, 4294967295u, 0};
    {
        IniStore store(path);
        EXPECT_EQ(ReadInputs(store), Inputs{});  // missing file: every default
        WriteInputs(store, written);
        EXPECT_EQ(ReadInputs(store), written);   // reads see the writes before any commit
        ASSERT_TRUE(store.Commit());
    }
    // The text is compared whole, so it fixes the order of the entries as well: cdsize stands
    // last, although its value 4 comes first in the initializer. The largest 32-bit value has to
    // come out unsigned, as 4294967295 and not as -1.
    EXPECT_EQ(ReadFile(path),
              "[defaults]\nothercdr=0\nisosize=4096\niso=-5\nseqalign=2\nscanoff=0\n"
              "audio=4294967295\nmovielen=0\ncdsize=4\n");
    EXPECT_EQ(ReadInputs(IniStore(path)), written);
    EXPECT_EQ(ModeOf(path), 0600u);
}

TEST(IniStore, SaveKeepsOtherSectionsUnknownEntriesAndOddLines) {
    TempDir dir;
    const std::string path = dir / "q.ini";
    WriteFile(path, kOldText);
    ::chmod(path.c_str(), 0644);
    IniStore store(path);
    EXPECT_EQ(store.GetInt("defaults", "cdsize", 2), 3u);
    EXPECT_EQ(store.GetInt("WINDOW", "X", 0), 10u);
    // audio exists and is replaced where it stands. movielen is new and goes after the last entry
    // of [defaults] but before the blank line, so that line still separates the section from
    // [tail].
    store.WriteInt("defaults", "audio", 224);
    store.WriteInt("defaults", "movielen", 90);
    ASSERT_TRUE(store.Commit());
    EXPECT_EQ(ReadFile(path),
              "; kept by hand\r\n[window]\nx=10\n[defaults]\ncdsize=3\nunknown = stays\n"
              "\xff\xfe not an entry\naudio=224\nmovielen=90\n\n[tail]\ny=2\n");
    EXPECT_EQ(ModeOf(path), 0644u);  // the old file's mode carries over
    EXPECT_EQ(ListDir(dir.path), std::set<std::string>{"q.ini"});
}

// The number wraps modulo 2^32: "-1" gives 4294967295, and "4294967296", which is 2^32, gives 0.
// Reading stops at the first character that is no digit, so "0x10" gives 0 from its leading zero.
// Without a leading digit, as in "abc" or an empty value, the caller's default 77 is returned.
TEST(IniStore, IntegersReadLeadingDigitsElseTheDefault) {
    IniStore store;  // in memory only
    const struct {
        const char* stored;
        std::uint32_t value;
    } cases[] = {{"12", 12}, {" 12abc", 12}, {"-1", 4294967295u}, {"4294967296", 0},
                 {"abc", 77}, {"", 77}, {"0x10", 0}};
    for (const auto& c : cases) {
        ASSERT_TRUE(store.WriteString("s", "e", c.stored));
        EXPECT_EQ(store.GetInt("s", "e", 77), c.value) << c.stored;
    }
    EXPECT_EQ(store.GetString("s", "missing", "dflt"), "dflt");
    EXPECT_EQ(store.GetString("s", "missing"), std::nullopt);
    EXPECT_EQ(store.GetString("S", "E"), "0x10");
    EXPECT_FALSE(store.Commit());  // nothing to save to
    EXPECT_TRUE(store.Path().empty());
}

// Whatever stands at the file's place, opening works and reads what parses.
TEST(IniStore, OpensOnDefaultsOrTheEntriesThatParse) {
    std::mt19937 rng(7);
    std::string garbage(4096, '\0');
    for (char& c : garbage) c = char(rng());
    const std::string big = "[defaults]\naudio=100\n" + std::string(50u << 20, ';');

    // In the row with duplicates, cdsize=1 stands under an unclosed header and is not seen; audio
    // takes the first of its two values; scanoff=x has no digit and falls back to the default; and
    // seqalign=0 is found in the second section, [DEFAULTS], since names ignore case.
    const struct {
        const char* what;
        std::string content;
        Inputs expected;
    } files[] = {
        {"empty", "", Inputs{}},
        {"binary garbage", garbage, Inputs{}},
        {"NUL bytes", "[defaults]\ncdsize=\0" "3\naudio=100\n"s + std::string(100, '\0'),
         [] { Inputs in; in.audio = 100; return in; }()},
        {"invalid UTF-8", "[defaults]\n\xc3\x28=1\niso=\xe2\x82\n movielen = 40 junk\n",
         [] { Inputs in; in.iso = "\xe2\x82"; in.movielen = 40; return in; }()},
        {"duplicates and malformed lines",
         "[defaults\ncdsize=1\n[defaults]\naudio=1\naudio=2\nmovielen\n=5\nscanoff=x\n[DEFAULTS]\nseqalign=0\n",
         [] { Inputs in; in.audio = 1; in.seqalign = 0; return in; }()},
        {"50 MB", big, Inputs{}},
    };
    for (const auto& f : files) {
        TempDir dir;
        const std::string path = dir / "q.ini";
        WriteFile(path, f.content);
        IniStore store(path);
        EXPECT_EQ(ReadInputs(store), f.expected) << f.what;
        WriteInputs(store, SomeInputs());
        EXPECT_TRUE(store.Commit()) << f.what;
        EXPECT_EQ(ReadInputs(IniStore(path)), SomeInputs()) << f.what;
    }
}

TEST(IniStore, TruncatedFileReadsTheEntriesThatAreWhole) {
    const std::string header = "[defaults]\n";
    const std::pair<std::string, std::string> entries[] = {
        {"cdsize", "3"}, {"othercdr", "77"}, {"isosize", "20"}, {"iso", "123456"},
        {"seqalign", "0"}, {"scanoff", "0"}, {"audio", "224"}, {"movielen", "1234"},
    };
    std::string full = header;
    for (const auto& [name, value] : entries) full += name + "=" + value + "\n";

    TempDir dir;
    const std::string path = dir / "q.ini";
    for (size_t length = 0; length <= full.size(); ++length) {
        WriteFile(path, full.substr(0, length));
        const IniStore store(path);
        size_t offset = header.size();
        for (const auto& [name, value] : entries) {
            // An entry cut inside its value reads the digits that made it.
            const size_t valueStart = offset + name.size() + 1;
            // The header takes 11 bytes, so cdsize starts at 11 and its value at 11 + 6 + 1 = 18.
            // A file cut to 17 bytes ends before the '=' and gives the default, 18 bytes give an
            // empty string, and 19 give "3". A longer value grows digit by digit: iso reads "12"
            // when the cut leaves two of its six digits.
            const std::string expected = (length < header.size() - 1 || length < valueStart)
                                             ? "default"
                                             : value.substr(0, std::min(value.size(), length - valueStart));
            EXPECT_EQ(store.GetString("defaults", name, "default"), expected) << "length " << length << " " << name;
            offset = valueStart + value.size() + 1;
        }
    }
}

TEST(IniStore, FolderFifoOrLinkLoopInPlaceReadsDefaultsAndSavesNothing) {
    const struct {
        const char* what;
        void (*make)(const std::string& path);
    } cases[] = {
        {"folder", [](const std::string& p) { ::mkdir(p.c_str(), 0700); }},
        {"FIFO", [](const std::string& p) { ::mkfifo(p.c_str(), 0600); }},
        {"link loop", [](const std::string& p) {
             ::symlink((p + ".b").c_str(), p.c_str());
             ::symlink(p.c_str(), (p + ".b").c_str());
         }},
    };
    for (const auto& c : cases) {
        TempDir dir;
        const std::string path = dir / "q.ini";
        c.make(path);
        const std::set<std::string> before = ListDir(dir.path);
        IniStore store(path);  // must not block on the FIFO
        EXPECT_EQ(ReadInputs(store), Inputs{}) << c.what;
        WriteInputs(store, SomeInputs());
        EXPECT_FALSE(store.Commit()) << c.what;
        // The same names must be there after the failed commit: no temporary file left over, no
        // backup made.
        EXPECT_EQ(ListDir(dir.path), before) << c.what;
    }
}

TEST(IniStore, SavesThroughSymbolicLinks) {
    TempDir dir;
    ::mkdir((dir / "real").c_str(), 0700);
    const std::string link = dir / "q.ini";
    ASSERT_EQ(::symlink("real/target.ini", link.c_str()), 0);  // relative, and dangling at first

    IniStore store(link);
    WriteInputs(store, SomeInputs());
    ASSERT_TRUE(store.Commit());
    char target[64] = {};
    // readlink returns the length, 15 for "real/target.ini", and writes no terminating NUL; the
    // zeroed buffer and the size less one supply it. The unchanged text shows that the save wrote
    // through the link and did not replace it with a regular file.
    EXPECT_EQ(::readlink(link.c_str(), target, sizeof target - 1), 15);
    EXPECT_STREQ(target, "real/target.ini");
    EXPECT_EQ(ReadInputs(IniStore(dir / "real/target.ini")), SomeInputs());
    EXPECT_EQ(ListDir(dir / "real"), std::set<std::string>{"target.ini"});
}

TEST(IniStore, KeepsAFileItCouldNotReadAsBakWithoutLosingAnOlderBak) {
    TempDir dir;
    const std::string path = dir / "q.ini";
    // The valid entry at the front makes the file 21 bytes longer than the limit, so reading audio
    // as 192 shows that no part of it was used.
    const std::string big = "[defaults]\naudio=100\n" + std::string(IniStore::kMaxFileSize, 'x');
    WriteFile(path, big);

    IniStore store(path);
    EXPECT_EQ(store.GetInt("defaults", "audio", 192), 192u);  // too large: read as empty
    WriteInputs(store, SomeInputs());
    ASSERT_TRUE(store.Commit());
    EXPECT_TRUE(ReadFile(path + ".bak") == big);
    EXPECT_EQ(ReadInputs(IniStore(path)), SomeInputs());
    EXPECT_EQ(ListDir(dir.path), (std::set<std::string>{"q.ini", "q.ini.bak"}));

    // The .bak may hold the only good copy: a second unreadable file goes beside it.
    WriteFile(path, big + "y");
    IniStore second(path);
    WriteInputs(second, SomeInputs());
    ASSERT_TRUE(second.Commit());
    EXPECT_TRUE(ReadFile(path + ".bak") == big);
    EXPECT_TRUE(ReadFile(path + ".bak.1") == big + "y");
    EXPECT_EQ(ListDir(dir.path), (std::set<std::string>{"q.ini", "q.ini.bak", "q.ini.bak.1"}));

    // A file exactly at the limit is read, and a save then keeps no backup.
    std::string atLimit = "[defaults]\naudio=100\n";
    // Pads with blank lines to exactly kMaxFileSize bytes. Such a file counts as read, so nothing
    // has to be preserved and the list of files below stays as it was.
    atLimit.resize(IniStore::kMaxFileSize, '\n');
    WriteFile(path, atLimit);
    IniStore again(path);
    EXPECT_EQ(again.GetInt("defaults", "audio", 192), 100u);
    again.WriteInt("defaults", "audio", 101);
    ASSERT_TRUE(again.Commit());
    EXPECT_EQ(ListDir(dir.path), (std::set<std::string>{"q.ini", "q.ini.bak", "q.ini.bak.1"}));
}

TEST(IniStore, OpenResolvesTheUserConfigFolderAndCreatesPrivateFolders) {
    TempDir dir;
    const char* oldXdg = std::getenv("XDG_CONFIG_HOME");
    // Copied before setenv, which may invalidate the pointer from getenv. The optional keeps an
    // unset variable apart from one set to an empty string, so each is restored as it was.
    const std::optional<std::string> saved = oldXdg ? std::optional<std::string>(oldXdg) : std::nullopt;
    ::setenv("XDG_CONFIG_HOME", (dir / "cfg").c_str(), 1);
    IniStore store = IniStore::Open("Dravlin\\Quorvane", "quorvane");
    saved ? ::setenv("XDG_CONFIG_HOME", saved->c_str(), 1) : ::unsetenv("XDG_CONFIG_HOME");

    EXPECT_EQ(store.Path(), dir / "cfg/Dravlin/Quorvane/quorvane.ini");
    EXPECT_TRUE(store.Commit());  // nothing written yet: nothing to do
    EXPECT_TRUE(ListDir(dir.path).empty());
    WriteInputs(store, SomeInputs());
    ASSERT_TRUE(store.Commit());
    for (const char* folder : {"cfg", "cfg/Dravlin", "cfg/Dravlin/Quorvane"}) EXPECT_EQ(ModeOf(dir / folder), 0700u);
    EXPECT_EQ(ReadInputs(IniStore(store.Path())), SomeInputs());
}

TEST(IniStore, TheNewFileNeverGivesMoreThanTheOldOne) {
    // Read and write for the owner always; never execute, set-id or sticky
    // bits; for group and others at most the old read and write bits.
    const struct {
        // The expected mode is (old & 0066) | 0600. For 0755 that is 0044 | 0600 = 0644, for 06777
        // it is 0066 | 0600 = 0666, and for 0400 the owner gains the write bit.
        mode_t old;
        mode_t expected;
    } cases[] = {{06777, 0666}, {0755, 0644}, {0400, 0600}, {0640, 0640}, {01604, 0604}, {0, 0600}};
    for (const auto& c : cases) {
        TempDir dir;
        const std::string path = dir / "q.ini";
        WriteFile(path, kOldText);
        // Set after the text is written, because a mode such as 0400 or 0 would keep an ordinary
        // user from writing it.
        ASSERT_EQ(::chmod(path.c_str(), c.old), 0);
        IniStore store(path);
        WriteInputs(store, SomeInputs());
        ASSERT_TRUE(store.Commit()) << store.LastError();
        EXPECT_EQ(ModeOf(path), c.expected) << std::oct << "old mode " << c.old;
    }
}

TEST(IniStore, GroupBitsGoWhenTheNewFileGetsAnotherGroup) {
    if (::geteuid() != 0) GTEST_SKIP() << "giving the old file another group needs root";
    TempDir dir;
    const std::string path = dir / "q.ini";
    WriteFile(path, kOldText);
    ASSERT_EQ(::chown(path.c_str(), ::geteuid(), 65534), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0664), 0);
    IniStore store(path);
    WriteInputs(store, SomeInputs());
    ASSERT_TRUE(store.Commit()) << store.LastError();
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // Group bits meant for the old group would grant access to a different one, so 0664 becomes
    // 0604; the bits for others stay. The check on st_gid confirms that the group really changed,
    // without which 0604 would be the wrong expectation.
    ASSERT_NE(info.st_gid, 65534u);  // made by this process, in its own group
    EXPECT_EQ(info.st_mode & 07777, 0604u);
}

// --- Every failing file-system call of a save -------------------------------

enum class Op { Open, Write, Fsync, Fchmod, Fstat, Close, Stat, Lstat, ReadLink, Rename, Link, Unlink, Mkdir, Read };

// The strings follow the order of Op, since the enum value is the index; a new operation needs its
// name at the same position. The names are also the first word of each log line, which Only and
// failingStep match by spelling.
const char* Name(Op op) {
    static const char* const names[] = {"open",     "write",  "fsync", "fchmod", "fstat",  "close", "stat",
                                        "lstat",    "readlink", "rename", "link", "unlink", "mkdir", "read"};
    return names[int(op)];
}

// Passes every call on to the real file system and logs it as "<call> <name>",
// names relative to `root` ("." for root itself) and every temporary file as
// "TEMP"; calls on a descriptor name what was opened. It fails the chosen call
// (by operation and 0-based number, or by its first log line), running
// `beforeFailing` first; writes may also be cut short.
class FaultyFs : public settings::FileSystem {
public:
    explicit FaultyFs(std::string root = {}) : m_root(std::move(root)) {}

    std::map<Op, int> calls;
    std::vector<std::string> log;
    std::optional<std::pair<Op, int>> failing;  // operation and its 0-based call number
    std::string failingStep;                     // or the first call logged so
    std::function<void()> beforeFailing;
    size_t maxWrite = SIZE_MAX;

    int Open(const char* p, int f, mode_t m) override {
        if (Hit(Op::Open, p)) return -1;
        const int fd = FileSystem::Open(p, f, m);
        // Later calls get only the descriptor, so its name is kept here for the log; a failed open
        // has none to keep.
        if (fd >= 0) m_names[fd] = Short(p);
        return fd;
    }
    ssize_t Read(int fd, void* b, size_t n) override { return Hit(Op::Read, fd) ? -1 : FileSystem::Read(fd, b, n); }
    ssize_t Write(int fd, const void* d, size_t n) override {
        return Hit(Op::Write, fd) ? -1 : FileSystem::Write(fd, d, std::min(n, maxWrite));
    }
    int Fsync(int fd) override { return Hit(Op::Fsync, fd) ? -1 : FileSystem::Fsync(fd); }
    int Fchmod(int fd, mode_t m) override { return Hit(Op::Fchmod, fd) ? -1 : FileSystem::Fchmod(fd, m); }
    int Fstat(int fd, struct stat* s) override { return Hit(Op::Fstat, fd) ? -1 : FileSystem::Fstat(fd, s); }
    int Close(int fd) override {
        // The order matters: Hit needs the name for its log line, and the name must go before the
        // number can be given to another file. The real close runs even when a failure is
        // reported, so a test leaks no descriptor.
        const bool fail = Hit(Op::Close, fd);
        m_names.erase(fd);
        const int result = FileSystem::Close(fd);  // like Linux: the descriptor is gone even when close fails
        return fail ? -1 : result;
    }
    int Stat(const char* p, struct stat* s) override { return Hit(Op::Stat, p) ? -1 : FileSystem::Stat(p, s); }
    int Lstat(const char* p, struct stat* s) override { return Hit(Op::Lstat, p) ? -1 : FileSystem::Lstat(p, s); }
    ssize_t ReadLink(const char* p, char* b, size_t n) override {
        return Hit(Op::ReadLink, p) ? -1 : FileSystem::ReadLink(p, b, n);
    }
    int Rename(const char* a, const char* b) override {
        return Hit(Op::Rename, Short(a) + " " + Short(b)) ? -1 : FileSystem::Rename(a, b);
    }
    int Link(const char* a, const char* b) override { return Hit(Op::Link, a) ? -1 : FileSystem::Link(a, b); }
    int Unlink(const char* p) override { return Hit(Op::Unlink, p) ? -1 : FileSystem::Unlink(p); }
    int Mkdir(const char* p, mode_t m) override { return Hit(Op::Mkdir, p) ? -1 : FileSystem::Mkdir(p, m); }

    // The log lines whose call is in `kinds`, in order, runs of one line kept once.
    std::vector<std::string> Only(std::initializer_list<std::string_view> kinds) const {
        std::vector<std::string> kept;
        for (const std::string& line : log) {
            const std::string_view call = std::string_view(line).substr(0, line.find(' '));
            // Compares with the last line kept, not the last line logged, so repeated writes count
            // as one step even when calls of other kinds lie between them.
            if (std::find(kinds.begin(), kinds.end(), call) != kinds.end() && (kept.empty() || kept.back() != line))
                kept.push_back(line);
        }
        return kept;
    }

private:
    std::string Short(const char* path) const {
        std::string name = path;
        // Comes before the root is stripped, since a temporary file may lie under the root too.
        // The slash in the prefix test below keeps /tmp/ab from counting as inside /tmp/a.
        if (name.find(".tmp-new-") != name.npos) return "TEMP";
        if (!m_root.empty() && name == m_root) return ".";
        if (!m_root.empty() && name.starts_with(m_root + "/")) return name.substr(m_root.size() + 1);
        return name;
    }
    bool Hit(Op op, int fd) { return Hit(op, m_names.count(fd) ? m_names[fd] : "fd"); }
    bool Hit(Op op, const char* path) { return Hit(op, Short(path)); }
    bool Hit(Op op, const std::string& name) {
        const std::string line = std::string(Name(op)) + " " + name;
        log.push_back(line);
        const int n = calls[op]++;
        // With failing set to {Fsync, 1} the first fsync has n = 0 and passes, and the second has
        // n = 1 and fails. The counter has already moved on, so a retry of the same call passes.
        const bool fail = (failing && failing->first == op && failing->second == n) || line == failingStep;
        if (!fail) return false;
        if (line == failingStep) failingStep.clear();
        if (beforeFailing) beforeFailing();
        // Set after the callback, whose own file calls may change errno.
        errno = EIO;
        return true;
    }

    std::string m_root;
    std::map<int, std::string> m_names;
};

// Runs one save with the given call failing; returns the commit's result.
bool SaveWithFailure(const std::string& path, std::optional<std::pair<Op, int>> failing, FaultyFs* counted = nullptr) {
    FaultyFs local;
    FaultyFs& fs = counted ? *counted : local;
    IniStore store(path, fs);
    WriteInputs(store, SomeInputs());
    // Dropping the calls made while opening lets number 0 mean the first call of the commit. The
    // caller can read the counts from counted afterwards.
    fs.calls.clear();
    fs.failing = failing;
    const bool saved = store.Commit();
    EXPECT_EQ(store.LastError().empty(), saved) << store.LastError();
    return saved;
}

TEST(IniStoreFailures, EveryFailingCallLeavesTheOldFileOrCompletesTheSave) {
    for (const bool oldFile : {true, false}) {
        // A clean save counts the calls a save makes.
        FaultyFs counter;
        {
            TempDir dir;
            if (oldFile) WriteFile(dir / "q.ini", kOldText);
            ASSERT_TRUE(SaveWithFailure(dir / "q.ini", std::nullopt, &counter));
        }
        // The clean run supplies the list of failures to try: if it made two fsync calls, the save
        // is repeated with #0 failing and then with #1. Each repeat has a new folder and a new
        // store, so no failure builds on another.
        for (const auto& [op, count] : counter.calls) {
            for (int n = 0; n < count; ++n) {
                SCOPED_TRACE(std::string(Name(op)) + " #" + std::to_string(n) + (oldFile ? ", old file" : ", no file"));
                TempDir dir;
                const std::string path = dir / "q.ini";
                if (oldFile) {
                    WriteFile(path, kOldText);
                    ::chmod(path.c_str(), 0640);
                }
                const std::set<std::string> before = ListDir(dir.path);
                FaultyFs fs;
                IniStore store(path, fs);
                WriteInputs(store, SomeInputs());
                fs.calls.clear();
                fs.failing = std::pair(op, n);
                const bool saved = store.Commit();
                EXPECT_EQ(store.LastError().empty(), saved) << store.LastError();
                if (saved) {
                    // Only the closing of the folder, once the save is done, may fail without failing it.
                    EXPECT_TRUE(op == Op::Close && n == 1);
                    EXPECT_EQ(ReadInputs(IniStore(path)), SomeInputs());
                    EXPECT_EQ(ListDir(dir.path), std::set<std::string>{"q.ini"});
                } else if (store.NewFileInPlace()) {
                    // Only the folder's sync comes after the rename; the new file stays.
                    EXPECT_TRUE(op == Op::Fsync && n == 1);
                    EXPECT_EQ(ReadInputs(IniStore(path)), SomeInputs());
                    EXPECT_EQ(ListDir(dir.path), std::set<std::string>{"q.ini"});
                } else {
                    // Before the rename a failure must leave the folder as it was: no temporary
                    // file, and no q.ini where there was none.
                    EXPECT_EQ(ListDir(dir.path), before);
                    if (oldFile) {
                        EXPECT_EQ(ReadFile(path), kOldText);
                        EXPECT_EQ(ModeOf(path), 0640u);
                    }
                }
            }
        }
    }
}

// The commit's steps, in the one order that keeps a save whole through a
// crash: the data is durable before the rename makes it the file, and the
// rename is durable before the commit reports success.
TEST(IniStoreFailures, TheCommitsStepsComeInOrderAndEachFailureBeforeTheRenameKeepsTheOldFile) {
    const std::vector<std::string> steps = {"write TEMP", "fsync TEMP", "close TEMP", "rename TEMP q.ini", "fsync ."};
    {
        TempDir dir;
        WriteFile(dir / "q.ini", kOldText);
        FaultyFs fs(dir.path);
        IniStore store(dir / "q.ini", fs);
        WriteInputs(store, SomeInputs());
        fs.log.clear();
        ASSERT_TRUE(store.Commit()) << store.LastError();
        EXPECT_EQ(fs.Only({"write", "fsync", "close", "rename"}),
                  (std::vector<std::string>{"write TEMP", "fsync TEMP", "close TEMP", "rename TEMP q.ini", "fsync .",
                                            "close ."}));
    }
    for (const std::string& step : steps) {
        SCOPED_TRACE(step);
        TempDir dir;
        const std::string path = dir / "q.ini";
        WriteFile(path, kOldText);
        ::chmod(path.c_str(), 0640);
        FaultyFs fs(dir.path);
        fs.failingStep = step;
        IniStore store(path, fs);
        WriteInputs(store, SomeInputs());
        EXPECT_FALSE(store.Commit());
        EXPECT_TRUE(fs.failingStep.empty()) << "the step was never taken";
        EXPECT_EQ(ListDir(dir.path), std::set<std::string>{"q.ini"});
        if (step == "fsync .") {
            EXPECT_TRUE(store.NewFileInPlace());
            EXPECT_EQ(store.LastError(),
                      "the new file is in place, but its folder could not be synced, so a power loss may undo the "
                      "save: Input/output error");
            EXPECT_EQ(ReadInputs(IniStore(path)), SomeInputs());
            EXPECT_TRUE(store.Commit());  // that image is saved: nothing more to write
        } else {
            EXPECT_FALSE(store.NewFileInPlace());
            EXPECT_EQ(ReadFile(path), kOldText);
            EXPECT_EQ(ModeOf(path), 0640u);
        }
    }
}

// Two copies of the program save one after the other while the first one's
// folder sync fails: the second copy's save is the one that stays.
TEST(IniStoreFailures, AFailedFolderSyncNeverUndoesAnotherCopysSave) {
    TempDir dir;
    const std::string path = dir / "q.ini";
    WriteFile(path, kOldText);
    Inputs second = SomeInputs();
    second.audio = 320;
    second.movielen = 77;

    FaultyFs fs(dir.path);
    fs.failingStep = "fsync .";
    // Runs inside the first store's folder sync, after its rename and before the error is
    // returned, so a complete second save falls into that gap. If the first store restored the old
    // file on failure, it would wipe out what the second has just written.
    fs.beforeFailing = [&] {
        IniStore other(path);
        WriteInputs(other, second);
        ASSERT_TRUE(other.Commit()) << other.LastError();
    };
    IniStore first(path, fs);
    WriteInputs(first, SomeInputs());
    EXPECT_FALSE(first.Commit());
    EXPECT_TRUE(first.NewFileInPlace());
    EXPECT_EQ(ReadInputs(IniStore(path)), second);
    EXPECT_EQ(ListDir(dir.path), std::set<std::string>{"q.ini"});
}

TEST(IniStoreFailures, CreatedFoldersAreSyncedInTheirParents) {
    TempDir dir;
    FaultyFs fs(dir.path);
    IniStore store(dir / "a/b/q.ini", fs);
    WriteInputs(store, SomeInputs());
    ASSERT_TRUE(store.Commit()) << store.LastError();
    // A folder's entry is stored in its parent, so each new folder is followed by a sync of the
    // folder above it: a is made and "." synced, then a/b is made and a synced. Without this a
    // power loss could drop the folder along with the file in it.
    EXPECT_EQ(fs.Only({"mkdir", "fsync", "rename"}),
              (std::vector<std::string>{"mkdir a", "fsync .", "mkdir a/b", "fsync a", "fsync TEMP",
                                        "rename TEMP a/b/q.ini", "fsync a/b"}));

    // A folder that could not be made durable fails the save before any file is written.
    for (const char* step : {"fsync .", "fsync a"}) {
        TempDir fresh;
        FaultyFs failing(fresh.path);
        failing.failingStep = step;
        IniStore again(fresh / "a/b/q.ini", failing);
        WriteInputs(again, SomeInputs());
        EXPECT_FALSE(again.Commit()) << step;
        EXPECT_TRUE(again.LastError().starts_with("cannot sync the folder it created in ")) << again.LastError();
        // The part after "fsync ", six characters long, is the folder's name. That folder being
        // the last thing opened shows that no temporary file was started after the failure.
        EXPECT_EQ(failing.Only({"open"}).back(), "open " + std::string(step).substr(6)) << step;
    }
}

TEST(IniStoreFailures, ShortWritesStillWriteEverything) {
    TempDir dir;
    const std::string path = dir / "q.ini";
    FaultyFs fs;
    fs.maxWrite = 3;
    IniStore store(path, fs);
    WriteInputs(store, SomeInputs());
    ASSERT_TRUE(store.Commit());
    // Each call takes at most 3 bytes, so the store has to go on from where the last write
    // stopped; more than 10 calls show that the limit took effect.
    EXPECT_GT(fs.calls[Op::Write], 10);
    EXPECT_EQ(ReadInputs(IniStore(path)), SomeInputs());
}

TEST(IniStoreFailures, AFileThatFailedToReadIsKeptAsBak) {
    for (const Op op : {Op::Read, Op::Fstat}) {
        TempDir dir;
        const std::string path = dir / "q.ini";
        WriteFile(path, kOldText);
        FaultyFs fs;
        // Set before the store is opened, unlike in the save tests, so the failure hits the
        // reading of the old file. The store then starts out empty, and the commit must keep the
        // old text under another name instead of losing it.
        fs.failing = std::pair(op, 0);
        IniStore store(path, fs);
        EXPECT_EQ(ReadInputs(store), Inputs{}) << Name(op);
        WriteInputs(store, SomeInputs());
        ASSERT_TRUE(store.Commit()) << Name(op);
        EXPECT_EQ(ReadFile(path + ".bak"), kOldText) << Name(op);
        EXPECT_EQ(ReadInputs(IniStore(path)), SomeInputs()) << Name(op);
    }
}

TEST(IniStoreFailures, AFailedSaveCanBeRetried) {
    TempDir dir;
    const std::string path = dir / "q.ini";
    FaultyFs fs;
    IniStore store(path, fs);
    WriteInputs(store, SomeInputs());
    // Takes the number of the next rename, so the first commit fails and the second, whose rename
    // has the number after it, passes. The written values have to survive the failed commit for
    // that.
    fs.failing = std::pair(Op::Rename, fs.calls[Op::Rename]);
    EXPECT_FALSE(store.Commit());
    EXPECT_TRUE(store.Commit());
    EXPECT_EQ(ReadInputs(IniStore(path)), SomeInputs());
}

}  // namespace

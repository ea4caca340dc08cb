// A save stopped at any of its file-system calls leaves either the old or the
// new inputs. Each test stops a save at its first call, then at its second,
// and so on through every call it makes, with no clock involved:
// - a power loss, on a model of a file system where written data counts as on
//   disk only once the file is synced, and a folder's changes (new names,
//   renames) only once the folder is synced; what survives is checked under
//   three outcomes: nothing unsynced, folder changes but no unsynced data, and
//   everything (as the page cache keeps it for a killed process);
// - a real process killed with SIGKILL at that call on the real file system,
//   after which the next start also clears what the killed save left.
// tools/kill_during_save.sh runs them many times over.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <string>
#include <string_view>
#include <vector>

#include "settings/ini_store.h"
#include "settings_fixture.h"

namespace {

using namespace settings_test;
using settings::IniStore;

// Thrown by the model at the call where the power goes.
struct PowerLoss {};

// A file system in memory that knows what a power loss would keep. Folders and
// regular files only; every name belongs to this user.
class ModelFs : public settings::FileSystem {
public:
    // What survives a power loss.
    enum class Survivor { SyncedOnly, FolderChangesButNoUnsyncedData, Everything };

    ModelFs() { m_nodes.push_back(Folder()); }

    // Calls made so far; the call numbered `stopAt` throws PowerLoss instead.
    int calls = 0;
    std::optional<int> stopAt;

    // The file system after a power loss, as it comes back up.
    std::unique_ptr<ModelFs> AfterPowerLoss(Survivor survivor) const {
        auto after = std::make_unique<ModelFs>();
        Copy(0, *after, 0, survivor);
        return after;
    }

    int Open(const char* path, int flags, mode_t mode) override {
        Step();
        if (Split(path).empty()) {  // the root folder
            if (flags & O_CREAT) return Error(EISDIR);
            m_open[m_nextFd] = {0, 0};
            return m_nextFd++;
        }
        auto [parent, name] = Parent(path);
        if (!parent) return -1;
        std::optional<int> node = Find(*parent, name);
        if (node && (flags & O_CREAT) && (flags & O_EXCL)) return Error(EEXIST);
        if (!node) {
            if (!(flags & O_CREAT)) return Error(ENOENT);
            node = int(m_nodes.size());
            m_nodes.push_back(Node{});
            m_nodes.back().mode = mode & 07777;
            m_nodes[*parent].entries[name] = *node;
        }
        if ((flags & O_DIRECTORY) && !m_nodes[*node].folder) return Error(ENOTDIR);
        const int fd = m_nextFd++;
        m_open[fd] = {*node, 0};
        return fd;
    }
    ssize_t Read(int fd, void* buffer, size_t size) override {
        Step();
        if (!m_open.count(fd)) return Error(EBADF);
        auto& [node, offset] = m_open[fd];
        const std::string& data = m_nodes[node].data;
        const size_t n = offset < data.size() ? std::min(size, data.size() - offset) : 0;
        data.copy(static_cast<char*>(buffer), n, offset);
        offset += n;
        return ssize_t(n);
    }
    ssize_t Write(int fd, const void* data, size_t size) override {
        Step();
        if (!m_open.count(fd)) return Error(EBADF);
        auto& [node, offset] = m_open[fd];
        std::string& text = m_nodes[node].data;
        text.resize(std::max(text.size(), offset + size));
        text.replace(offset, size, static_cast<const char*>(data), size);
        offset += size;
        return ssize_t(size);
    }
    int Fsync(int fd) override {
        Step();
        if (!m_open.count(fd)) return Error(EBADF);
        Node& node = m_nodes[m_open[fd].first];
        node.syncedData = node.data;
        node.syncedEntries = node.entries;
        return 0;
    }
    int Fchmod(int fd, mode_t mode) override {
        Step();
        if (!m_open.count(fd)) return Error(EBADF);
        m_nodes[m_open[fd].first].mode = mode & 07777;
        return 0;
    }
    int Fstat(int fd, struct stat* info) override {
        Step();
        if (!m_open.count(fd)) return Error(EBADF);
        Describe(m_open[fd].first, info);
        return 0;
    }
    int Close(int fd) override {
        Step();
        return m_open.erase(fd) ? 0 : Error(EBADF);
    }
    int Stat(const char* path, struct stat* info) override { return Lstat(path, info); }
    int Lstat(const char* path, struct stat* info) override {
        Step();
        const std::optional<int> node = Lookup(path);
        if (!node) return -1;
        Describe(*node, info);
        return 0;
    }
    ssize_t ReadLink(const char* path, char*, size_t) override {
        Step();
        return Lookup(path) ? Error(EINVAL) : -1;  // there are no links here
    }
    int Rename(const char* from, const char* to) override {
        Step();
        auto [fromParent, fromName] = Parent(from);
        auto [toParent, toName] = Parent(to);
        if (!fromParent || !toParent) return -1;
        const std::optional<int> node = Find(*fromParent, fromName);
        if (!node) return Error(ENOENT);
        m_nodes[*fromParent].entries.erase(fromName);
        m_nodes[*toParent].entries[toName] = *node;
        return 0;
    }
    int Link(const char* existing, const char* name) override {
        Step();
        const std::optional<int> node = Lookup(existing);
        auto [parent, base] = Parent(name);
        if (!node || !parent) return -1;
        if (Find(*parent, base)) return Error(EEXIST);
        m_nodes[*parent].entries[base] = *node;
        return 0;
    }
    int Unlink(const char* path) override {
        Step();
        auto [parent, name] = Parent(path);
        if (!parent) return -1;
        return m_nodes[*parent].entries.erase(name) ? 0 : Error(ENOENT);
    }
    int Mkdir(const char* path, mode_t mode) override {
        Step();
        auto [parent, name] = Parent(path);
        if (!parent) return -1;
        if (Find(*parent, name)) return Error(EEXIST);
        m_nodes[*parent].entries[name] = int(m_nodes.size());
        m_nodes.push_back(Folder());
        m_nodes.back().mode = mode & 07777;
        return 0;
    }
    std::optional<std::vector<std::string>> ListDir(const char* path) override {
        Step();
        const std::optional<int> node = Lookup(path);
        if (!node || !m_nodes[*node].folder) return std::nullopt;
        std::vector<std::string> names;
        for (const auto& [name, child] : m_nodes[*node].entries) names.push_back(name);
        return names;
    }

    // The names in the folder at `path` as they stand now.
    std::set<std::string> Names(const std::string& path) {
        std::set<std::string> names;
        if (const std::optional<int> node = Lookup(path.c_str()))
            for (const auto& [name, child] : m_nodes[*node].entries) names.insert(name);
        return names;
    }

private:
    struct Node {
        bool folder = false;
        mode_t mode = 0700;
        std::string data, syncedData;
        std::map<std::string, int> entries, syncedEntries;
    };

    static Node Folder() {
        Node node;
        node.folder = true;
        return node;
    }
    void Step() {
        if (stopAt && calls == *stopAt) throw PowerLoss{};
        ++calls;
    }
    static int Error(int err) {
        errno = err;
        return -1;
    }
    std::optional<int> Find(int folder, const std::string& name) const {
        const auto& entries = m_nodes[folder].entries;
        const auto it = entries.find(name);
        return it == entries.end() ? std::nullopt : std::optional<int>(it->second);
    }
    static std::optional<int> Missing(int err) {
        errno = err;
        return std::nullopt;
    }
    std::optional<int> Lookup(const char* path) const {
        int node = 0;
        for (const std::string& name : Split(path)) {
            if (!m_nodes[node].folder) return Missing(ENOTDIR);
            const std::optional<int> next = Find(node, name);
            if (!next) return Missing(ENOENT);
            node = *next;
        }
        return node;
    }
    // The folder that holds the last name of `path`, and that name.
    std::pair<std::optional<int>, std::string> Parent(const char* path) const {
        const std::vector<std::string> names = Split(path);
        if (names.empty()) return {Missing(EBUSY), ""};  // the root has no parent
        std::string folder = "/";
        for (size_t i = 0; i + 1 < names.size(); ++i) folder += names[i] + "/";
        const std::optional<int> parent = Lookup(folder.c_str());
        if (parent && !m_nodes[*parent].folder) return {Missing(ENOTDIR), names.back()};
        return {parent, names.back()};
    }
    static std::vector<std::string> Split(std::string_view path) {
        std::vector<std::string> names;
        for (size_t start = 0; start < path.size();) {
            const size_t slash = std::min(path.find('/', start), path.size());
            if (slash > start && path.substr(start, slash - start) != ".")
                names.emplace_back(path.substr(start, slash - start));
            start = slash + 1;
        }
        return names;
    }
    void Describe(int node, struct stat* info) const {
        *info = {};
        const Node& n = m_nodes[node];
        info->st_dev = 1;
        info->st_ino = ino_t(node + 1);
        info->st_mode = (n.folder ? S_IFDIR : S_IFREG) | n.mode;
        info->st_nlink = 1;
        info->st_uid = ::geteuid();
        info->st_gid = ::getegid();
        info->st_size = off_t(n.data.size());
    }
    // Copies what survives of `node` and below into `into` as node `at`.
    void Copy(int node, ModelFs& into, int at, Survivor survivor) const {
        const Node& from = m_nodes[node];
        Node& to = into.m_nodes[at];
        to.mode = from.mode;
        to.data = to.syncedData = survivor == Survivor::Everything ? from.data : from.syncedData;
        const auto& entries = survivor == Survivor::SyncedOnly ? from.syncedEntries : from.entries;
        for (const auto& [name, child] : entries) {
            const int copy = int(into.m_nodes.size());
            into.m_nodes.push_back(m_nodes[child].folder ? Folder() : Node{});
            into.m_nodes[at].entries[name] = into.m_nodes[at].syncedEntries[name] = copy;
            Copy(child, into, copy, survivor);
        }
    }

    std::vector<Node> m_nodes;
    std::map<int, std::pair<int, size_t>> m_open;  // descriptor: node and offset
    int m_nextFd = 3;
};

const char* Name(ModelFs::Survivor survivor) {
    switch (survivor) {
    case ModelFs::Survivor::SyncedOnly: return "nothing unsynced survives";
    case ModelFs::Survivor::FolderChangesButNoUnsyncedData: return "folder changes survive, unsynced data does not";
    case ModelFs::Survivor::Everything: return "everything survives";
    }
    return "?";
}

constexpr ModelFs::Survivor kSurvivors[] = {ModelFs::Survivor::SyncedOnly,
                                            ModelFs::Survivor::FolderChangesButNoUnsyncedData,
                                            ModelFs::Survivor::Everything};

Inputs OldInputs() {
    Inputs in;
    in.audio = 128;
    in.movielen = 95;
    return in;
}

// A model holding the old inputs at `path`, all on disk; or nothing there,
// with none of the folders of `path` below the root. The old file is laid
// down by hand rather than by the store under test, so that a fault of the
// store shows in the save under test and not before it.
std::unique_ptr<ModelFs> Prepared(const std::string& path, bool oldFile) {
    auto fs = std::make_unique<ModelFs>();
    if (!oldFile) return fs;
    for (size_t slash = path.find('/', 1); slash != path.npos; slash = path.find('/', slash + 1))
        EXPECT_EQ(fs->Mkdir(path.substr(0, slash).c_str(), 0700), 0);
    const std::string text = "[defaults]\naudio=128\nmovielen=95\n";
    const int fd = fs->Open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    EXPECT_EQ(fs->Write(fd, text.data(), text.size()), ssize_t(text.size()));
    EXPECT_EQ(fs->Close(fd), 0);
    std::unique_ptr<ModelFs> onDisk = fs->AfterPowerLoss(ModelFs::Survivor::Everything);
    EXPECT_EQ(ReadInputs(IniStore(path, *onDisk)), OldInputs());
    return onDisk;
}

TEST(SettingsCrash, PowerLossAtEveryCallOfASaveLeavesOldOrNewInputs) {
    const std::string path = "/home/user/.config/Dravlin/Quorvane/q.ini";
    for (const bool oldFile : {true, false}) {
        SCOPED_TRACE(oldFile ? "over an old file" : "first save, no folders yet");
        const Inputs oldInputs = oldFile ? OldInputs() : Inputs{};
        // One unhindered save: how many calls it makes, and that what it
        // reports as saved is on disk whatever happens next.
        int commitCalls = 0;
        {
            std::unique_ptr<ModelFs> fs = Prepared(path, oldFile);
            IniStore store(path, *fs);
            WriteInputs(store, SomeInputs());
            const int before = fs->calls;
            ASSERT_TRUE(store.Commit()) << store.LastError();
            commitCalls = fs->calls - before;
            EXPECT_EQ(ReadInputs(IniStore(path, *fs->AfterPowerLoss(ModelFs::Survivor::SyncedOnly))), SomeInputs())
                << "a save reported as done is not all on disk";
        }
        ASSERT_GT(commitCalls, 5);
        for (int stop = 0; stop < commitCalls; ++stop) {
            std::unique_ptr<ModelFs> fs = Prepared(path, oldFile);
            IniStore store(path, *fs);
            WriteInputs(store, SomeInputs());
            fs->stopAt = fs->calls + stop;
            EXPECT_THROW(store.Commit(), PowerLoss) << "call " << stop;
            for (const ModelFs::Survivor survivor : kSurvivors) {
                std::unique_ptr<ModelFs> after = fs->AfterPowerLoss(survivor);
                const Inputs found = ReadInputs(IniStore(path, *after));
                EXPECT_TRUE(found == oldInputs || found == SomeInputs())
                    << "power lost at call " << stop << " of " << commitCalls << ", " << Name(survivor)
                    << ": left " << found;
            }
        }
    }
}

// Kills this (child) process at the numbered call once `killAt` is set.
class KillingFs : public settings::FileSystem {
public:
    int calls = 0;
    std::optional<int> killAt;

    int Open(const char* p, int f, mode_t m) override { return Step(), FileSystem::Open(p, f, m); }
    ssize_t Read(int fd, void* b, size_t n) override { return Step(), FileSystem::Read(fd, b, n); }
    ssize_t Write(int fd, const void* d, size_t n) override { return Step(), FileSystem::Write(fd, d, n); }
    int Fsync(int fd) override { return Step(), FileSystem::Fsync(fd); }
    int Fchmod(int fd, mode_t m) override { return Step(), FileSystem::Fchmod(fd, m); }
    int Fstat(int fd, struct stat* s) override { return Step(), FileSystem::Fstat(fd, s); }
    int Close(int fd) override { return Step(), FileSystem::Close(fd); }
    int Stat(const char* p, struct stat* s) override { return Step(), FileSystem::Stat(p, s); }
    int Lstat(const char* p, struct stat* s) override { return Step(), FileSystem::Lstat(p, s); }
    ssize_t ReadLink(const char* p, char* b, size_t n) override { return Step(), FileSystem::ReadLink(p, b, n); }
    int Rename(const char* a, const char* b) override { return Step(), FileSystem::Rename(a, b); }
    int Link(const char* a, const char* b) override { return Step(), FileSystem::Link(a, b); }
    int Unlink(const char* p) override { return Step(), FileSystem::Unlink(p); }
    int Mkdir(const char* p, mode_t m) override { return Step(), FileSystem::Mkdir(p, m); }

private:
    void Step() {
        if (killAt && calls == *killAt) ::raise(SIGKILL);
        ++calls;
    }
};

// The exit status of a child that saves the new inputs over `path` and is
// killed at the commit's call `killAt` (128 + SIGKILL); 0 when the commit
// makes fewer calls and succeeds.
int SaveKilledAt(const std::string& path, int killAt) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        KillingFs fs;
        IniStore store(path, fs);
        WriteInputs(store, SomeInputs());
        fs.calls = 0;
        fs.killAt = killAt;
        ::_exit(store.Commit() ? 0 : 3);
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return -1;
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}

TEST(SettingsCrash, SaveKilledAtEveryCallLeavesOldOrNewInputsAndTheNextStartClearsUp) {
    TempDir dir;
    const std::string path = dir / "q.ini";
    int killed = 0;
    for (int killAt = 0;; ++killAt) {
        {
            IniStore reset(path);  // also clears what a killed save left
            WriteInputs(reset, OldInputs());
            ASSERT_TRUE(reset.Commit()) << reset.LastError();
        }
        const int status = SaveKilledAt(path, killAt);
        if (status == 0) break;  // the save made fewer calls: every one has been tried
        ASSERT_EQ(status, 128 + SIGKILL) << "call " << killAt;
        ++killed;
        const IniStore next(path);
        const Inputs found = ReadInputs(next);
        EXPECT_TRUE(found == OldInputs() || found == SomeInputs()) << "killed at call " << killAt << ": left " << found;
        EXPECT_EQ(ListDir(dir.path), std::set<std::string>{"q.ini"}) << "killed at call " << killAt;
    }
    EXPECT_GT(killed, 5);
    EXPECT_EQ(ReadInputs(IniStore(path)), SomeInputs());
}

}  // namespace

#include "settings/ini_store.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

#include "settings/config_path.h"
#include "settings/leading_integer.h"

namespace settings {
namespace {

// Every file a save makes beside the settings file is named
// "<name>.tmp-<kind>-<pid>-<counter>@<writer>", so that the next open can tell
// what an interrupted save of this program left behind from a save in progress
// and from other programs' files. Saves write only "new" files now; "old" ones,
// second names of the old file, are what earlier versions left and are still
// cleared.
constexpr std::string_view kTempMarker = ".tmp-";
constexpr int kMaxLinkHops = 40;
constexpr int kNameAttempts = 100;
constexpr std::size_t kMaxHostInTag = 64;

std::string DirName(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == path.npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseName(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == path.npos ? path : path.substr(slash + 1);
}

// Runs `cleanup` without letting it change errno, which still tells why a step failed.
template <typename Cleanup>
void KeepingErrno(Cleanup cleanup) {
    const int saved = errno;
    cleanup();
    errno = saved;
}

std::string Reason(std::string_view what, int err) {
    std::string text(what);
    if (!text.empty()) text += ": ";
    return text + std::strerror(err);
}

// The machine and the process-id namespace of this process. A process id in a
// temporary file's name is only checked where it means something: a copy on
// another machine sharing the folder, or in a container with ids of its own,
// may be saving right now.
const std::string& WriterTag() {
    static const std::string tag = [] {
        char host[256] = {};
        if (::gethostname(host, sizeof host - 1) != 0) host[0] = '\0';
        std::string text;
        for (const char* c = host; *c && text.size() < kMaxHostInTag; ++c)
            text += std::isalnum(static_cast<unsigned char>(*c)) || *c == '.' || *c == '-' ? *c : '_';
        char ns[64] = {};
        const ssize_t n = ::readlink("/proc/self/ns/pid", ns, sizeof ns - 1);  // "pid:[4026531836]"
        text += '+';
        for (ssize_t i = 0; i < n; ++i)
            if (std::isdigit(static_cast<unsigned char>(ns[i]))) text += ns[i];
        return text;
    }();
    return tag;
}

std::optional<unsigned long> Digits(std::string_view text) {
    if (text.empty() || text.size() > 18) return std::nullopt;
    unsigned long value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + unsigned(c - '0');
    }
    return value;
}

// True when `rest`, a name after "<name>.tmp-", is "<kind>-<pid>-<n>@<writer>"
// of a save on this machine whose process no longer runs.
bool IsAbandonedTemp(std::string_view rest) {
    const size_t at = rest.find('@');
    if (at == rest.npos || rest.substr(at + 1) != WriterTag()) return false;
    const std::string_view id = rest.substr(0, at);
    const size_t kindEnd = id.find('-');
    const size_t pidEnd = kindEnd == id.npos ? id.npos : id.find('-', kindEnd + 1);
    if (pidEnd == id.npos) return false;
    const std::string_view kind = id.substr(0, kindEnd);
    const std::optional<unsigned long> pid = Digits(id.substr(kindEnd + 1, pidEnd - kindEnd - 1));
    if ((kind != "new" && kind != "old") || !pid || !Digits(id.substr(pidEnd + 1))) return false;
    if (*pid == 0 || *pid > static_cast<unsigned long>(std::numeric_limits<pid_t>::max())) return false;
    // Only "no such process" proves it ended; EPERM means it runs under another user.
    return ::kill(static_cast<pid_t>(*pid), 0) != 0 && errno == ESRCH;
}

std::optional<std::string> ReadLinkText(FileSystem& fs, const std::string& path) {
    std::vector<char> buffer(256);
    for (;;) {
        const ssize_t n = fs.ReadLink(path.c_str(), buffer.data(), buffer.size());
        if (n < 0) return std::nullopt;
        if (size_t(n) < buffer.size()) return std::string(buffer.data(), size_t(n));
        buffer.resize(buffer.size() * 2);
    }
}

// Pushes the names of `path` onto `names` so that the first comes off the back first.
void PushNames(std::vector<std::string>& names, std::string_view path) {
    std::vector<std::string> forward;
    for (size_t start = 0; start <= path.size();) {
        const size_t slash = std::min(path.find('/', start), path.size());
        const std::string_view name = path.substr(start, slash - start);
        if (!name.empty() && name != ".") forward.emplace_back(name);
        start = slash + 1;
    }
    names.insert(names.end(), forward.rbegin(), forward.rend());
}

std::string Join(const std::string& dir, const std::string& name) {
    return dir == "/" ? "/" + name : dir + "/" + name;
}

// Only the user and root may decide where a save goes: anyone else who owns a
// folder or a link on the way could point it at any file the user can write.
bool OwnedByUserOrRoot(const struct stat& info) { return info.st_uid == ::geteuid() || info.st_uid == 0; }

// The file that `path` finally names, found one name at a time so that every
// folder and link on the way is seen; it need not exist yet, nor need its
// folders. The user's own links (and root's) are followed. Nothing, with `why`
// set, when a folder or link on the way belongs to anyone else, for a link
// loop, or when a step can't be read.
std::optional<std::string> SafeTarget(FileSystem& fs, const std::string& path, std::string& why) {
    std::vector<std::string> names;
    PushNames(names, path);
    std::string at = path.starts_with('/') ? "/" : ".";
    for (int hops = 0; !names.empty();) {
        const std::string name = std::move(names.back());
        names.pop_back();
        if (name == "..") {
            at = DirName(at);  // `at` holds no links, so this is its real parent
            continue;
        }
        const std::string next = Join(at, name);
        struct stat info {};
        if (fs.Lstat(next.c_str(), &info) != 0 && errno != ENOENT && errno != ENOTDIR) {
            why = Reason("", errno);
            return std::nullopt;
        }
        if (info.st_mode == 0 || (!names.empty() && !S_ISDIR(info.st_mode) && !S_ISLNK(info.st_mode))) {
            // Missing from here on, or a file where a folder should be: the save
            // tries to create the folders, and says why when it can't.
            std::string rest = next;
            for (; !names.empty(); names.pop_back()) {
                if (names.back() == "..") {
                    why = Reason("", ENOENT);
                    return std::nullopt;
                }
                rest = Join(rest, names.back());
            }
            return rest;
        }
        if (S_ISLNK(info.st_mode)) {
            if (!OwnedByUserOrRoot(info)) {
                why = "the link " + next + " belongs to another user, so nothing was written through it";
                return std::nullopt;
            }
            const std::optional<std::string> link = ReadLinkText(fs, next);
            if (!link || ++hops > kMaxLinkHops) {
                why = Reason("", link ? ELOOP : errno);
                return std::nullopt;
            }
            PushNames(names, *link);
            if (link->starts_with('/')) at = "/";
            continue;
        }
        if (names.empty()) return next;  // the file itself, or whatever stands in its place
        if (!OwnedByUserOrRoot(info)) {
            why = "the folder " + next + " belongs to another user, so nothing was written in it";
            return std::nullopt;
        }
        at = next;
    }
    return at;
}

// Makes a folder's new entry durable: after a power loss a created folder (and
// the file saved in it) could be gone although the save reported success.
bool SyncFolder(FileSystem& fs, const std::string& dir) {
    const int fd = fs.Open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (fd < 0) return false;
    const bool synced = fs.Fsync(fd) == 0;
    KeepingErrno([&] { fs.Close(fd); });
    return synced;
}

// Creates the missing folders of `dir` with mode 0700, each synced in its
// parent. A folder that is there, or that appears meanwhile, is used only when
// it belongs to the user or root.
bool MakeDirs(FileSystem& fs, const std::string& dir, std::string& why) {
    auto usable = [&](const struct stat& info) {
        if (!S_ISDIR(info.st_mode)) {
            why = Reason("cannot create its folder", ENOTDIR);
            return false;
        }
        if (OwnedByUserOrRoot(info)) return true;
        why = "the folder " + dir + " belongs to another user, so nothing was written in it";
        return false;
    };
    struct stat info {};
    if (fs.Lstat(dir.c_str(), &info) == 0) return usable(info);
    const std::string parent = DirName(dir);
    if (errno != ENOENT || parent == dir) {
        why = Reason("cannot create its folder", errno);
        return false;
    }
    if (!MakeDirs(fs, parent, why)) return false;
    if (fs.Mkdir(dir.c_str(), 0700) != 0) {
        if (errno == EEXIST && fs.Lstat(dir.c_str(), &info) == 0) return usable(info);
        why = Reason("cannot create its folder", errno);
        return false;
    }
    if (!SyncFolder(fs, parent)) {
        why = Reason("cannot sync the folder it created in " + parent, errno);
        return false;
    }
    return true;
}

// Removes what saves of this program that ended before finishing left beside
// `target`: only regular files of this user with the name of such a save.
void RemoveAbandonedTemps(FileSystem& fs, const std::string& target) {
    const std::string prefix = BaseName(target) + std::string(kTempMarker);
    const std::string dir = DirName(target);
    const auto names = fs.ListDir(dir.c_str());
    if (!names) return;
    for (const std::string& name : *names) {
        if (!name.starts_with(prefix) || !IsAbandonedTemp(std::string_view(name).substr(prefix.size()))) continue;
        const std::string path = dir + "/" + name;
        struct stat info {};
        if (fs.Lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid())
            fs.Unlink(path.c_str());
    }
}

std::string TempName(const std::string& target, std::string_view kind) {
    static std::atomic<unsigned> counter{0};
    return target + std::string(kTempMarker) + std::string(kind) + "-" + std::to_string(::getpid()) + "-" +
           std::to_string(counter++) + "@" + WriterTag();
}

// A fresh name beside `target` that `make` creates; empty when every attempt fails.
template <typename Make>
std::string CreateUnique(const std::string& target, std::string_view kind, Make make) {
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        std::string name = TempName(target, kind);
        if (make(name)) return name;
        if (errno != EEXIST) break;
    }
    return {};
}

bool WriteAll(FileSystem& fs, int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = fs.Write(fd, data.data(), data.size());
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) errno = EIO;
        if (n <= 0) return false;
        data.remove_prefix(size_t(n));
    }
    return true;
}

// Reads the whole file, or nothing when it fails or passes the size limit.
std::optional<std::string> ReadAtMost(FileSystem& fs, int fd, size_t limit) {
    std::string text;
    char chunk[65536];
    for (;;) {
        const ssize_t n = fs.Read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        if (n == 0) return text;
        text.append(chunk, size_t(n));
        if (text.size() > limit) return std::nullopt;
    }
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Keeps the old file, which could not be read, under a second name:
// "<file>.bak", or "<file>.bak.1", ".bak.2"… when a backup is there already,
// since that one may hold the only good copy. The settings file itself stays
// in place until the rename of the new one.
bool KeepBackup(FileSystem& fs, const std::string& target, const struct stat& old) {
    for (int n = 0; n < kNameAttempts; ++n) {
        const std::string name = target + ".bak" + (n == 0 ? std::string() : "." + std::to_string(n));
        if (fs.Link(target.c_str(), name.c_str()) == 0) return true;
        if (errno != EEXIST) return false;
        struct stat there {};
        if (fs.Lstat(name.c_str(), &there) == 0 && SameFile(there, old)) return true;  // kept before
    }
    errno = EEXIST;
    return false;
}

// The new file's mode. It may read and write for its owner, who must be able
// to read it at the next start and replace it at the next save, but it never
// gives others more than the old file did, nor execute or set-id bits, which a
// settings file has no use for. Group bits only mean the same people when the
// new file has the old file's group.
mode_t NewMode(const struct stat* old, gid_t newGroup) {
    if (!old) return S_IRUSR | S_IWUSR;
    mode_t mode = (old->st_mode & 0666) | S_IRUSR | S_IWUSR;
    if (newGroup != old->st_gid) mode &= ~mode_t(S_IRWXG);
    return mode;
}

// Writes `text` into a new temporary file beside `target`; its name, or empty.
std::string WriteTemp(FileSystem& fs, const std::string& target, std::string_view text, const struct stat* old) {
    int fd = -1;
    const std::string temp = CreateUnique(target, "new", [&](const std::string& name) {
        fd = fs.Open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        return fd >= 0;
    });
    if (temp.empty()) return {};
    struct stat made {};
    bool ok = fs.Fstat(fd, &made) == 0 && fs.Fchmod(fd, NewMode(old, made.st_gid)) == 0 &&
              WriteAll(fs, fd, text) && fs.Fsync(fd) == 0;
    if (ok)
        ok = fs.Close(fd) == 0;
    else
        KeepingErrno([&] { fs.Close(fd); });
    if (ok) return temp;
    KeepingErrno([&] { fs.Unlink(temp.c_str()); });
    return {};
}

// The atomic replacement: temporary file, rename, folder sync. Until the
// rename a failure leaves the old file as it was. After it the new file stays
// whatever happens: another copy of the program may already have saved over
// it, and putting the old file back would undo that save. `inPlace` says
// whether the rename happened; on failure `why` says which step failed and how.
bool ReplaceFile(FileSystem& fs, const std::string& target, std::string_view text, const struct stat* old,
                 std::string& why, bool& inPlace) {
    inPlace = false;
    const std::string temp = WriteTemp(fs, target, text, old);
    if (temp.empty()) {
        why = Reason("cannot write a temporary file beside it", errno);
        return false;
    }
    const int dirFd = fs.Open(DirName(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (dirFd < 0) {
        why = Reason("cannot open its folder", errno);
        KeepingErrno([&] { fs.Unlink(temp.c_str()); });
        return false;
    }
    if (fs.Rename(temp.c_str(), target.c_str()) != 0) {
        why = Reason("cannot rename the temporary file over it", errno);
        KeepingErrno([&] {
            fs.Unlink(temp.c_str());
            fs.Close(dirFd);
        });
        return false;
    }
    inPlace = true;
    const bool synced = fs.Fsync(dirFd) == 0;
    if (!synced) why = Reason("the new file is in place, but its folder could not be synced, so a power loss may undo the save", errno);
    fs.Close(dirFd);
    return synced;
}

const char* NotAFile(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder stands in its place";
    if (S_ISFIFO(mode)) return "it is a FIFO, not a regular file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "it is a device, not a regular file";
    if (S_ISSOCK(mode)) return "it is a socket, not a regular file";
    return "it is not a regular file";
}

}  // namespace

IniStore::IniStore(std::string path, FileSystem& fs) : m_fs(&fs), m_path(std::move(path)) {
    if (!m_path.empty()) Load();
}

IniStore IniStore::Open(std::string_view registryKey, std::string_view appName, FileSystem& fs) {
    const std::optional<std::string> dir = UserConfigDir();
    const std::optional<std::string> path = dir ? SettingsFilePath(*dir, registryKey, appName) : std::nullopt;
    if (path) return IniStore(*path, fs);
    IniStore memoryOnly;
    memoryOnly.m_memoryOnlyReason = dir ? "the application's name can't name a file"
                                        : "no config folder: XDG_CONFIG_HOME and HOME are not absolute paths "
                                          "and the user has no home folder";
    return memoryOnly;
}

void IniStore::Load() {
    std::string why;
    const std::optional<std::string> target = SafeTarget(*m_fs, m_path, why);
    if (!target) {
        // A link loop, or a way through another user's folder or link: nothing
        // is read or removed there, and a save fails the same way.
        m_unreadFile = true;
        return;
    }
    RemoveAbandonedTemps(*m_fs, *target);

    // Non-blocking, so that a FIFO in the file's place can't hang the program;
    // a link that appeared since the walk is not followed.
    const int fd = m_fs->Open(target->c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW, 0);
    if (fd < 0) {
        m_unreadFile = errno != ENOENT && errno != ENOTDIR;
        return;
    }
    struct stat info {};
    if (m_fs->Fstat(fd, &info) != 0) {
        m_unreadFile = true;
    } else if (S_ISREG(info.st_mode)) {
        const std::optional<std::string> text = ReadAtMost(*m_fs, fd, kMaxFileSize);
        if (text)
            m_doc = IniDocument::Parse(*text);
        else
            m_unreadFile = true;
    }
    m_fs->Close(fd);
}

std::uint32_t IniStore::GetInt(std::string_view section, std::string_view entry, std::uint32_t def) const {
    const std::optional<std::string_view> value = m_doc.Find(section, entry);
    return value ? ParseLeadingInteger(*value).value_or(def) : def;
}

std::string IniStore::GetString(std::string_view section, std::string_view entry, std::string_view def) const {
    return GetString(section, entry).value_or(std::string(def));
}

std::optional<std::string> IniStore::GetString(std::string_view section, std::string_view entry) const {
    const std::optional<std::string_view> value = m_doc.Find(section, entry);
    return value ? std::optional<std::string>(*value) : std::nullopt;
}

bool IniStore::WriteInt(std::string_view section, std::string_view entry, std::uint32_t value) {
    return WriteString(section, entry, std::to_string(value));
}

bool IniStore::WriteString(std::string_view section, std::string_view entry, std::string_view text) {
    const bool ok = m_doc.Set(section, entry, text);
    m_dirty = m_dirty || ok;
    return ok;
}

bool IniStore::Commit() {
    if (m_path.empty()) return Fail(m_memoryOnlyReason);
    m_lastError.clear();
    m_newFileInPlace = false;
    if (!m_dirty) return true;
    std::string why;
    const std::optional<std::string> target = SafeTarget(*m_fs, m_path, why);
    if (!target) return Fail(why);
    if (!MakeDirs(*m_fs, DirName(*target), why)) return Fail(why);

    struct stat old {};
    const bool oldExists = m_fs->Lstat(target->c_str(), &old) == 0;
    if (!oldExists && errno != ENOENT) return Fail(Reason("", errno));
    if (oldExists && !S_ISREG(old.st_mode)) return Fail(NotAFile(old.st_mode));  // leave it be
    if (oldExists && old.st_uid != ::geteuid()) return Fail("it belongs to another user, so it was left alone");
    if (oldExists && m_unreadFile && !KeepBackup(*m_fs, *target, old))
        return Fail(Reason("cannot keep the unreadable old file as a backup", errno));

    const bool replaced = ReplaceFile(*m_fs, *target, m_doc.Serialize(), oldExists ? &old : nullptr, why,
                                      m_newFileInPlace);
    // Once in place the new file holds this image; saving it again would only
    // write over whatever another copy has saved since.
    if (m_newFileInPlace) {
        m_dirty = false;
        m_unreadFile = false;
    }
    if (!replaced) return Fail(why);
    m_unreadFile = false;
    return true;
}

bool IniStore::Fail(std::string reason) {
    m_lastError = std::move(reason);
    return false;
}

}  // namespace settings

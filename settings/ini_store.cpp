#include "settings/ini_store.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <optional>
#include <vector>

#include "settings/config_path.h"
#include "settings/conversions.h"

namespace settings {
namespace {

// Every file a save makes beside the settings file starts with "<name>.tmp-", so
// the next open can find what an interrupted save left behind.
constexpr std::string_view kTempMarker = ".tmp-";
constexpr int kMaxLinkHops = 40;
constexpr int kNameAttempts = 100;

std::string DirName(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == path.npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseName(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == path.npos ? path : path.substr(slash + 1);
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

// The file that `path` finally names after following symbolic links; it need
// not exist yet. Nothing for a link loop or an unreadable link.
std::optional<std::string> FinalTarget(FileSystem& fs, std::string path) {
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        const std::optional<std::string> link = ReadLinkText(fs, path);
        if (!link) {
            if (errno == EINVAL || errno == ENOENT) return path;  // not a link, or nothing there
            return std::nullopt;
        }
        path = link->starts_with('/') ? *link : DirName(path) + "/" + *link;
    }
    errno = ELOOP;
    return std::nullopt;
}

bool MakeDirs(FileSystem& fs, const std::string& dir) {
    if (fs.Mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST) return true;
    if (errno != ENOENT) return false;
    const std::string parent = DirName(dir);
    if (parent == dir || !MakeDirs(fs, parent)) return false;
    return fs.Mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST;
}

void RemoveStaleTemps(FileSystem& fs, const std::string& target) {
    const std::string prefix = BaseName(target) + std::string(kTempMarker);
    const std::string dir = DirName(target);
    const auto names = fs.ListDir(dir.c_str());
    if (!names) return;
    for (const std::string& name : *names)
        if (name.starts_with(prefix)) fs.Unlink((dir + "/" + name).c_str());
}

std::string TempName(const std::string& target, std::string_view kind) {
    static std::atomic<unsigned> counter{0};
    return target + std::string(kTempMarker) + std::string(kind) + "-" + std::to_string(::getpid()) + "-" +
           std::to_string(counter++);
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

// A second, temporary name for the file at `target`; empty when it can't be made.
std::string LinkBeside(FileSystem& fs, const std::string& target, std::string_view kind) {
    return CreateUnique(target, kind,
                        [&](const std::string& name) { return fs.Link(target.c_str(), name.c_str()) == 0; });
}

// Gives the old file a second name, "<file>.bak", replacing an older .bak; the
// settings file itself stays in place until the rename of the new one.
bool KeepBackup(FileSystem& fs, const std::string& target) {
    const std::string link = LinkBeside(fs, target, "bak");
    if (link.empty()) return false;
    if (fs.Rename(link.c_str(), (target + ".bak").c_str()) == 0) return true;
    fs.Unlink(link.c_str());
    return false;
}

// Writes `text` into a new temporary file beside `target`; its name, or empty.
std::string WriteTemp(FileSystem& fs, const std::string& target, std::string_view text,
                      std::optional<mode_t> mode) {
    int fd = -1;
    const std::string temp = CreateUnique(target, "new", [&](const std::string& name) {
        fd = fs.Open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        return fd >= 0;
    });
    if (temp.empty()) return {};
    bool ok = (!mode || fs.Fchmod(fd, *mode) == 0) && WriteAll(fs, fd, text) && fs.Fsync(fd) == 0;
    ok = fs.Close(fd) == 0 && ok;
    if (ok) return temp;
    fs.Unlink(temp.c_str());
    return {};
}

// The atomic replacement: temporary file, rename, folder sync. If the folder
// can't be synced, the rename is undone through a second name the old file got
// beforehand, so a failed save leaves the old file in place (on file systems
// without hard links that one failure leaves the new file instead).
bool ReplaceFile(FileSystem& fs, const std::string& target, std::string_view text, const struct stat* old) {
    const std::optional<mode_t> mode = old ? std::optional<mode_t>(old->st_mode & 07777) : std::nullopt;
    const std::string temp = WriteTemp(fs, target, text, mode);
    if (temp.empty()) return false;

    const int dirFd = fs.Open(DirName(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (dirFd < 0) {
        fs.Unlink(temp.c_str());
        return false;
    }
    const std::string keep = old ? LinkBeside(fs, target, "old") : std::string();
    bool ok = fs.Rename(temp.c_str(), target.c_str()) == 0;
    if (!ok) {
        fs.Unlink(temp.c_str());
    } else if (fs.Fsync(dirFd) != 0) {
        ok = false;
        if (!keep.empty())
            fs.Rename(keep.c_str(), target.c_str());
        else if (!old)
            fs.Unlink(target.c_str());
        fs.Fsync(dirFd);
    }
    fs.Close(dirFd);
    if (!keep.empty()) fs.Unlink(keep.c_str());  // already gone when it was put back
    return ok;
}

}  // namespace

IniStore::IniStore(std::string path, FileSystem& fs) : m_fs(&fs), m_path(std::move(path)) {
    if (!m_path.empty()) Load();
}

IniStore IniStore::Open(std::string_view registryKey, std::string_view appName, FileSystem& fs) {
    const std::optional<std::string> dir = UserConfigDir();
    const std::optional<std::string> path = dir ? SettingsFilePath(*dir, registryKey, appName) : std::nullopt;
    return path ? IniStore(*path, fs) : IniStore();
}

void IniStore::Load() {
    const std::optional<std::string> target = FinalTarget(*m_fs, m_path);
    if (!target) return;  // a link loop: nothing to read, and a save fails the same way
    RemoveStaleTemps(*m_fs, *target);

    // Non-blocking, so that a FIFO in the file's place can't hang the program.
    const int fd = m_fs->Open(target->c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0);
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
    if (m_path.empty()) return false;
    if (!m_dirty) return true;
    const std::optional<std::string> target = FinalTarget(*m_fs, m_path);
    if (!target || !MakeDirs(*m_fs, DirName(*target))) return false;

    struct stat old {};
    const bool oldExists = m_fs->Stat(target->c_str(), &old) == 0;
    if (!oldExists && errno != ENOENT) return false;
    if (oldExists && !S_ISREG(old.st_mode)) return false;  // a folder or device: leave it be
    if (oldExists && m_unreadFile && !KeepBackup(*m_fs, *target)) return false;

    if (!ReplaceFile(*m_fs, *target, m_doc.Serialize(), oldExists ? &old : nullptr)) return false;
    m_dirty = false;
    m_unreadFile = false;
    return true;
}

}  // namespace settings

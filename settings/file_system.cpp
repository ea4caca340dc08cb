/*
 * Passes each call straight on to the POSIX function it is named after, adding no retries, not
 * even after EINTR, and no checks, so callers handle short reads and writes themselves. ListDir
 * alone does more: it runs a whole opendir, readdir and closedir sequence and collects the names.
 */
#include "settings/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstring>

namespace settings {

// Built on first use, which the language makes thread-safe, and shared by all callers; it has no
// data members, so sharing carries no state between them.
FileSystem& FileSystem::Posix() {
    static FileSystem posix;
    return posix;
}

int FileSystem::Open(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }
ssize_t FileSystem::Read(int fd, void* buffer, size_t size) { return ::read(fd, buffer, size); }
ssize_t FileSystem::Write(int fd, const void* data, size_t size) { return ::write(fd, data, size); }
int FileSystem::Fsync(int fd) { return ::fsync(fd); }
int FileSystem::Fchmod(int fd, mode_t mode) { return ::fchmod(fd, mode); }
int FileSystem::Fstat(int fd, struct stat* info) { return ::fstat(fd, info); }
int FileSystem::Close(int fd) { return ::close(fd); }
int FileSystem::Stat(const char* path, struct stat* info) { return ::stat(path, info); }
int FileSystem::Lstat(const char* path, struct stat* info) { return ::lstat(path, info); }
ssize_t FileSystem::ReadLink(const char* path, char* buffer, size_t size) {
    return ::readlink(path, buffer, size);
}
int FileSystem::Rename(const char* from, const char* to) { return ::rename(from, to); }
int FileSystem::Link(const char* existing, const char* name) { return ::link(existing, name); }
int FileSystem::Unlink(const char* path) { return ::unlink(path); }
int FileSystem::Mkdir(const char* path, mode_t mode) { return ::mkdir(path, mode); }

std::optional<std::vector<std::string>> FileSystem::ListDir(const char* path) {
    DIR* dir = ::opendir(path);
    if (!dir) return std::nullopt;
    std::vector<std::string> names;
    // The name is copied at once because the next readdir may overwrite the entry.
    while (const dirent* entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.emplace_back(entry->d_name);
    }
    ::closedir(dir);
    return names;
}

}  // namespace settings

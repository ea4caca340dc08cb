// The file-system calls the settings store makes, behind one seam so that tests
// can make any single call fail. The default implementation is plain POSIX; each
// call returns what its POSIX namesake returns and leaves errno set on failure.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace settings {

class FileSystem {
public:
    virtual ~FileSystem() = default;

    // The process-wide POSIX implementation.
    static FileSystem& Posix();

    virtual int Open(const char* path, int flags, mode_t mode);
    virtual ssize_t Read(int fd, void* buffer, size_t size);
    virtual ssize_t Write(int fd, const void* data, size_t size);
    virtual int Fsync(int fd);
    virtual int Fchmod(int fd, mode_t mode);
    virtual int Fstat(int fd, struct stat* info);
    virtual int Close(int fd);
    virtual int Stat(const char* path, struct stat* info);
    virtual int Lstat(const char* path, struct stat* info);
    virtual ssize_t ReadLink(const char* path, char* buffer, size_t size);
    virtual int Rename(const char* from, const char* to);
    virtual int Link(const char* existing, const char* name);
    virtual int Unlink(const char* path);
    virtual int Mkdir(const char* path, mode_t mode);
    // The names in a folder, without "." and "..", or nothing when it can't be listed.
    virtual std::optional<std::vector<std::string>> ListDir(const char* path);
};

}  // namespace settings

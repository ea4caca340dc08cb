/*
 * Looks for a loadable module by file name, first in the running program's folder and then in an
 * absolute install folder, and hands dlopen the link-resolved path of a candidate that passed the
 * owner and permission checks. The folder is checked before the file, and the reason for a refusal
 * travels back through `why`. A candidate that is refused or fails to load doesn't end the search.
 */
#include "platform/modules/trusted_module.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace modules {
namespace {

std::string ProgramFolder() {
    char path[4096];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return {};
    // readlink writes no terminating zero, so the string is built from the returned length.
    const std::string p(path, static_cast<std::size_t>(n));
    return p.substr(0, p.rfind('/'));
}

// Only this user or root may have put it there, and no one else may change it.
bool Trusted(const std::string& path, const struct stat& st, std::string* why) {
    if (st.st_uid != ::geteuid() && st.st_uid != 0) {
        *why = path + " belongs to another user";
        return false;
    }
    if (st.st_mode & (S_IWGRP | S_IWOTH)) {
        *why = path + " can be written by other users";
        return false;
    }
    return true;
}

bool Trusted(const std::string& path, std::string* why) {
    struct stat st{};
    if (::stat(path.c_str(), &st) != 0) {
        *why = path + ": " + std::strerror(errno);
        return false;
    }
    return Trusted(path, st, why);
}

}  // namespace

std::string TrustedModule(const std::string& candidate, std::string* why) {
    char* real = ::realpath(candidate.c_str(), nullptr);
    if (!real) return {};  // not there
    const std::string path = real;
    std::free(real);
    // For a file directly under the root, as in "/m.so", rfind gives 0; the minimum of 1 keeps "/"
    // as the folder instead of an empty string.
    const std::string folder = path.substr(0, std::max<std::size_t>(path.rfind('/'), 1));
    if (!Trusted(folder, why)) return {};
    struct stat st{};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        *why = path + " is not a regular file";
        return {};
    }
    return Trusted(path, st, why) ? path : std::string();
}

void* OpenTrustedModule(const std::string& fileName, const std::string& installFolder, std::string* error) {
    const std::string beside = ProgramFolder();
    std::string why;
    for (const std::string& candidate :
         {beside.empty() ? std::string() : beside + "/" + fileName,
          installFolder.starts_with('/') ? installFolder + "/" + fileName : std::string()}) {
        if (candidate.empty()) continue;
        const std::string path = TrustedModule(candidate, &why);
        if (path.empty()) continue;
        if (void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) return module;
        if (const char* e = ::dlerror()) *error = e;
    }
    // A dlopen message outranks `why`. Text already in `*error` on entry is kept too, so callers
    // pass it empty.
    if (error->empty()) *error = why.empty() ? fileName + " not found" : why;
    return nullptr;
}

}  // namespace modules

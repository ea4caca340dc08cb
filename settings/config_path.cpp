/*
 * Works out where the settings file lives, in two steps. UserConfigDir feeds the environment and a
 * password-database lookup into ConfigDirFrom, which takes the first absolute candidate;
 * SettingsFilePath then hangs the key's parts and the file name below a folder. Neither step
 * creates or checks a folder, and a path that can't be formed comes back as nullopt.
 */
#include "settings/config_path.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace settings {
namespace {

bool IsAbsolute(const char* path) { return path && path[0] == '/'; }

// Stops at one character so that "/" stays the root instead of turning into an empty path;
// "/home/a//" becomes "/home/a".
std::string WithoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

std::optional<std::string> PasswdHome() {
    // sysconf gives -1 when the system names no size, and the fixed size is used then.
    long hint = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(hint > 0 ? size_t(hint) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    // A user without an entry is no error to getpwuid_r: it returns 0 and leaves `found` null.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found ||
        !found->pw_dir)
        return std::nullopt;
    return std::string(found->pw_dir);
}

bool SafePart(std::string_view part) {
    return !part.empty() && part != "." && part != ".." && part.find('/') == part.npos &&
           part.find('\0') == part.npos;
}

}  // namespace

std::optional<std::string> ConfigDirFrom(const char* xdgConfigHome, const char* home,
                                         const std::function<std::optional<std::string>()>& passwdHome) {
    if (IsAbsolute(xdgConfigHome)) return WithoutTrailingSlashes(xdgConfigHome);
    if (IsAbsolute(home)) return WithoutTrailingSlashes(home) + "/.config";
    if (passwdHome) {
        const std::optional<std::string> dir = passwdHome();
        if (dir && IsAbsolute(dir->c_str())) return WithoutTrailingSlashes(*dir) + "/.config";
    }
    return std::nullopt;
}

std::optional<std::string> UserConfigDir() {
    return ConfigDirFrom(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"), PasswdHome);
}

std::optional<std::string> SettingsFilePath(std::string_view configDir, std::string_view registryKey,
                                            std::string_view appName) {
    if (!SafePart(appName)) return std::nullopt;
    // Each part brings its own slash, so the root has to start out empty: "/" with key "A\B" and
    // name "C" gives "/A/B/C.ini".
    std::string path(configDir == "/" ? "" : configDir);
    while (!registryKey.empty()) {
        const size_t cut = registryKey.find('\\');
        const std::string_view part = registryKey.substr(0, cut);
        // The last part has no backslash after it; npos + 1 would wrap to 0, remove nothing and
        // keep the loop running forever.
        registryKey.remove_prefix(cut == registryKey.npos ? registryKey.size() : cut + 1);
        if (part.empty()) continue;
        if (!SafePart(part)) return std::nullopt;
        path.append("/").append(part);
    }
    return path.append("/").append(appName).append(".ini");
}

}  // namespace settings

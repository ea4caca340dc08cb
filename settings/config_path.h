// Where an application's settings file lives:
// <config>/<registry key, one folder per "\"-separated part>/<application name>.ini
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace settings {

// <config>: $XDG_CONFIG_HOME when it is an absolute path, else $HOME/.config when
// HOME is absolute, else the password database's home folder + "/.config" when
// that is absolute (asked only when needed); nothing otherwise. Null means unset.
std::optional<std::string> ConfigDirFrom(const char* xdgConfigHome, const char* home,
                                         const std::function<std::optional<std::string>()>& passwdHome);

// The same from this process's environment and the current user's password entry.
std::optional<std::string> UserConfigDir();

// Nothing when the key or the name would leave the config folder or name no
// file: an empty application name, a part "." or "..", or a "/" or NUL in them.
// Empty parts of the key ("a\\\\b", a trailing "\\") are skipped.
std::optional<std::string> SettingsFilePath(std::string_view configDir, std::string_view registryKey,
                                            std::string_view appName);

}  // namespace settings

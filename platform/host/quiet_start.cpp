#include "platform/host/quiet_start.h"

#include <cstdlib>

namespace host {

QuietStart::QuietStart() {
    // Replaced whatever it says: SDL itself turns "@im=ibus" and "@im=fcitx"
    // into the local input method, Compose table included.
    Set("XMODIFIERS", kNoInputMethod);
    // SDL switches to the environment's locale while it opens the input
    // method, and Xlib loads that locale's tables for it. The program itself
    // runs in the C locale throughout (SDL switches back), whose tables Xlib
    // loads anyway; with no input method to open, nothing else needs them.
    Set("LC_ALL", "C");
}

QuietStart::~QuietStart() {
    for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
        if (it->value) setenv(it->name.c_str(), it->value->c_str(), 1);
        else unsetenv(it->name.c_str());
    }
}

void QuietStart::Set(const char* name, const char* value) {
    const char* old = std::getenv(name);
    m_saved.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
    setenv(name, value, 1);
}

}  // namespace host

// The environment SDL starts in. SDL's X11 start-up opens an X input method
// this program has no use for: the local one reads the locale's whole
// Compose table, the largest single cost of the first frame. Every field
// takes digits, and SDL turns key presses into text by itself when no input
// method is open. (The session bus SDL asks for is kept from autolaunching
// by session_bus.h.)
//
// A QuietStart lives across SDL_Init and the rest of the host's set-up and
// puts every variable back as it found it, so nothing started later sees a
// difference. Single-threaded start-up only: it changes the process
// environment.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/types/no_copy.h"

namespace host {

class QuietStart : NoCopy {
public:
    QuietStart();
    ~QuietStart();

    // An X input-method name that no server answers to, so XOpenIM opens
    // nothing and loads no Compose table ("none" would mean the local one).
    static constexpr const char* kNoInputMethod = "@im=quorvane-none";

private:
    void Set(const char* name, const char* value);

    struct Saved {
        std::string name;
        std::optional<std::string> value;
    };
    std::vector<Saved> m_saved;
};

}  // namespace host

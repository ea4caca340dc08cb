// The environment SDL starts in. SDL's X11 start-up opens two things this
// program has no use for: an X input method (the local one reads the
// locale's whole Compose table, the largest single cost of the first frame)
// and the D-Bus session bus (for its screensaver and input-method support;
// where no bus address is set, libdbus autolaunches a bus daemon that
// outlives the program). Every field takes digits, and SDL turns key presses
// into text by itself when no input method is open.
//
// A QuietStart lives across SDL_Init and the rest of the host's set-up and
// puts every variable back as it found it, so nothing started later (say,
// an accessibility bridge that looks for a session bus) sees a difference.
// Single-threaded start-up only: it changes the process environment.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace host {

class QuietStart {
public:
    QuietStart();
    ~QuietStart();
    QuietStart(const QuietStart&) = delete;
    QuietStart& operator=(const QuietStart&) = delete;

    // An X input-method name that no server answers to, so XOpenIM opens
    // nothing and loads no Compose table ("none" would mean the local one).
    static constexpr const char* kNoInputMethod = "@im=quorvane-none";
    // The address libdbus refuses without trying anything: no autolaunch.
    static constexpr const char* kNoSessionBus = "disabled:";

private:
    void Set(const char* name, const char* value);

    struct Saved {
        std::string name;
        std::optional<std::string> value;
    };
    std::vector<Saved> m_saved;
};

}  // namespace host

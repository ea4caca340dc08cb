// Where no session bus address is set, a run of the program starts no bus.
// With dbus-x11 installed, libdbus would autolaunch one through dbus-launch,
// and that daemon outlives the program. Processes started that way inherit
// the environment of whoever asked for the bus, so a mark in the program's
// environment tells them apart from every other dbus-daemon on the machine.
#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <exception>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/x_session.h"

namespace {

using namespace std::chrono_literals;
using namespace e2e;

constexpr const char* kMark = "QUORVANE_BUS_TEST";

// A process may end between the listing of /proc and the read, and the
// stream then throws: such a process is simply no longer there.
std::string ReadFile(const std::string& path) {
    try {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    } catch (const std::exception&) {
        return {};
    }
}

// The dbus-launch and dbus-daemon processes whose environment holds the mark.
std::vector<pid_t> MarkedBusProcesses(const std::string& mark) {
    std::vector<pid_t> found;
    const std::string entry = std::string(kMark) + "=" + mark;
    DIR* proc = opendir("/proc");
    if (!proc) return found;
    while (dirent* d = readdir(proc)) {
        const pid_t pid = std::atoi(d->d_name);
        if (pid <= 0) continue;
        const std::string base = "/proc/" + std::to_string(pid);
        std::string comm = ReadFile(base + "/comm");
        while (!comm.empty() && comm.back() == '\n') comm.pop_back();
        if (comm != "dbus-daemon" && comm != "dbus-launch") continue;
        std::istringstream vars(ReadFile(base + "/environ"));
        for (std::string var; std::getline(vars, var, '\0');)
            if (var == entry) found.push_back(pid);
    }
    closedir(proc);
    return found;
}

void End(const std::vector<pid_t>& pids) {
    for (pid_t pid : pids) ::kill(pid, SIGTERM);
}

std::string UniqueMark(const char* what) {
    return std::string(what) + "-" + std::to_string(::getpid()) + "-" +
           std::to_string(std::chrono::steady_clock::now().time_since_epoch().count());
}

TEST(SessionBus, ARunWithNoBusAddressLeavesNoBusBehind) {
    for (const char* tool : {"Xvfb", "xdotool", "dbus-launch", "dbus-send"})
        if (!Have(tool)) GTEST_SKIP() << tool << " is not installed";

    // 1. The fence: on this machine a plain D-Bus client does autolaunch a
    // bus under the same conditions, and the mark finds it. On a display of
    // its own, so the program cannot simply reuse that bus.
    {
        XServer x;
        ASSERT_FALSE(x.Display().empty()) << "Xvfb did not start";
        const std::string mark = UniqueMark("control");
        Shell("env -u DBUS_SESSION_BUS_ADDRESS DISPLAY=" + x.Display() + " " + kMark + "=" + mark +
              " timeout 10 dbus-send --session --type=method_call --print-reply --dest=org.freedesktop.DBus"
              " /org/freedesktop/DBus org.freedesktop.DBus.GetId >/dev/null 2>&1");
        const std::vector<pid_t> control = MarkedBusProcesses(mark);
        End(control);
        if (control.empty()) GTEST_SKIP() << "no session bus is autolaunched on this machine (no machine id?)";
    }

    // 2. The program: shown, left running a while, closed with Escape.
    XServer x;
    ASSERT_FALSE(x.Display().empty()) << "Xvfb did not start";
    char pattern[] = "/tmp/quorvane-bus-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::string home = pattern;
    const std::string mark = UniqueMark("program");
    {
        Child program({"env", "-u", "DBUS_SESSION_BUS_ADDRESS", QUORVANE_PROGRAM},
                      {{"DISPLAY", x.Display()},
                       {"HOME", home},
                       {"XDG_CONFIG_HOME", home + "/config"},
                       {kMark, mark},
                       {"LSAN_OPTIONS", "suppressions=" QUORVANE_LSAN_SUPPRESSIONS}});
        ASSERT_TRUE(program.Started());
        const std::string display = "DISPLAY=" + x.Display() + " ";
        std::istringstream ids(Shell(display + "timeout 20 xdotool search --sync --onlyvisible --name '^Quorvane V'"));
        std::string window;
        ids >> window;
        ASSERT_FALSE(window.empty()) << "the program showed no window";
        Pause(1500ms);  // well past the first frame, when anything started late has started
        const std::vector<pid_t> running = MarkedBusProcesses(mark);
        EXPECT_TRUE(running.empty()) << running.size() << " bus processes started by the running program";
        Shell(display + "timeout 10 xdotool windowfocus --sync " + window);
        Pause();
        Shell(display + "timeout 10 xdotool key Escape");
        EXPECT_EQ(program.WaitExit(), 0);
    }
    Pause(500ms);
    const std::vector<pid_t> left = MarkedBusProcesses(mark);
    EXPECT_TRUE(left.empty()) << left.size() << " bus processes left behind by the program";
    End(left);
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
}

}  // namespace

// Helpers shared by the end-to-end tests: shell commands, child processes,
// an X server of the test's own on a free display, and the fixture that
// starts the program there with a temporary home.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace e2e {

using namespace std::chrono_literals;

void Pause(std::chrono::milliseconds ms = 250ms) { std::this_thread::sleep_for(ms); }

// A shell command's standard output; `status` gets its exit status.
std::string Shell(const std::string& command, int* status = nullptr) {
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return out;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
    const int rc = ::pclose(pipe);
    if (status) *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    return out;
}

bool Have(const std::string& tool) {
    int status = 0;
    Shell("command -v " + tool + " >/dev/null 2>&1", &status);
    return status == 0;
}

// A child process of this test, ended by its id when the object goes.
class Child {
public:
    Child(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
          int keepFd = -1, const std::string& errorLog = "/dev/null") {
        std::vector<std::string> envStrings;
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            if (!env.count(entry.substr(0, entry.find('=')))) envStrings.push_back(entry);
        }
        for (const auto& [name, value] : env) envStrings.push_back(name + "=" + value);
        std::vector<char*> args, envp;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        for (auto& e : envStrings) envp.push_back(e.data());
        envp.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, errorLog.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        (void)keepFd;  // inherited as it is (not close-on-exec)
        if (posix_spawnp(&m_pid, args[0], &actions, nullptr, args.data(), envp.data()) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    // A child that does not end on SIGTERM within five seconds is killed:
    // a test never hangs in its teardown.
    ~Child() {
        if (m_pid <= 0 || m_exited) return;
        ::kill(m_pid, SIGTERM);
        int status;
        for (int i = 0; i < 250; ++i) {
            if (::waitpid(m_pid, &status, WNOHANG) == m_pid) return;
            Pause(std::chrono::milliseconds(20));
        }
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, &status, 0);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool Started() const { return m_pid > 0; }
    void Signal(int signal) {
        if (m_pid > 0 && !m_exited) ::kill(m_pid, signal);
    }
    // The exit code once the process has ended within `timeout`.
    std::optional<int> WaitExit(std::chrono::milliseconds timeout = 5000ms) {
        if (m_exited) return m_code;
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < end) {
            int status = 0;
            if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_exited = true;
                m_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                return m_code;
            }
            Pause(20ms);
        }
        return std::nullopt;
    }

private:
    pid_t m_pid = -1;
    bool m_exited = false;
    int m_code = -1;
};

// An X server of our own; the display number comes from the server itself.
class XServer {
public:
    // No reset when the last client leaves: a client connecting during a
    // reset is refused (openbox, or the program right after a probe of
    // ours, failed to start that way).
    explicit XServer(const std::string& screen = "1024x768x24", std::vector<std::string> extra = {})
        : XServer([&] {
              std::vector<std::string> argv{"Xvfb", "-screen", "0", screen, "-nolisten", "tcp", "-noreset"};
              argv.insert(argv.end(), extra.begin(), extra.end());
              return argv;
          }()) {}
    // Any X server that takes -displayfd: its name and arguments.
    explicit XServer(std::vector<std::string> command) {
        int fds[2];
        if (::pipe(fds) != 0) return;
        command.insert(command.begin() + 1, {"-displayfd", std::to_string(fds[1])});
        m_server = std::make_unique<Child>(command, std::map<std::string, std::string>{}, fds[1]);
        ::close(fds[1]);
        std::string number;
        char c;
        while (::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        ::close(fds[0]);
        if (number.empty()) return;
        m_display = ":" + number;
        // The server names its display once it listens, before it is done
        // setting up: wait until a client gets in.
        for (int i = 0; i < 100; ++i) {
            int status = 0;
            Shell("DISPLAY=" + m_display + " xdpyinfo >/dev/null 2>&1", &status);
            if (status == 0) break;
            Pause(20ms);
        }
    }
    const std::string& Display() const { return m_display; }

private:
    std::unique_ptr<Child> m_server;
    std::string m_display;
};

// Runs xdotool with the arguments given, on the test's display.
using XdotoolRun = std::function<std::string(const std::string&)>;

// The pointer as a hand moves it: no --sync (xdotool waits for a move that
// never comes when the pointer is already there), then a pause.
inline void MovePointer(const XdotoolRun& xdotool, int x, int y) {
    xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y));
    Pause(150ms);
}

// Presses the left button at x, y, moves by dx, dy in four steps as a hand
// does, and releases it there.
inline void DragPointer(const XdotoolRun& xdotool, int x, int y, int dx, int dy) {
    MovePointer(xdotool, x, y);
    xdotool("mousedown 1");
    Pause(100ms);
    for (int step = 1; step <= 4; ++step) MovePointer(xdotool, x + dx * step / 4, y + dy * step / 4);
    xdotool("mouseup 1");
    Pause();
}

struct Geometry {
    int x = 0, y = 0, width = 0, height = 0;
};

// The output of `xdotool getwindowgeometry --shell`.
inline Geometry ParseGeometry(const std::string& shellOutput) {
    Geometry g;
    std::istringstream in(shellOutput);
    std::string line;
    while (std::getline(in, line)) {
        const auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = line.substr(0, eq);
        const int value = std::atoi(line.c_str() + eq + 1);
        if (key == "X") g.x = value;
        if (key == "Y") g.y = value;
        if (key == "WIDTH") g.width = value;
        if (key == "HEIGHT") g.height = value;
    }
    return g;
}

// Drags by dx, dy from x, y (a window's caption), then moves the pointer on
// by awayDx, awayDy from where the window went, the button up: where
// `window` was once the drag ended, and once the pointer had moved on.
struct DragOutcome {
    Geometry dragged, after;
};
inline DragOutcome DragWindow(const XdotoolRun& xdotool, const std::string& window, int x, int y, int dx, int dy,
                              int awayDx, int awayDy) {
    DragPointer(xdotool, x, y, dx, dy);
    DragOutcome r;
    r.dragged = ParseGeometry(xdotool("getwindowgeometry --shell " + window));
    MovePointer(xdotool, r.dragged.x + awayDx, r.dragged.y + awayDy);
    r.after = ParseGeometry(xdotool("getwindowgeometry --shell " + window));
    return r;
}

// A test with an X server and a temporary home of its own; the program it
// starts there goes first in teardown, then the server, then the home.
class XSession : public ::testing::Test {
protected:
    // Skips the test unless every tool is installed, then starts Xvfb with
    // `screen` and `extra` arguments and makes a home under /tmp named after
    // `prefix`. A derived SetUp returns when IsSkipped() or HasFatalFailure().
    void OpenSession(std::initializer_list<const char*> tools, const std::string& prefix,
                     const std::string& screen = "1024x768x24", std::vector<std::string> extra = {}) {
        for (const char* tool : tools)
            if (!Have(tool)) GTEST_SKIP() << tool << " is not installed: end-to-end test skipped";
        m_x = std::make_unique<XServer>(screen, std::move(extra));
        ASSERT_FALSE(m_x->Display().empty()) << "Xvfb did not start";
        std::string pattern = "/tmp/" + prefix + "-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_home = pattern;
    }
    void TearDown() override {
        m_program.reset();
        m_x.reset();
        std::error_code ignored;
        if (!m_home.empty()) std::filesystem::remove_all(m_home, ignored);
    }

    const std::string& Display() const { return m_x->Display(); }
    std::string X(const std::string& args, int* status = nullptr) {
        return Shell("DISPLAY=" + Display() + " " + args, status);
    }
    std::string Xdotool(const std::string& args) { return X("timeout 10 xdotool " + args); }

    // The program's environment on this display with this home, plus `more`.
    std::map<std::string, std::string> ProgramEnv(std::map<std::string, std::string> more = {}) const {
        more.emplace("DISPLAY", m_x->Display());
        more.emplace("HOME", m_home);
        more.emplace("XDG_CONFIG_HOME", m_home + "/config");
        return more;
    }
    // The id of the first visible window titled exactly `title`, waiting for it.
    std::string FindWindow(const std::string& title) { return Search("--sync --onlyvisible", title); }
    // The window with that title if it is there now.
    std::string FindWindowNow(const std::string& title) { return Search("--onlyvisible", title); }
    Geometry GeometryOf(const std::string& window) {
        return ParseGeometry(Xdotool("getwindowgeometry --shell " + window));
    }

    std::unique_ptr<XServer> m_x;
    std::unique_ptr<Child> m_program;
    std::string m_home;

private:
    std::string Search(const std::string& options, const std::string& title) {
        std::istringstream ids(Xdotool("search " + options + " --name '^" + title + "$'"));
        std::string id;
        ids >> id;
        return id;
    }
};

}  // namespace e2e

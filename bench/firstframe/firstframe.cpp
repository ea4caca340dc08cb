// Time from exec to a program's first complete frame on an X display, and
// the program's peak resident memory.
//
//   firstframe [--quiet MS] [--timeout MS] [--keep] -- program [args...]
//
// Watches the root window for new top-level windows, puts a damage monitor
// on each as soon as it exists, starts the program and notes when a window
// is mapped and when its pixels change. The frame is complete at the last
// damage before `quiet` ms (300) pass without any; the figure is that
// moment minus the moment just before the program was started. The
// program is then ended (SIGTERM) and reaped, which gives its peak RSS.
//
// Prints one line of key=value pairs:
//   map_ms first_damage_ms frame_ms damage_events maxrss_kib
// Exit status 0 when a frame was seen, 1 otherwise.
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/select.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point t0, Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(t - t0).count();
}

// Windows can vanish between an event and our request about them.
int IgnoreXErrors(Display*, XErrorEvent*) { return 0; }

struct Options {
    int quietMs = 300;
    int timeoutMs = 10000;
    bool keep = false;  // leave the program running (for looking at it)
    std::vector<char*> argv;
};

bool ParseOptions(int argc, char** argv, Options* o) {
    int i = 1;
    for (; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--") {
            ++i;
            break;
        }
        if (a == "--quiet" && i + 1 < argc) {
            o->quietMs = std::atoi(argv[++i]);
        } else if (a == "--timeout" && i + 1 < argc) {
            o->timeoutMs = std::atoi(argv[++i]);
        } else if (a == "--keep") {
            o->keep = true;
        } else {
            return false;
        }
    }
    for (; i < argc; ++i) o->argv.push_back(argv[i]);
    o->argv.push_back(nullptr);
    return o->argv.size() > 1;
}

// Waits up to `ms` for the X connection to become readable.
bool WaitForX(Display* dpy, double ms) {
    if (XPending(dpy)) return true;
    if (ms <= 0) return false;
    const int fd = ConnectionNumber(dpy);
    fd_set set;
    FD_ZERO(&set);
    FD_SET(fd, &set);
    timeval tv{static_cast<time_t>(ms / 1000), static_cast<suseconds_t>(static_cast<long>(ms * 1000) % 1000000)};
    return select(fd + 1, &set, nullptr, nullptr, &tv) > 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options opt;
    if (!ParseOptions(argc, argv, &opt)) {
        std::fprintf(stderr, "usage: firstframe [--quiet MS] [--timeout MS] [--keep] -- program [args...]\n");
        return 2;
    }
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        std::fprintf(stderr, "firstframe: cannot open the display\n");
        return 2;
    }
    int damageEvent = 0, damageError = 0;
    if (!XDamageQueryExtension(dpy, &damageEvent, &damageError)) {
        std::fprintf(stderr, "firstframe: the display has no DAMAGE extension\n");
        return 2;
    }
    XSetErrorHandler(IgnoreXErrors);
    const Window root = DefaultRootWindow(dpy);
    XSelectInput(dpy, root, SubstructureNotifyMask);
    XSync(dpy, False);

    const Clock::time_point t0 = Clock::now();
    pid_t pid = -1;
    if (posix_spawnp(&pid, opt.argv[0], nullptr, nullptr, opt.argv.data(), environ) != 0) {
        std::fprintf(stderr, "firstframe: cannot start %s\n", opt.argv[0]);
        return 2;
    }

    std::set<Window> mapped;
    double mapMs = -1, firstDamageMs = -1, lastDamageMs = -1;
    long damageEvents = 0;
    Clock::time_point lastActivity = t0;
    rusage usage{};
    bool reaped = false;
    for (;;) {
        const Clock::time_point now = Clock::now();
        if (MsSince(t0, now) > opt.timeoutMs) break;
        if (mapMs >= 0 && MsSince(lastActivity, now) >= opt.quietMs) break;
        const double waitMs = mapMs >= 0 ? opt.quietMs - MsSince(lastActivity, now) : 50;
        if (!WaitForX(dpy, waitMs)) {
            int status = 0;
            if (wait4(pid, &status, WNOHANG, &usage) == pid) {
                reaped = true;
                break;
            }
            continue;
        }
        while (XPending(dpy)) {
            XEvent ev;
            XNextEvent(dpy, &ev);
            const Clock::time_point at = Clock::now();
            if (ev.type == CreateNotify && ev.xcreatewindow.parent == root) {
                // Raw rectangles: every drawing request reports, not only the first.
                XDamageCreate(dpy, ev.xcreatewindow.window, XDamageReportRawRectangles);
            } else if (ev.type == MapNotify && ev.xmap.event == root) {
                mapped.insert(ev.xmap.window);
                if (mapMs < 0) mapMs = MsSince(t0, at);
                lastActivity = at;
            } else if (ev.type == UnmapNotify && ev.xunmap.event == root) {
                mapped.erase(ev.xunmap.window);
            } else if (ev.type == damageEvent + XDamageNotify) {
                const auto* d = reinterpret_cast<const XDamageNotifyEvent*>(&ev);
                if (!mapped.count(d->drawable)) continue;
                ++damageEvents;
                lastDamageMs = MsSince(t0, at);
                if (firstDamageMs < 0) firstDamageMs = lastDamageMs;
                lastActivity = at;
            }
        }
    }

    if (!opt.keep && !reaped) {
        kill(pid, SIGTERM);
        int status = 0;
        for (int i = 0; i < 200 && !reaped; ++i) {
            reaped = wait4(pid, &status, WNOHANG, &usage) == pid;
            if (!reaped) usleep(10000);
        }
        // A program that ignores SIGTERM gets a firmer request.
        if (!reaped) {
            kill(pid, SIGKILL);
            wait4(pid, &status, 0, &usage);
        }
    }
    XCloseDisplay(dpy);

    const double frameMs = lastDamageMs >= 0 ? lastDamageMs : mapMs;
    std::printf("map_ms=%.1f first_damage_ms=%.1f frame_ms=%.1f damage_events=%ld maxrss_kib=%ld\n", mapMs,
                firstDamageMs, frameMs, damageEvents, usage.ru_maxrss);
    return frameMs >= 0 ? 0 : 1;
}

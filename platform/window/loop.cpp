// The host, the message queue, timers and the (nested) modal loops.
#include <errno.h>

#include <cstdio>
#include <cstdlib>

#include "platform/draw/surface_dc.h"
#include "platform/host/display_choice.h"
#include "platform/window/context.h"
#include "platform/window/observer.h"

#include "platform/window/stdctl/standard_controls.h"

namespace win {
namespace {

// InstallHost runs this for each host it is given; the flag keeps a second host from registering
// the classes again.
void RegisterBuiltinClasses() {
    if (Loop().registered) return;
    Loop().registered = true;
    RegisterDialogClass();
    RegisterMenuClass();
    RegisterStandardControls();
}

// A null `hwnd` accepts messages for whatever window; otherwise the window's own and those of
// windows below it pass. `min` and `max` both zero mean no message filter, else both ends are
// included.
bool Matches(const MSG& m, HWND hwnd, UINT min, UINT max) {
    if (hwnd && m.hwnd != hwnd && !IsChild(hwnd, m.hwnd)) return false;
    if (min == 0 && max == 0) return true;
    return m.message >= min && m.message <= max;
}

// Searches from the oldest message and leaves those that don't match in place, so their order
// holds. The erase invalidates `it`, which is why the search ends right there.
bool TakeFrom(std::deque<MSG>& q, MSG* out, HWND hwnd, UINT min, UINT max, UINT remove) {
    for (auto it = q.begin(); it != q.end(); ++it) {
        if (!Matches(*it, hwnd, min, max)) continue;
        *out = *it;
        if (remove & PM_REMOVE) q.erase(it);
        return true;
    }
    return false;
}

bool DueTimer(MSG* out, HWND hwnd) {
    if (Loop().timers.empty()) return false;
    std::uint32_t now = Host().Ticks();
    for (Timer& t : Loop().timers) {
        if (hwnd && t.hwnd != hwnd) continue;
        // The signed difference stays right when the tick count wraps: with `due` at 0xFFFFFFFB
        // and `now` at 5 it is 10, so the timer is due.
        if (static_cast<std::int32_t>(now - t.due) < 0) continue;
        // Counted from now, not from the old due time, so missed ticks are not made up: a 100 ms
        // timer due at 1000 but taken at 1350 is next due at 1450.
        t.due = now + t.ms;
        *out = MSG{t.hwnd, WM_TIMER, t.id, 0, POINT{}};
        return true;
    }
    return false;
}

// Returns -1 when there are no timers, as distinct from 0 for one already due. An overdue timer
// gives a negative difference (due 990, now 1000: -10), which is raised to 0.
int NextTimerTimeout() {
    if (Loop().timers.empty()) return -1;
    std::uint32_t now = Host().Ticks();
    std::int32_t best = INT32_MAX;
    for (const Timer& t : Loop().timers) best = std::min(best, static_cast<std::int32_t>(t.due - now));
    return std::max(0, static_cast<int>(best));
}

void WaitForInput() {
    host::Event ev;
    const int timeout = NextTimerTimeout();
    if (WindowObserver* o = GetWindowObserver()) {
        // Events the display library has already read would not wake a wait
        // on its connection: take those first.
        if (Host().PollEvent(&ev)) {
            RouteEvent(ev);
            return;
        }
        // True ends this wait without an event in hand; the calling loop goes round and looks for
        // messages again. Otherwise the host does the waiting below.
        if (o->WaitForInput(Host().DisplayFd(), timeout)) return;
    }
    if (Host().WaitEvent(&ev, timeout)) RouteEvent(ev);
}

enum class Taken { Nothing, Message, Quit };

// Takes one waiting message and handles it. WM_QUIT is posted again, so
// that every nested loop ends and the outermost GetMessage sees it.
Taken ProcessNextMessage() {
    MSG msg;
    if (!PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) return Taken::Nothing;
    if (msg.message == WM_QUIT) {
        PostQuitMessage(static_cast<int>(msg.wParam));
        return Taken::Quit;
    }
    // Counts as a message even if its window is gone and nothing was delivered, so the loops look
    // for more before they go idle.
    ProcessOneMessage(msg);
    return Taken::Message;
}

}  // namespace

void InstallHost(std::unique_ptr<host::Host> h) {
    // The host goes in before the rest: code run from here that calls Host() must find it rather
    // than enter InitPlatform again.
    Loop().host = std::move(h);
    SIZE s = Loop().host->ScreenSize();
    ::SetScreenSize(s.cx, s.cy);
    RegisterBuiltinClasses();
}

host::Host& Host() {
    // A window operation before start-up opened the display: there is no
    // display to fall back on, and InitPlatform has said why.
    if (!Loop().host && !InitPlatform()) std::exit(1);
    return *Loop().host;
}

// Unlike Host(), this neither opens a display nor ends the program; the caller must expect null.
host::Host* HostIfAny() { return Loop().host.get(); }

int ModalDepth() { return Loop().modalDepth; }

void QueueInput(const MSG& m) { Loop().input.push_back(m); }

void SetIdleHook(IdleHook hook) { Loop().idleHook = std::move(hook); }

// Matches the exact handle only; messages and timers of child windows stay until this is called
// for them too.
void DropQueuedFor(HWND h) {
    std::erase_if(Loop().timers, [h](const Timer& t) { return t.hwnd == h; });
    std::erase_if(Loop().posted, [h](const MSG& m) { return m.hwnd == h; });
    std::erase_if(Loop().input, [h](const MSG& m) { return m.hwnd == h; });
}

// Returns false only when the message names a window that no longer exists. The order matters:
// system keys come first, then the dialog's keyboard handling, and only what both leave is
// translated and dispatched.
bool ProcessOneMessage(MSG& msg) {
    if (msg.hwnd) {
        Window* w = Get(msg.hwnd);
        if (!w) return false;
        Window* top = TopOf(w);
        // Keys the system handles whatever window has the focus.
        if (msg.message == WM_SYSKEYDOWN && !ActiveMenuWindow() && top->kind != WindowKind::Menu) {
            if (msg.wParam == static_cast<WPARAM>(VK_SPACE)) {
                Deliver(top->handle, WM_SYSCOMMAND, SC_KEYMENU, ' ');
                return true;
            }
            if (msg.wParam == static_cast<WPARAM>(VK_F4)) {
                Deliver(top->handle, WM_SYSCOMMAND, SC_CLOSE, 0);
                return true;
            }
        }
        if (IsDialog(top) && IsDialogMessage(top->handle, &msg)) return true;
    }
    TranslateMessage(&msg);
    DispatchMessage(&msg);
    return true;
}

void PumpPending() {
    // The limit ends the pump even when handlers keep posting or invalidating, so that each round
    // makes work for the next.
    for (int round = 0; round < 1000; ++round) {
        const Taken taken = ProcessNextMessage();
        if (taken == Taken::Quit) return;
        if (taken == Taken::Message) continue;
        host::Host* h = HostIfAny();
        // Finding no message is not enough to stop: the painting done inside PeekMessage comes
        // after its look at the queues and may have added to them.
        if (Loop().posted.empty() && Loop().input.empty() && !(h && h->HasPendingEvents()) && !AnythingToPaint())
            return;
    }
}

void RunModalLoop(const std::function<bool()>& done, const std::function<void()>& cancel,
                  const std::string& what) {
    ++Loop().modalDepth;
    bool cancelled = false;
    while (!done()) {
        const Taken taken = ProcessNextMessage();
        // Leaves without running `cancel`, so the caller can get control back while `done()` is
        // still false.
        if (taken == Taken::Quit) break;
        if (taken == Taken::Message) continue;
        // PeekMessage routes events and paints even when it returns nothing, and that may have
        // finished the loop; waiting now could then hang.
        if (done()) break;
        // A program that lives in modal loops never reaches GetMessage's idle
        // point: free destroyed windows here too (only when no message is in flight).
        CollectGarbage();
        // Works on a copy, so the hook can replace or remove itself through SetIdleHook while it
        // runs.
        if (IdleHook hook = Loop().idleHook) {
            if (hook(IdlePoint{true, what, cancelled}) == IdleAnswer::Again) continue;
            if (cancelled) break;  // the cancel did not end it: give up rather than hang
            cancelled = true;
            if (cancel) cancel();
            continue;
        }
        WaitForInput();
    }
    --Loop().modalDepth;
}

}  // namespace win

using namespace win;

BOOL InitPlatform() {
    if (Loop().host) return TRUE;
    std::string why;
    std::unique_ptr<host::Host> h = host::ChooseDisplay() == host::DisplayKind::Wayland
                                        ? host::CreateWaylandHost(&why)
                                        : host::CreateSdlHost(&why);
    if (!h) {
        std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, why.c_str());
        return FALSE;
    }
    InstallHost(std::move(h));
    return TRUE;
}

BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (hwnd && !Get(hwnd)) return FALSE;
    Loop().posted.push_back(MSG{hwnd, msg, wp, lp, POINT{}});
    return TRUE;
}

// Quit is a flag, not a queue entry: PeekMessage reports it only once it finds no matching message
// and no due timer. A later call replaces the code.
void PostQuitMessage(int code) {
    Loop().quit = true;
    Loop().quitCode = code;
}

BOOL PeekMessage(MSG* msg, HWND hwnd, UINT min, UINT max, UINT remove) {
    if (!msg) return FALSE;
    InitPlatform();
    if (TakeFrom(Loop().posted, msg, hwnd, min, max, remove)) return TRUE;
    // Input is routed when it is taken, so capture changes made by the
    // previous message apply to the next event.
    if (Loop().input.empty()) {
        // Stops at the first event that queues input; events that queue none, such as a focus
        // change, are dealt with on the way.
        host::Event ev;
        while (Loop().input.empty() && Host().PollEvent(&ev)) RouteEvent(ev);
    }
    if (TakeFrom(Loop().input, msg, hwnd, min, max, remove)) return TRUE;
    // Routing can post messages as well, as a close request does with SC_CLOSE, so the posted
    // queue gets a second look.
    if (!Loop().posted.empty() && TakeFrom(Loop().posted, msg, hwnd, min, max, remove)) return TRUE;
    if (DueTimer(msg, hwnd)) return TRUE;
    if (Loop().quit) {
        *msg = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(Loop().quitCode), 0, POINT{}};
        if (remove & PM_REMOVE) Loop().quit = false;
        return TRUE;
    }
    // Painting waits until there is nothing else to hand out, so a run of messages costs one
    // repaint.
    if (AnythingToPaint()) PaintAll();
    PresentAll();
    return FALSE;
}

BOOL GetMessage(MSG* msg, HWND hwnd, UINT min, UINT max) {
    for (;;) {
        if (PeekMessage(msg, hwnd, min, max, PM_REMOVE)) return msg->message != WM_QUIT;
        CollectGarbage();
        if (IdleHook hook = Loop().idleHook) {
            if (hook(IdlePoint{}) == IdleAnswer::Again) continue;
            *msg = MSG{nullptr, WM_QUIT, 0, 0, POINT{}};
            return FALSE;
        }
        WaitForInput();
    }
}

BOOL TranslateMessage(const MSG* msg) {
    if (!msg) return FALSE;
    int vk = static_cast<int>(msg->wParam);
    if (msg->message == WM_KEYDOWN) {
        // Only control characters are made here, such as 3 for Ctrl+C ('C' - 'A' + 1). Printable
        // text arrives through RouteText, which in turn skips control characters, so no key types
        // twice.
        int ch = 0;
        if (vk == VK_BACK || vk == VK_TAB || vk == VK_RETURN || vk == VK_ESCAPE) ch = vk;
        else if (vk >= 'A' && vk <= 'Z' && ModifierDown(VK_CONTROL)) ch = vk - 'A' + 1;
        if (!ch) return FALSE;
        // Put at the front so that the character directly follows its key press, ahead of whatever
        // was posted before.
        Loop().posted.push_front(MSG{msg->hwnd, WM_CHAR, static_cast<WPARAM>(ch), msg->lParam, msg->pt});
        return TRUE;
    }
    if (msg->message == WM_SYSKEYDOWN && ModifierDown(VK_MENU)) {
        int ch = 0;
        if (vk == VK_SPACE) ch = ' ';
        else if (vk >= 'A' && vk <= 'Z') ch = vk - 'A' + 'a';
        else if (vk >= '0' && vk <= '9') ch = vk;
        if (!ch) return FALSE;
        Loop().posted.push_front(MSG{msg->hwnd, WM_SYSCHAR, static_cast<WPARAM>(ch), msg->lParam, msg->pt});
        return TRUE;
    }
    return FALSE;
}

LRESULT DispatchMessage(const MSG* msg) {
    if (!msg || !msg->hwnd) return 0;
    return Deliver(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT ms, void*) {
    if (!Get(hwnd)) return 0;
    std::uint32_t due = Host().Ticks() + std::max(1u, ms);
    for (Timer& t : Loop().timers) {
        // Setting a timer again under the same window and id restarts it with the new interval
        // instead of adding a second one.
        if (t.hwnd == hwnd && t.id == id) {
            t.ms = std::max(1u, ms);
            t.due = due;
            return id;
        }
    }
    Loop().timers.push_back(Timer{hwnd, id, std::max(1u, ms), due});
    return id;
}

// DueTimer makes WM_TIMER only at the moment it is taken, so a killed timer leaves none behind in
// the queues.
BOOL KillTimer(HWND hwnd, UINT_PTR id) {
    auto n = std::erase_if(Loop().timers, [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
    return n ? TRUE : FALSE;
}

DWORD GetTickCount() { return Host().Ticks(); }
UINT GetDoubleClickTime() { return 500; }
UINT GetCaretBlinkTime() { return 530; }

bool SetClipboardText(const std::string& text) { return Host().SetClipboardText(text); }
std::optional<std::string> GetClipboardText(std::size_t maxBytes) { return Host().GetClipboardText(maxBytes); }

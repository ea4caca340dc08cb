// The test driver over the in-memory host (everything but Reset, which
// lives beside the GoogleTest glue).
#include "platform/testing/test_driver.h"

#include <cstdio>
#include <deque>

#include "platform/draw/gdi.h"
#include "platform/draw/service.h"
#include "platform/draw/surface_dc.h"
#include "platform/host/memory_host.h"
#include "platform/window/context.h"
#include "platform/window/observer.h"

namespace win {

// On standard error, and to the reporter Reset installs (GoogleTest's).
void ReportFailure(const std::string& what);

namespace {

// The driver's record of every message box since Reset.
class MessageBoxLog final : public MessageBoxListener {
public:
    std::vector<test::MessageBoxRecord> records;

    // Result 0 marks a box as still open; Answered and CurrentMessageBox both search for it.
    void Opened(HWND box, HWND owner, const std::string& text, const std::string& caption, UINT type) override {
        records.push_back(test::MessageBoxRecord{box, owner, text, caption, type, 0});
    }
    // Searches from the newest record, so if a handle value occurs twice the latest open box gets
    // the answer. An unknown box is ignored.
    void Answered(HWND box, int result) override {
        for (auto it = records.rbegin(); it != records.rend(); ++it)
            if (it->hwnd == box && it->result == 0) {
                it->result = result;
                return;
            }
    }
};

// State shared by all the driver's functions. Held buttons and modifiers last from one call to the
// next, so a press in one call shows in the events of later ones.
struct DriverState {
    std::deque<std::function<void()>> steps;
    MessageBoxLog boxes;
    std::vector<std::string> failures;
    // Not owned: each MessageLog adds itself when constructed and removes itself when destroyed,
    // which is why ResetEverything leaves this list alone.
    std::vector<test::MessageLog*> logs;
    unsigned heldButtons = 0;
    unsigned heldMods = 0;
    // Milliseconds the host's clock advances before a mouse press, to keep separate clicks apart.
    // DoubleClick sets noGapOnce to skip it for its second press.
    DWORD gap = 600;
    bool noGapOnce = false;
    void (*failureReporter)(const std::string&) = nullptr;  // GoogleTest's, set by Reset
};

DriverState& Driver() {
    static DriverState state;
    return state;
}

void LogHook(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (Driver().logs.empty()) return;
    // The class name is looked up now, while the message is being handled, since the window may be
    // gone when a test reads the log.
    test::LoggedMessage m{h, msg, wp, lp, GetClassNameOf(h)};
    for (test::MessageLog* log : Driver().logs) log->Record(m);
}

bool RunStep() {
    if (Driver().steps.empty()) return false;
    // The step leaves the queue before it runs. A step may open a modal loop that goes idle in
    // turn, and that loop must find the next step, not this one again.
    auto step = std::move(Driver().steps.front());
    Driver().steps.pop_front();
    step();
    return true;
}

// The watchdog: a loop idle with no step left would wait forever for input
// that never comes.
IdleAnswer OnIdle(const IdlePoint& at) {
    // One step per idle point: the loop then gets a chance to handle what the step caused before
    // the next step is taken.
    if (RunStep()) return IdleAnswer::Again;
    if (at.cancelled) return IdleAnswer::GiveUp;  // reported when its cancel was run
    ReportFailure(at.modal ? "a modal loop became idle with no scripted step left: " + at.what
                           : "GetMessage became idle with no scripted step left");
    return IdleAnswer::GiveUp;
}

void InstallMemoryHost() {
    InstallHost(host::CreateMemoryHost());
    SetIdleHook(OnIdle);
    SetMessageBoxListener(&Driver().boxes);
}


}  // namespace

void SetFailureReporter(void (*reporter)(const std::string&)) { Driver().failureReporter = reporter; }

void ReportFailure(const std::string& what) {
    std::fprintf(stderr, "test driver: %s\n", what.c_str());
    if (Driver().failureReporter) Driver().failureReporter(what);
}

// Fills the list that test::Failures returns. ReportFailure does not add to it by itself; it only
// prints and calls the reporter.
void RecordFailure(const std::string& what) { Driver().failures.push_back(what); }

host::MemoryHost& Mem() {
    // Any host of another kind is replaced too, so the second cast has to ask for the current host
    // again.
    if (!dynamic_cast<host::MemoryHost*>(HostIfAny())) InstallMemoryHost();
    return *dynamic_cast<host::MemoryHost*>(HostIfAny());
}

void ResetEverything() {
    // Colours and metrics first: installing the host sets the screen size again.
    draw::ResetService();
    DriverState& d = Driver();
    // The hook is passed on when a MessageLog is alive, so a log that spans a reset goes on
    // recording.
    ResetWindowService({host::CreateMemoryHost(), OnIdle, &d.boxes, d.logs.empty() ? nullptr : LogHook});
    // Clearing follows the window service's reset, so anything that reset adds to these records is
    // dropped as well. The failure reporter is kept.
    d.steps.clear();
    d.boxes.records.clear();
    d.failures.clear();
    d.heldButtons = 0;
    d.heldMods = 0;
    d.gap = 600;
    d.noGapOnce = false;
}

}  // namespace win

using namespace win;

namespace test {
namespace {

// The input helpers end here, and return only when PumpPending does. If an event starts a modal
// loop, what should happen inside it must be queued beforehand with WhenIdle.
void Push(host::Event ev) {
    Mem().Push(std::move(ev));
    PumpPending();
}

unsigned ButtonBit(Button b) {
    switch (b) {
    case Button::Left: return host::kButtonLeft;
    case Button::Right: return host::kButtonRight;
    default: return host::kButtonMiddle;
    }
}

host::MouseButton HostButton(Button b) {
    switch (b) {
    case Button::Left: return host::MouseButton::Left;
    case Button::Right: return host::MouseButton::Right;
    default: return host::MouseButton::Middle;
    }
}

POINT ToScreen(HWND hwnd, int x, int y) {
    POINT p{x, y};
    ClientToScreen(hwnd, &p);
    return p;
}

host::Event PointerEvent(host::EventType t, int x, int y, unsigned mods) {
    host::Event ev;
    ev.type = t;
    ev.x = x;
    ev.y = y;
    // The held state is read when the event is built, so callers update it first: a press already
    // includes its own button, and a release no longer does.
    ev.buttons = Driver().heldButtons;
    ev.mods = mods | Driver().heldMods;
    return ev;
}

// The top-level window of `hwnd` when a host surface shows it.
Window* ShownTopLevel(HWND hwnd) {
    // A child window is accepted and leads to its root. The result is null for a dead window or
    // one without a surface, and callers then do nothing.
    Window* w = Get(GetAncestor(hwnd, GA_ROOT));
    return w && w->top && w->top->surface ? w : nullptr;
}

// What the window manager tells about a top-level window.
void PushSurfaceEvent(HWND topLevel, host::EventType type) {
    Window* w = ShownTopLevel(topLevel);
    if (!w) return;
    host::Event ev;
    ev.type = type;
    ev.surface = w->top->surface;
    Push(std::move(ev));
}

unsigned ModBitOf(int vk) {
    if (vk == VK_SHIFT) return kShift;
    if (vk == VK_CONTROL) return kCtrl;
    if (vk == VK_MENU) return kAlt;
    // With 0, PushKey's set and clear operations leave the held modifiers as they are.
    return 0;
}

}  // namespace

// Sets the size in the host and in the window library directly, without an event; ScreenResized
// changes the host alone and lets a ScreenChanged event bring the news.
void SetScreenSize(int width, int height) {
    Mem().SetScreen(width, height);
    ::SetScreenSize(width, height);
}

void AdvanceTime(DWORD ms) { Mem().Advance(ms); }
void SetClipboardUnreadable() { Mem().SetClipboardUnreadable(); }
void SetInputGap(DWORD ms) { Driver().gap = ms; }
DWORD InputGap() { return Driver().gap; }

void WhenIdle(std::function<void()> step) { Driver().steps.push_back(std::move(step)); }
std::size_t PendingSteps() { return Driver().steps.size(); }
void PumpUntilIdle() {
    // Called for its side effect: it makes sure a memory host is installed before pumping.
    Mem();
    PumpPending();
}
int ModalDepth() { return win::ModalDepth(); }

void MouseMove(HWND hwnd, int x, int y, unsigned mods) {
    POINT p = ToScreen(hwnd, x, y);
    MouseMoveScreen(p.x, p.y, mods);
}

void MouseDown(HWND hwnd, int x, int y, Button button, unsigned mods) {
    POINT p = ToScreen(hwnd, x, y);
    MouseDownScreen(p.x, p.y, button, mods);
}

void MouseUp(HWND hwnd, int x, int y, Button button, unsigned mods) {
    POINT p = ToScreen(hwnd, x, y);
    MouseUpScreen(p.x, p.y, button, mods);
}

void Click(HWND hwnd, int x, int y, Button button, unsigned mods) {
    // The screen point is worked out once, so the release lands where the press did even if the
    // window moves or closes in between.
    POINT p = ToScreen(hwnd, x, y);
    MouseMoveScreen(p.x, p.y, mods);
    MouseDownScreen(p.x, p.y, button, mods);
    MouseUpScreen(p.x, p.y, button, mods);
}

void DoubleClick(HWND hwnd, int x, int y, unsigned mods) {
    POINT p = ToScreen(hwnd, x, y);
    MouseMoveScreen(p.x, p.y, mods);
    MouseDownScreen(p.x, p.y, Button::Left, mods);
    MouseUpScreen(p.x, p.y, Button::Left, mods);
    AdvanceTime(50);
    // Set only now, because every press clears the flag, including the first one above. The second
    // press thus comes 50 ms after the first click, where the default gap would make it 650.
    Driver().noGapOnce = true;
    MouseDownScreen(p.x, p.y, Button::Left, mods);
    MouseUpScreen(p.x, p.y, Button::Left, mods);
}

void ClickControl(HWND hwnd, unsigned mods) {
    RECT r;
    if (!GetClientRect(hwnd, &r)) return;
    // A client rectangle starts at 0,0, so half of right and bottom is the centre: 80x24 is
    // clicked at 40,12.
    Click(hwnd, r.right / 2, r.bottom / 2, Button::Left, mods);
}

void MouseMoveScreen(int x, int y, unsigned mods) { Push(PointerEvent(host::EventType::MouseMove, x, y, mods)); }

void MouseDownScreen(int x, int y, Button button, unsigned mods) {
    // Time moves before the event is queued, so the press is handled at the later time. The skip
    // flag lasts for one press, whichever button it is.
    if (!Driver().noGapOnce) Mem().Advance(Driver().gap);
    Driver().noGapOnce = false;
    Driver().heldButtons |= ButtonBit(button);
    host::Event ev = PointerEvent(host::EventType::MouseDown, x, y, mods);
    ev.button = HostButton(button);
    Push(std::move(ev));
}

void MouseUpScreen(int x, int y, Button button, unsigned mods) {
    // Only this button's bit is cleared; others still held stay in the event.
    Driver().heldButtons &= ~ButtonBit(button);
    host::Event ev = PointerEvent(host::EventType::MouseUp, x, y, mods);
    ev.button = HostButton(button);
    Push(std::move(ev));
}

namespace {

// A key going down or up, modifier keys kept held in between.
void PushKey(host::EventType type, int vk, unsigned mods, bool replayed) {
    // After KeyDown(VK_CONTROL), later keys and mouse events carry kCtrl until KeyUp(VK_CONTROL),
    // whose own event no longer does. Modifiers given in `mods` count for that one event only.
    if (type == host::EventType::KeyDown) Driver().heldMods |= ModBitOf(vk);
    else Driver().heldMods &= ~ModBitOf(vk);
    host::Event ev;
    ev.type = type;
    ev.vk = vk;
    ev.replayed = replayed;
    ev.mods = mods | Driver().heldMods;
    ev.buttons = Driver().heldButtons;
    Push(std::move(ev));
}

}  // namespace

void KeyDown(int vk, unsigned mods) { PushKey(host::EventType::KeyDown, vk, mods, false); }
void KeyUp(int vk, unsigned mods) { PushKey(host::EventType::KeyUp, vk, mods, false); }

void KeyPress(int vk, unsigned mods) {
    KeyDown(vk, mods);
    KeyUp(vk, mods);
}

// Sends the whole string as one Text event, with no key events around it. Of the held modifiers
// only Shift is passed on.
void TypeText(const std::string& utf8) {
    host::Event ev;
    ev.type = host::EventType::Text;
    ev.text = utf8;
    ev.mods = Driver().heldMods & kShift;
    Push(std::move(ev));
}

void RequestClose(HWND topLevel) { PushSurfaceEvent(topLevel, host::EventType::CloseRequest); }

void DragCaption(HWND topLevel, int dx, int dy) {
    Window* w = ShownTopLevel(topLevel);
    if (!w) return;
    const RECT caption = CaptionRect(w);
    const POINT at{(caption.left + caption.right) / 2, (caption.top + caption.bottom) / 2};
    // The host is asked whether this point of the surface is one it drags itself. If not, the drag
    // is played as an ordinary press and release, so the program's own caption handling does the
    // work.
    if (!Mem().Drags(w->top->surface, at.x, at.y)) {
        // Computed before the press, and `w` is not used after it, since handling the press could
        // destroy the window.
        const POINT screen{w->rect.left + at.x, w->rect.top + at.y};
        MouseDownScreen(screen.x, screen.y);
        MouseUpScreen(screen.x + dx, screen.y + dy);
        return;
    }
    host::Event ev;
    ev.type = host::EventType::Moved;
    ev.surface = w->top->surface;
    // The event carries the new position, not the distance: a window at 100 dragged by 30 reports
    // 130.
    ev.x = w->rect.left + dx;
    ev.y = w->rect.top + dy;
    Push(std::move(ev));
}

void FocusFromWindowManager(HWND topLevel) { PushSurfaceEvent(topLevel, host::EventType::FocusGained); }

void ScreenResized(int width, int height) {
    Mem().SetScreen(width, height);
    host::Event ev;
    ev.type = host::EventType::ScreenChanged;
    Push(std::move(ev));
}

void PointerAway() {
    host::Event ev;
    ev.type = host::EventType::PointerAway;
    Push(std::move(ev));
}

void FocusToOtherProgram() {
    Window* w = Get(GetActiveWindow());
    host::Event ev;
    ev.type = host::EventType::FocusLost;
    // Surface 0 is sent when there is no active window or it has no top-level data.
    ev.surface = w && w->top ? w->top->surface : 0;
    Push(std::move(ev));
}

void DestroyedByOtherClient(HWND topLevel) { PushSurfaceEvent(topLevel, host::EventType::Destroyed); }
void RestoredByWindowManager(HWND topLevel) { PushSurfaceEvent(topLevel, host::EventType::Restored); }

// The event is marked as replayed. A modifier key sent this way also counts as held until KeyUp.
void ReplayHeldKey(int vk) { PushKey(host::EventType::KeyDown, vk, 0, true); }

// Returns a copy, so the result doesn't change when further boxes open or are answered.
std::vector<MessageBoxRecord> MessageBoxes() { return Driver().boxes.records; }

// With nested boxes this is the innermost one. The IsWindow test skips a box that was destroyed
// without its answer being logged.
HWND CurrentMessageBox() {
    const auto& log = Driver().boxes.records;
    for (auto it = log.rbegin(); it != log.rend(); ++it)
        if (it->result == 0 && IsWindow(it->hwnd)) return it->hwnd;
    return nullptr;
}

bool ClickMessageBoxButton(const std::string& text) {
    HWND box = CurrentMessageBox();
    if (!box) return false;
    for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        if (GetClassNameOf(c) != "BUTTON") continue;
        // Labels are compared without their mnemonic marks, so "Yes" finds a button labelled
        // "&Yes".
        if (StripAmpersands(GetWindowTextString(c)) != text) continue;
        ClickControl(c);
        // Returning at once matters: the click may have closed the box, and `c` would then be a
        // dead handle for GetWindow.
        return true;
    }
    return false;
}

HWND CurrentMenu() { return ActiveMenuWindow(); }

std::vector<std::string> CurrentMenuItems() {
    HWND m = ActiveMenuWindow();
    return m ? MenuItemTexts(m) : std::vector<std::string>{};
}

bool ClickMenuItem(const std::string& text) {
    HWND m = ActiveMenuWindow();
    RECT r;
    // False when no menu is open or no item has this text; otherwise the item's rectangle is in
    // the menu window's client coordinates, as Click expects.
    if (!m || !MenuItemRect(m, text, &r)) return false;
    Click(m, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    return true;
}

std::vector<HWND> TopLevelWindows() { return TopLevels(); }

// A visible window wins over a hidden one with the same title, even if the hidden one comes first;
// else the first hidden match is returned.
HWND FindTopLevel(const std::string& title) {
    HWND hidden = nullptr;
    for (HWND h : TopLevels()) {
        Window* w = Get(h);
        if (!w || w->text != title) continue;
        if (w->style & WS_VISIBLE) return h;
        if (!hidden) hidden = h;
    }
    return hidden;
}

// Copies the backing bitmap of the whole top-level window, even when given a child. The result is
// an empty Pixmap if there is no such window or bitmap.
Pixmap Pixels(HWND hwnd) {
    Pixmap p;
    Window* w = Get(GetAncestor(hwnd, GA_ROOT));
    if (!w || !w->top) return p;
    int bw = 0, bh = 0;
    std::uint32_t* px = BitmapPixels(w->top->backing, &bw, &bh);
    if (!px) return p;
    p.width = bw;
    p.height = bh;
    p.pixels.assign(px, px + static_cast<std::size_t>(bw) * bh);
    return p;
}

Pixmap ClientPixels(HWND hwnd) {
    Pixmap out;
    Window* w = Get(hwnd);
    if (!w) return out;
    Pixmap all = Pixels(hwnd);
    RECT c = ClientRectOf(w);
    POINT o = ClientOriginOnTop(w);
    out.width = c.right;
    out.height = c.bottom;
    // Points that fall outside the backing keep 0xFFFFFFFF, the same value ClientPixel returns for
    // them.
    out.pixels.assign(static_cast<std::size_t>(out.width) * out.height, 0xFFFFFFFFu);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            int sx = o.x + x, sy = o.y + y;
            if (sx >= 0 && sy >= 0 && sx < all.width && sy < all.height)
                out.pixels[static_cast<std::size_t>(y) * out.width + x] = all.At(sx, sy);
        }
    return out;
}

std::uint32_t ClientPixel(HWND hwnd, int x, int y) {
    Window* w = Get(hwnd);
    if (!w) return 0xFFFFFFFFu;
    Window* top = TopOf(w);
    int bw = 0, bh = 0;
    std::uint32_t* px = BitmapPixels(top->top->backing, &bw, &bh);
    // The client origin is relative to the top-level window: with an origin of 4,20, client point
    // 10,5 is read at 14,25 of the backing.
    POINT o = ClientOriginOnTop(w);
    int sx = o.x + x, sy = o.y + y;
    if (!px || sx < 0 || sy < 0 || sx >= bw || sy >= bh) return 0xFFFFFFFFu;
    return px[static_cast<std::size_t>(sy) * bw + sx];
}

// The log's address is registered, so it must stay in place while alive. Several logs may live at
// once and each records every hooked message.
MessageLog::MessageLog() {
    Driver().logs.push_back(this);
    SetMessageHook(LogHook);
}

MessageLog::~MessageLog() {
    std::erase(Driver().logs, this);
    // The hook is removed with the last log only; an earlier removal would silence the others.
    if (Driver().logs.empty()) SetMessageHook(nullptr);
}

int MessageLog::Count(HWND hwnd, UINT message) const {
    int n = 0;
    for (const LoggedMessage& m : m_entries) n += (m.hwnd == hwnd && m.message == message);
    return n;
}

int MessageLog::Count(UINT message) const {
    int n = 0;
    for (const LoggedMessage& m : m_entries) n += (m.message == message);
    return n;
}

std::vector<std::string> Failures() { return Driver().failures; }

}  // namespace test

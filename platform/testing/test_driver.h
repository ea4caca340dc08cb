// Test driver: runs the windowing service on the in-memory host and lets a
// test script the user.
//
// Link the CMake target `quorvane_test_driver` (it brings `quorvane_window`
// and reports driver failures to GoogleTest with ADD_FAILURE).
//
// Basic use:
//
//     TEST(Calculator, ExitCloses) {
//         test::Reset();                       // memory host, no windows
//         test::WhenIdle([] {                  // runs inside the modal loop
//             test::ClickControl(GetDlgItem(test::FindTopLevel("Quorvane V1.0.2"), IDOK));
//         });
//         EXPECT_EQ(DialogBoxParam(nullptr, 102, nullptr, Proc, 0), IDOK);
//     }
//
// Rules the driver follows:
// - Every input function builds the same host event a real display would
//   deliver and hands it to the one input router the SDL host also uses, so
//   capture, hit testing, transparent statics, disabled windows, MK_* flags,
//   double clicks, focus and the dialog keyboard interface all apply. It then
//   processes whatever the input posted and paints, and returns when the
//   layer is idle again. If the input opens a modal window (a dialog, a
//   message box, a menu), the call returns only after that window has closed;
//   script what happens inside with WhenIdle() beforehand.
// - Coordinates given with an HWND are client coordinates of that window
//   (child or top level); the driver maps them to the screen. Points outside
//   the window are allowed (they land on whatever is there, or outside every
//   window).
// - Idle steps queued with WhenIdle() run one per idle point of a message
//   loop: the modal loops of DialogBoxParam, MessageBox and TrackPopupMenu,
//   and GetMessage when its queue is empty. PumpUntilIdle() never runs steps.
// - Watchdog: a modal loop that becomes idle with no step left would wait
//   forever for input that never comes. Instead the driver records a failure
//   (an ADD_FAILURE naming the window) and closes that modal window the way
//   Escape would: a dialog ends with IDCANCEL, a message box returns IDCANCEL
//   (IDNO for Yes/No, IDOK for an OK-only box), a menu closes with no pick.
//   GetMessage idle with nothing left returns FALSE as if WM_QUIT had come.
// - Time is simulated. It advances only through AdvanceTime() and by the
//   input gap: each button press first advances the clock by InputGap()
//   milliseconds (600 by default, more than the 500 ms double-click time), so
//   two Click() calls are two single clicks; DoubleClick() presses twice
//   within the double-click time.
// - Keys: KeyDown/KeyUp/KeyPress send WM_KEYDOWN/WM_KEYUP (WM_SYSKEYDOWN/UP
//   with Alt). As on the classic platform, the message loop's
//   TranslateMessage adds WM_CHAR for Backspace, Tab, Return and Escape (and
//   Ctrl+letter as 1..26); printable characters reach windows only through
//   TypeText(), as they come from a real keyboard through text input.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/types/no_copy.h"
#include "platform/window/user.h"

namespace test {

// --- Set-up ------------------------------------------------------------------

// Destroys every window and menu, empties the message queue, drops idle
// steps, message-box records, capture, focus and key state, resets the
// clock, the screen (1024x768, work area the whole screen), the input gap
// and the clipboard, and makes the in-memory host current. Call it at the
// start of every test (e.g. in a fixture's SetUp).
void Reset();

// Screen size of the memory host; the work area is the whole screen.
void SetScreenSize(int width, int height);

// Simulated clock (GetTickCount()).
void AdvanceTime(DWORD ms);
void SetInputGap(DWORD ms);  // advance before each button press; 600 by default
DWORD InputGap();

// The clipboard holds something the host cannot read as text (too large for
// the platform, say) until the next SetClipboardText().
void SetClipboardUnreadable();

// --- Scripting modal loops ---------------------------------------------------

// Queues a step to run when a message loop is next idle (see the rules
// above). Steps run in the order queued, one per idle point; a step may
// queue further steps and may itself open modal windows.
void WhenIdle(std::function<void()> step);
// Steps still waiting.
std::size_t PendingSteps();
// Runs posted messages and deferred paints until nothing is left; never
// runs idle steps. For code that does not run a modal loop.
void PumpUntilIdle();
// Number of modal loops currently running (nested dialogs, boxes, menus).
int ModalDepth();

// --- Input -------------------------------------------------------------------

// Modifier keys held during a pointer or key event.
constexpr unsigned kShift = 1, kCtrl = 2, kAlt = 4;
enum class Button { Left, Right, Middle };

// Pointer input in client coordinates of `hwnd`.
void MouseMove(HWND hwnd, int x, int y, unsigned mods = 0);
void MouseDown(HWND hwnd, int x, int y, Button button = Button::Left, unsigned mods = 0);
void MouseUp(HWND hwnd, int x, int y, Button button = Button::Left, unsigned mods = 0);
// Move there, press, release.
void Click(HWND hwnd, int x, int y, Button button = Button::Left, unsigned mods = 0);
// Move there, press, release, press again within the double-click time, release.
void DoubleClick(HWND hwnd, int x, int y, unsigned mods = 0);
// Click at the centre of a control's (or any window's) client area.
void ClickControl(HWND hwnd, unsigned mods = 0);

// Pointer input in screen coordinates.
void MouseMoveScreen(int x, int y, unsigned mods = 0);
void MouseDownScreen(int x, int y, Button button = Button::Left, unsigned mods = 0);
void MouseUpScreen(int x, int y, Button button = Button::Left, unsigned mods = 0);

// Keyboard input to the focused window (see the key rules above). `mods`
// are held for the duration of the call, in addition to modifier keys held
// down with KeyDown(VK_SHIFT/VK_CONTROL/VK_MENU).
void KeyDown(int vk, unsigned mods = 0);
void KeyUp(int vk, unsigned mods = 0);
void KeyPress(int vk, unsigned mods = 0);  // down then up
// UTF-8 text as the host's text input delivers it: one WM_CHAR per code point.
void TypeText(const std::string& utf8);

// What a window manager or the host delivers for a top-level window.
void RequestClose(HWND topLevel);          // the window manager's close button
// The caption dragged by the user from its middle. Where the host would not
// drag (a disabled window's caption) the press and release come as ordinary
// input instead.
void DragCaption(HWND topLevel, int dx, int dy);
// The window manager gives `topLevel` the keyboard focus (a click on it,
// Alt+Tab), or another program takes it.
void FocusFromWindowManager(HWND topLevel);
void FocusToOtherProgram();
// The screen changes to this size (a resolution lowered, a monitor
// unplugged); the work area becomes the whole new screen.
void ScreenResized(int width, int height);
// The pointer goes where the display sees no press (under XWayland: a
// desktop the compositor draws); the keyboard focus stays.
void PointerAway();
// Another client destroys the display's window of `topLevel`.
void DestroyedByOtherClient(HWND topLevel);
// The window manager shows `topLevel` whole again after minimising it (the
// in-memory host minimises a window when the program asks).
void RestoredByWindowManager(HWND topLevel);
// A key held while a window gained the focus, reported by the host again as
// pressed (SDL does so at every focus gain); nobody pressed it now.
void ReplayHeldKey(int vk);

// --- Message boxes and menus -------------------------------------------------

struct MessageBoxRecord {
    HWND hwnd = nullptr;       // the box window (stale once it has closed)
    HWND owner = nullptr;
    std::string text;
    std::string caption;
    UINT type = 0;
    int result = 0;            // 0 while the box is open
};
// Every message box shown since Reset(), oldest first.
std::vector<MessageBoxRecord> MessageBoxes();
// The topmost open message box, or null.
HWND CurrentMessageBox();
// Clicks the button of the topmost open message box whose text, without
// '&', is `text` ("OK", "Cancel", "Yes", "No"). False if there is none.
bool ClickMessageBoxButton(const std::string& text);

// The topmost open popup menu window (the system menu included), or null.
HWND CurrentMenu();
// Texts of the items of the topmost open menu, '&' removed; "" for separators.
std::vector<std::string> CurrentMenuItems();
// Clicks the item of the topmost open menu whose text, without '&', is
// `text`. False if there is no open menu or no such enabled item.
bool ClickMenuItem(const std::string& text);

// --- Inspection --------------------------------------------------------------

// Every top-level window (dialogs, message boxes, menus), hidden ones
// included, topmost first.
std::vector<HWND> TopLevelWindows();
// The topmost top-level window with exactly this title, visible ones
// preferred; null if none.
HWND FindTopLevel(const std::string& title);

// A copy of pixels, 0x00RRGGBB, rows top-down.
struct Pixmap {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};
// The whole backing bitmap (frame, caption and client) of the top-level
// window that contains `hwnd`, as last painted.
Pixmap Pixels(HWND hwnd);
// The client area of `hwnd` (a child or a top level) as it appears on its
// top-level window's backing bitmap, children and siblings on top included.
Pixmap ClientPixels(HWND hwnd);
// One pixel in client coordinates of `hwnd`; 0xFFFFFFFF when outside the
// backing bitmap.
std::uint32_t ClientPixel(HWND hwnd, int x, int y);

// --- Message log -------------------------------------------------------------

struct LoggedMessage {
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    std::string className;  // of the receiving window at delivery time
};

// Records every message as it is delivered to a window procedure (sent or
// dispatched), in delivery order, while the object lives. Logs may nest.
class MessageLog : NoCopy {
public:
    MessageLog();
    ~MessageLog();

    const std::vector<LoggedMessage>& Entries() const { return m_entries; }
    int Count(HWND hwnd, UINT message) const;
    int Count(UINT message) const;  // to any window
    void Clear() { m_entries.clear(); }

    void Record(const LoggedMessage& m) { m_entries.push_back(m); }  // used by the layer

private:
    std::vector<LoggedMessage> m_entries;
};

// Failures the driver reported since Reset() (watchdog and the like), also
// reported to GoogleTest as they happen.
std::vector<std::string> Failures();

}  // namespace test

// What the windowing service tells one observer about its windows (an
// accessibility layer registers here), and the few facts such an observer
// needs that the classic interface does not answer. The window layer knows
// nothing of who observes.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/window/user.h"

namespace win {

// A key as the display reported it, before any window sees it. The display's
// facts are 0 (and `text` empty) where the host has none.
struct KeyEventInfo {
    bool down = false;
    int vk = 0;               // 0 for keys the program has no virtual key for
    unsigned mods = 0;        // host modifier bits
    unsigned keysym = 0;      // X keysym with the modifiers applied
    unsigned keycode = 0;     // the display's key code
    unsigned state = 0;       // X modifier mask before the key
    unsigned time = 0;        // the display's time stamp
    std::string text;         // what the key types
};

class WindowObserver {
public:
    virtual ~WindowObserver() = default;

    // After the window exists and has had WM_CREATE, before it is first shown.
    virtual void WindowCreated(HWND hwnd) {}
    // Before the window and its children get WM_DESTROY; they are still whole.
    virtual void WindowDestroying(HWND hwnd) {}
    virtual void TextChanged(HWND hwnd) {}
    // The style, check or enabled state changed.
    virtual void StateChanged(HWND hwnd) {}
    virtual void VisibilityChanged(HWND hwnd) {}
    // GetFocus() or GetActiveWindow() may have changed; the observer compares.
    virtual void FocusChanged() {}
    virtual void ActivationChanged() {}
    // Every key press and release, before the program sees it (keys held
    // while the focus came in excepted). True: the observer took the key,
    // and no window gets it nor the text it would type.
    virtual bool KeyEvent(const KeyEventInfo& key) { return false; }

    // The message loop is idle and about to wait up to `timeoutMs` (-1:
    // forever) for the display, whose connection is `displayFd`. An observer
    // with sources of its own waits for all of them together here, serves
    // its own, and returns true; false lets the loop wait for the display alone.
    virtual bool WaitForInput(int displayFd, int timeoutMs) { return false; }
};

// One observer at a time; null removes it. The observer must outlive its
// registration.
void SetWindowObserver(WindowObserver* observer);
WindowObserver* GetWindowObserver();

// Told of each message box MessageBox shows (tests keep their log here).
class MessageBoxListener {
public:
    virtual ~MessageBoxListener() = default;

    // MessageBox made the box's window (null when it could not be made),
    // before it is shown.
    virtual void Opened(HWND box, HWND owner, const std::string& text, const std::string& caption, UINT type) = 0;
    // The answer MessageBox returns, before the box is destroyed (IDCANCEL
    // with a null box that could not be made).
    virtual void Answered(HWND box, int result) = 0;
};

// One listener at a time; null removes it. It must outlive its registration.
void SetMessageBoxListener(MessageBoxListener* listener);

// --- Facts for an observer ----------------------------------------------------
// Every top-level window, topmost first.
std::vector<HWND> TopLevelWindows();
// True for a window made by MessageBox, until it is destroyed.
bool IsMessageBoxWindow(HWND hwnd);
// The text given to MessageBox for that box ("" for other windows).
std::string MessageBoxText(HWND hwnd);

// The items of an open popup menu window: text without '&' and accelerator
// ("" for separators), whether it can be chosen, where it lies (client
// coordinates), and whether it is the highlighted one.
struct MenuItemInfo {
    std::string text;
    bool separator = false;
    bool enabled = true;
    bool highlighted = false;
    RECT rect{};
};
std::vector<MenuItemInfo> MenuItemsOf(HWND menuWindow);

// How many screen pixels one of the layer's pixels takes (the interface scale).
int ScreenScale();

// A text property of the X display's root window, read through the host's
// connection (see host::Host::RootWindowText); nothing when the host has no
// X display.
std::optional<std::string> DisplayRootText(const char* property);

}  // namespace win

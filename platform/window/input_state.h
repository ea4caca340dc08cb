// The state of input routing, shared by input.cpp (host events, keys and
// text), pointer.cpp (pointer, capture, close box) and focus.cpp (focus and
// activation).
#pragma once

#include "platform/window/internal.h"

namespace win {

struct FocusState {
    HWND focus = nullptr;
    HWND active = nullptr;  // the active top-level window
};

struct PointerState {
    HWND capture = nullptr;
    unsigned buttons = 0;  // host::kButton* held
    // Double-click detection: the last button press.
    HWND lastDownWnd = nullptr;
    UINT lastDownMsg = 0;
    std::uint32_t lastDownTime = 0;
    POINT lastDownPt{};
    bool lastWasDouble = false;
    HWND closeBoxTracked = nullptr;  // the top-level window whose close box follows the pointer
};

// Key state as GetKeyState reports it, mouse buttons included.
struct KeyboardState {
    bool keys[256] = {};
    bool pressed[256] = {};  // keys down as their own presses and releases say (not the modifier state)
    unsigned mods = 0;       // host::kMod* held
    bool dropText = false;   // the last key press was taken by the window observer: so is its text
};

WPARAM MouseKeyFlags();  // MK_* for the buttons and modifiers held
void RoutePointer(const host::Event& ev);
bool InSubtree(HWND root, HWND h);  // h is root or one of its descendants
void NotifyFocus();
void LoseFocusToOtherProgram();
void GainFocusFromHost(Window* w);

}  // namespace win

// The built-in BUTTON class's view: its per-window state, its kinds and its
// painting (push, check box, radio button, group box, owner-drawn). What
// changes the state (pointer, keyboard, messages) is in button_control.cpp.
#pragma once

#include "platform/window/stdctl/button_kind.h"
#include "platform/window/stdctl/window_state.h"
#include "platform/window/user.h"

namespace stdctl::button {

constexpr WPARAM kIndeterminate = 2;  // BST_INDETERMINATE

struct ButtonState {
    HFONT font = nullptr;
    WPARAM check = BST_UNCHECKED;
    bool pushed = false;       // drawn pressed
    bool focused = false;
    bool tracking = false;     // a left press began here; the capture is ours
    bool spaceDown = false;    // Space pressed on the focused button
    bool doublePress = false;  // the press in progress is a double click's second
};

inline WindowState<ButtonState> States() { return {}; }

// The button style's type bits (BS_TYPEMASK).
DWORD Type(HWND hwnd);
Kind KindOf(HWND hwnd);  // KindOf(style): button_kind.h

// WM_PAINT: the colours the parent answers with, then the kind's look.
void Paint(HWND hwnd);

}  // namespace stdctl::button

// What every built-in control's window procedure does alike: its state made
// at creation and freed at destruction, and the messages each answers the
// same way (text, enabling, font).
#pragma once

#include "platform/window/stdctl/window_state.h"
#include "platform/window/user.h"

namespace stdctl {

// The messages the built-in controls answer alike, given the control's
// font: a new text or enabled state repaints it, WM_SETFONT keeps the font
// (repainting when asked) and WM_GETFONT gives it. Everything else goes to
// DefWindowProc.
LRESULT DefControlProc(HWND hwnd, HFONT& font, UINT msg, WPARAM wp, LPARAM lp);

// The text a window is created with, from WM_NCCREATE's or WM_CREATE's
// CREATESTRUCT; null when there is none.
inline const char* CreationText(LPARAM lp) {
    const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lp);
    return cs ? cs->lpszName : nullptr;
}

// The window procedure of a control class: `OnMessage` gets every message
// with the window's state, which is made before WM_NCCREATE reaches it and
// freed after WM_NCDESTROY.
template <class State, LRESULT (*OnMessage)(HWND, State&, UINT, WPARAM, LPARAM)>
LRESULT ControlProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    WindowState<State> states;
    State* s = msg == WM_NCCREATE ? states.Create(hwnd) : states.Get(hwnd);
    if (!s) return DefWindowProc(hwnd, msg, wp, lp);
    const LRESULT r = OnMessage(hwnd, *s, msg, wp, lp);
    if (msg == WM_NCDESTROY) states.Erase(hwnd);
    return r;
}

}  // namespace stdctl

// The built-in BUTTON class: push buttons, check boxes, radio buttons, group
// boxes and owner-drawn buttons, with the classic press tracking.
#pragma once

#include "platform/window/stdctl/button_view.h"
#include "platform/window/stdctl/control_proc.h"

namespace stdctl {

namespace button {
// Every message to a BUTTON window, with the window's state.
LRESULT OnMessage(HWND hwnd, ButtonState& s, UINT msg, WPARAM wp, LPARAM lp);
}  // namespace button

inline constexpr WNDPROC ButtonWndProc = ControlProc<button::ButtonState, button::OnMessage>;

}  // namespace stdctl

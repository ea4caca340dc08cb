// The built-in STATIC class: text labels, pictures, frames and rectangles.
#pragma once

#include "platform/window/stdctl/control_proc.h"
#include "platform/window/user.h"

namespace stdctl {

namespace static_control {

struct StaticState {
    HFONT font = nullptr;
    HBITMAP bitmap = nullptr;
    HICON icon = nullptr;
    bool ownsBitmap = false;  // loaded by the control itself from "#<number>"
};

// Every message to a STATIC window, with the window's state.
LRESULT OnMessage(HWND hwnd, StaticState& s, UINT msg, WPARAM wp, LPARAM lp);

}  // namespace static_control

inline constexpr WNDPROC StaticWndProc = ControlProc<static_control::StaticState, static_control::OnMessage>;

}  // namespace stdctl

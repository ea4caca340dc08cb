// The window procedures of the three built-in classes, each `ControlProc`
// over the class's state and its message handler.
//   BUTTON: push buttons, check boxes, radio buttons, group boxes and
//           owner-drawn buttons, with the classic press tracking.
//   EDIT:   a single-line text field with caret, selection, clipboard and
//           horizontal scrolling. Text is UTF-8; the positions of EM_SETSEL,
//           EM_GETSEL and EM_REPLACESEL count characters (code points),
//           WM_GETTEXTLENGTH counts bytes.
//   STATIC: text labels, pictures, frames and rectangles.
#pragma once

#include "platform/window/stdctl/button_view.h"
#include "platform/window/stdctl/control_proc.h"
#include "platform/window/stdctl/edit_view.h"
#include "platform/window/stdctl/static_control.h"

namespace stdctl {

namespace button {
LRESULT OnMessage(HWND hwnd, ButtonState& s, UINT msg, WPARAM wp, LPARAM lp);
}
namespace edit {
LRESULT OnMessage(HWND hwnd, EditState& s, UINT msg, WPARAM wp, LPARAM lp);
}
namespace static_control {
LRESULT OnMessage(HWND hwnd, StaticState& s, UINT msg, WPARAM wp, LPARAM lp);
}

inline constexpr WNDPROC ButtonWndProc = ControlProc<button::ButtonState, button::OnMessage>;
inline constexpr WNDPROC EditWndProc = ControlProc<edit::EditState, edit::OnMessage>;
inline constexpr WNDPROC StaticWndProc = ControlProc<static_control::StaticState, static_control::OnMessage>;

}  // namespace stdctl

// The built-in EDIT class: a single-line text field with caret, selection,
// clipboard and horizontal scrolling. Text is UTF-8; the positions of
// EM_SETSEL, EM_GETSEL and EM_REPLACESEL count characters (code points),
// WM_GETTEXTLENGTH counts bytes.
#pragma once

#include "platform/window/stdctl/control_proc.h"
#include "platform/window/stdctl/edit_view.h"

namespace stdctl {

namespace edit {
// Every message to an EDIT window, with the window's state.
LRESULT OnMessage(HWND hwnd, EditState& s, UINT msg, WPARAM wp, LPARAM lp);
}  // namespace edit

inline constexpr WNDPROC EditWndProc = ControlProc<edit::EditState, edit::OnMessage>;

}  // namespace stdctl

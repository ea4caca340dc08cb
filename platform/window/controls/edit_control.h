// The built-in EDIT class: a single-line text field with caret, selection,
// clipboard and horizontal scrolling. Text is UTF-8; the positions of
// EM_SETSEL, EM_GETSEL and EM_REPLACESEL count characters (code points),
// WM_GETTEXTLENGTH counts bytes.
#pragma once

#include "platform/window/user.h"

namespace stdctl {

LRESULT EditWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

}  // namespace stdctl

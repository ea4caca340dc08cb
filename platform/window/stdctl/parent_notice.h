// The notice a built-in control sends its parent when something happens to it
// (a click, a change of text, a loss of focus).
#pragma once

#include "platform/window/user.h"

namespace stdctl {

// Sends WM_COMMAND(id, code) with the control's handle to its parent.
inline void NotifyParent(HWND hwnd, UINT code) {
    const HWND parent = GetParent(hwnd);
    if (!parent) return;
    SendMessage(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd), static_cast<int>(code)),
                reinterpret_cast<LPARAM>(hwnd));
}

}  // namespace stdctl

// The built-in BUTTON class: push buttons, check boxes, radio buttons, group
// boxes and owner-drawn buttons, with the classic press tracking.
#pragma once

#include "platform/window/user.h"

namespace stdctl {

LRESULT ButtonWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

}  // namespace stdctl

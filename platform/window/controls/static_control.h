// The built-in STATIC class: text labels, pictures, frames and rectangles.
#pragma once

#include "platform/window/user.h"

namespace stdctl {

LRESULT StaticWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

}  // namespace stdctl

// What the window layer needs of the drawing service beyond the classic
// interface: device contexts that draw into a region of a window's backing
// bitmap (for GetDC, GetWindowDC and BeginPaint), and the screen size.
#pragma once

#include "platform/draw/gdi.h"

// Makes a DC that draws into `target` (a top-level window's backing bitmap).
//
// - deviceOrigin: the pixel of `target` where the DC's logical 0,0 lies when
//   the window and viewport origins are 0,0, i.e. the top-left corner of the
//   window's client area (or of the whole window, for a window DC) on the
//   backing bitmap. Logical x lands at deviceOrigin.x + viewportOrg.x -
//   windowOrg.x + x.
// - deviceClip: the rectangle of `target` pixels the DC may touch, in target
//   pixels (not logical coordinates), right/bottom exclusive; usually the
//   client rectangle on the bitmap, intersected with the update rectangle for
//   BeginPaint. The bitmap's own bounds always apply as well.
//
// The DC starts like a fresh memory DC (black pen, white brush, system font,
// black text on white, OPAQUE). IntersectClipRect and friends can narrow the
// clip further; SelectObject of a bitmap into it fails (returns null).
// The DC keeps a reference on `target`: DeleteObject(target) is refused until
// the DC is destroyed. Returns null if `target` is not a live bitmap.
HDC CreateSurfaceDC(HBITMAP target, RECT deviceClip, POINT deviceOrigin);

// Destroys a DC made by CreateSurfaceDC (same as DeleteDC). Objects the
// caller selected into it stay alive and become deletable again.
void DestroySurfaceDC(HDC hdc);

// Moves where logical 0,0 lands, e.g. when a cached DC is reused for another
// window of the same backing bitmap. The clip is not moved.
void SetSurfaceDCOrigin(HDC hdc, POINT deviceOrigin);

// The screen size reported by GetSystemMetrics(SM_CXSCREEN/SM_CYSCREEN);
// the window layer sets it from its host (default 1024x768).
void SetScreenSize(int width, int height);

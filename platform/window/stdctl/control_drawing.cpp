/*
 * Gives the controls their shared drawing steps. A control first calls RequestColours, then uses
 * the brush to fill its background, or calls EraseWithParent when the brush is hollow. Both may
 * send messages to the parent, so its code runs in the middle of the control's painting.
 */
#include "platform/window/stdctl/control_drawing.h"

namespace stdctl {

HBRUSH RequestColours(HWND hwnd, HDC hdc, UINT message, int defaultColor) {
    const HWND parent = GetParent(hwnd);
    const LRESULT answer = parent ? SendMessage(parent, message, reinterpret_cast<WPARAM>(hdc),
                                                reinterpret_cast<LPARAM>(hwnd))
                                  : 0;
    // Any brush means the parent has chosen; the DC's colours are left as it set them.
    if (answer != 0) return reinterpret_cast<HBRUSH>(answer);
    SetTextColor(hdc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(hdc, GetSysColor(defaultColor));
    return GetSysColorBrush(defaultColor);
}

bool IsHollow(HBRUSH brush) {
    return static_cast<HGDIOBJ>(brush) == GetStockObject(NULL_BRUSH);
}

void FillBackground(HDC hdc, const RECT& r, HBRUSH brush) {
    if (brush && !IsHollow(brush)) FillRect(hdc, &r, brush);
}

void EraseWithParent(HWND hwnd, HDC hdc) {
    const HWND parent = GetParent(hwnd);
    if (!parent) return;
    POINT at{0, 0};
    MapWindowPoints(hwnd, parent, &at, 1);
    // The parent draws in its own client coordinates; the DC's clip keeps it
    // to the control. Its state is restored so the colour answer survives.
    const draw::SavedDCState saved(hdc);
    POINT old;
    GetWindowOrgEx(hdc, &old);
    // For a control at (10, 20) in its parent, the origin moves by that much, so the parent's
    // point (10, 20) lands on the control's (0, 0).
    SetWindowOrgEx(hdc, old.x + at.x, old.y + at.y, nullptr);
    SendMessage(parent, WM_ERASEBKGND, reinterpret_cast<WPARAM>(hdc), 0);
}

void DrawFocusDots(HDC hdc, const RECT& r) {
    if (r.right - r.left < 1 || r.bottom - r.top < 1) return;
    auto dot = [hdc](int x, int y) {
        if (((x + y) & 1) == 0) PatBlt(hdc, x, y, 1, 1, DSTINVERT);
    };
    for (int x = r.left; x < r.right; ++x) {
        dot(x, r.top);
        // On a rectangle one pixel high, inverting the same dot twice would undo it.
        if (r.bottom - 1 > r.top) dot(x, r.bottom - 1);
    }
    for (int y = r.top + 1; y < r.bottom - 1; ++y) {
        dot(r.left, y);
        if (r.right - 1 > r.left) dot(r.right - 1, y);
    }
}

void RepaintNow(HWND hwnd, bool erase) {
    InvalidateRect(hwnd, nullptr, erase ? TRUE : FALSE);
    UpdateWindow(hwnd);
}

HFONT ControlFont(HFONT font) {
    return font ? font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

}  // namespace stdctl

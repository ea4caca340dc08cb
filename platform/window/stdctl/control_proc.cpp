/*
 * Supplies the fallback for messages a control does not handle itself; `font` refers to the
 * caller's own field, so WM_SETFONT writes straight into it.
 */
#include "platform/window/stdctl/control_proc.h"

namespace stdctl {

LRESULT DefControlProc(HWND hwnd, HFONT& font, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_SETTEXT: {
            // The text is stored before the repaint is requested, and the result is passed on.
            const LRESULT r = DefWindowProc(hwnd, msg, wp, lp);
            InvalidateRect(hwnd, nullptr, TRUE);
            return r;
        }
        case WM_ENABLE:
            InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        case WM_SETFONT:
            font = reinterpret_cast<HFONT>(wp);
            if (lp) InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        case WM_GETFONT:
            return reinterpret_cast<LRESULT>(font);
        default:
            return DefWindowProc(hwnd, msg, wp, lp);
    }
}

}  // namespace stdctl

// The default window procedure: what a window does with a message its own
// procedure passes on.
#include <cstring>

#include "platform/draw/gdi.h"
#include "platform/window/internal.h"
#include "platform/window/observer.h"

namespace win {
namespace {

// Sets the colours on the control's device context and returns the brush for its background. Edit
// fields and list boxes get the window colour, all other controls the button face.
LRESULT DefCtlColor(UINT msg, WPARAM wp) {
    HDC hdc = reinterpret_cast<HDC>(wp);
    if (msg == WM_CTLCOLOREDIT || msg == WM_CTLCOLORLISTBOX) {
        SetTextColor(hdc, GetSysColor(COLOR_WINDOWTEXT));
        SetBkColor(hdc, GetSysColor(COLOR_WINDOW));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
    }
    SetTextColor(hdc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(hdc, GetSysColor(COLOR_BTNFACE));
    return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
}

// The class background: a system colour index plus one, or a brush.
HBRUSH ClassBrush(const Window* w) {
    HBRUSH b = w->cls ? w->cls->background : nullptr;
    auto v = reinterpret_cast<std::uintptr_t>(b);
    if (v == 0) return nullptr;
    // The added one keeps colour index 0 distinct from a null background. A stored 6 means index
    // 5, COLOR_WINDOW; values above 64 are taken as brush handles.
    if (v <= 64) return GetSysColorBrush(static_cast<int>(v) - 1);
    return b;
}

LRESULT DefSysCommand(HWND hwnd, WPARAM wp) {
    Window* w = Get(hwnd);
    if (!w) return 0;
    Window* top = TopOf(w);
    // The system uses the low four bits of the command itself, so they are masked off before
    // comparing.
    switch (wp & 0xFFF0) {
    case SC_CLOSE:
        // A disabled Close entry in the system menu also stops Alt+F4 and any other SC_CLOSE that
        // arrives here.
        if (top->top && top->top->sysMenu && !IsMenuItemEnabled(top->top->sysMenu, SC_CLOSE)) return 0;
        Deliver(hwnd, WM_CLOSE, 0, 0);
        return 0;
    case SC_KEYMENU:
    case SC_MOUSEMENU_INTERNAL: {
        RECT ir = IconRect(top);
        // The icon and caption rectangles are relative to the window, so its screen origin is
        // added; the menu opens just below the caption.
        OpenSystemMenu(top->handle, top->rect.left + ir.left, top->rect.top + CaptionRect(top).bottom);
        return 0;
    }
    case SC_MOVE:
        // Where no person can press keys, there is nothing to move with.
        if (Host().CanWaitForInput()) MoveWithKeyboard(top->handle);
        return 0;
    case SC_MINIMIZE:
        if (top->top && top->top->surface) Host().Minimize(top->top->surface);
        return 0;
    default: return 0;
    }
}

LRESULT DefSetText(Window* w, LPARAM lp) {
    const char* s = reinterpret_cast<const char*>(lp);
    // A null pointer clears the text.
    w->text = s ? s : "";
    // Only a window with top-level state has a frame to redraw and a host title to update; the
    // observer hears of the change for any window.
    if (w->top) {
        w->top->frameDirty = true;
        InvalidateNonClient(w);
        if (w->top->surface) Host().SetTitle(w->top->surface, w->text);
    }
    if (WindowObserver* o = GetWindowObserver()) o->TextChanged(w->handle);
    return TRUE;
}

// The size counts the terminating null, the result does not. For "né" (6E C3 A9) and size 3, n
// starts at 2, falls on the continuation byte A9 and drops to 1, so only "n" is copied.
LRESULT DefGetText(const Window* w, WPARAM size, LPARAM lp) {
    char* buf = reinterpret_cast<char*>(lp);
    if (!buf || size == 0) return 0;
    std::size_t n = std::min<std::size_t>(w->text.size(), size - 1);
    // Never cut a UTF-8 sequence in half.
    while (n > 0 && n < w->text.size() && (static_cast<unsigned char>(w->text[n]) & 0xC0) == 0x80) --n;
    std::memcpy(buf, w->text.data(), n);
    buf[n] = '\0';
    return static_cast<LRESULT>(n);
}

LRESULT DefEraseBackground(const Window* w, WPARAM wp) {
    HBRUSH b = ClassBrush(w);
    // Zero tells the sender that the background was not erased.
    if (!b) return 0;
    RECT rc = ClientRectOf(w);
    FillRect(reinterpret_cast<HDC>(wp), &rc, b);
    return 1;
}

// Stores the small or big icon; a top-level window redraws its caption and
// gives the host its big icon (the small one when it has no big one).
LRESULT DefSetIcon(Window* w, WPARAM which, LPARAM lp) {
    HICON& slot = which == ICON_BIG ? w->iconBig : w->iconSmall;
    // The previous handle goes back to the sender and is not destroyed here.
    HICON old = slot;
    slot = reinterpret_cast<HICON>(lp);
    if (w->top) {
        w->top->frameDirty = true;
        InvalidateNonClient(w);
        SendIconToHost(w);
    }
    return reinterpret_cast<LRESULT>(old);
}

LRESULT DefNcHitTest(const Window* w, LPARAM lp) {
    // The point is in screen coordinates and may be negative on a monitor left of or above the
    // main one, hence the signed macros.
    POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
    RECT wr;
    GetWindowRect(w->handle, &wr);
    if (!Contains(wr, p)) return HTNOWHERE;
    // A top-level window tests its frame in window coordinates. A child knows only client area and
    // border, so any point outside its client rectangle is border.
    if (!w->IsChild()) return FrameHitTest(w, POINT{p.x - wr.left, p.y - wr.top});
    POINT o = ClientOriginOnScreen(w);
    RECT c = ClientRectOf(w);
    return Contains(c, POINT{p.x - o.x, p.y - o.y}) ? HTCLIENT : HTBORDER;
}

// An activated window gives the focus back to the child that last had it,
// else takes it itself, unless the focus is already within it.
LRESULT DefActivate(HWND hwnd, WPARAM wp) {
    // Only the low word holds the activation state; the high word tells whether the window is
    // minimised.
    if (LOWORD(wp) == WA_INACTIVE) return 0;
    HWND f = GetFocus();
    if (!f || (f != hwnd && !IsChild(hwnd, f))) {
        Window* w = Get(hwnd);
        HWND saved = w && w->top ? w->top->lastFocus : nullptr;
        // The remembered handle counts only while it is still a descendant of this window;
        // otherwise the window takes the focus itself.
        SetFocus(IsChild(hwnd, saved) ? saved : hwnd);
    }
    return 0;
}

// System keys of a child go to its parent; a top-level window closes on
// Alt+F4 and opens its system menu on Alt+Space.
LRESULT DefSystemKey(Window* w, UINT msg, WPARAM wp, LPARAM lp) {
    // The parent's own procedure sees the message first and may pass it on here again, so it
    // climbs level by level. WM_MOUSEWHEEL takes the same route and ends with 0 at a top-level
    // window.
    if (w->IsChild()) return Deliver(w->parent, msg, wp, lp);
    const HWND hwnd = w->handle;
    if (msg == WM_SYSKEYDOWN && static_cast<int>(wp) == VK_F4 && ModifierDown(VK_MENU))
        Deliver(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    else if (msg == WM_SYSCHAR && wp == ' ')
        Deliver(hwnd, WM_SYSCOMMAND, SC_KEYMENU, ' ');
    return 0;
}

}  // namespace

// The caller must make sure that w->top is set, as DefSetIcon does. Without a surface, an icon or
// its pixels the host keeps what it has.
void SendIconToHost(Window* w) {
    HICON icon = w->iconBig ? w->iconBig : w->iconSmall;
    int iw = 0, ih = 0;
    const std::uint32_t* px = nullptr;
    if (w->top->surface && icon && GetIconSize(icon, false, &iw, &ih, &px) && px)
        Host().SetIcon(w->top->surface, iw, ih, px);
}

}  // namespace win

using namespace win;

LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    Window* w = Get(hwnd);
    if (!w) return 0;
    switch (msg) {
    case WM_NCCREATE: {
        auto* cs = reinterpret_cast<const CREATESTRUCT*>(lp);
        // The initial text is stored directly, without the title update and observer call of
        // DefSetText.
        if (cs && cs->lpszName) w->text = cs->lpszName;
        // FALSE here would make the window creation fail.
        return TRUE;
    }
    case WM_SETTEXT: return DefSetText(w, lp);
    case WM_GETTEXT: return DefGetText(w, wp, lp);
    // Counts bytes without the terminating null, so a buffer for WM_GETTEXT needs one more.
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(w->text.size());
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // Even with nothing to draw, this pair validates the update region; otherwise WM_PAINT
        // would keep coming.
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND: return DefEraseBackground(w, wp);
    // Destroys the window unless its own procedure handles WM_CLOSE, for instance to ask first.
    // The pointer w must not be used after this.
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    case WM_CTLCOLORMSGBOX: case WM_CTLCOLOREDIT: case WM_CTLCOLORLISTBOX: case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG: case WM_CTLCOLORSCROLLBAR: case WM_CTLCOLORSTATIC:
        return DefCtlColor(msg, wp);
    case WM_CANCELMODE:
        // Releases the capture only if this window holds it, so another window's drag goes on.
        if (GetCapture() == hwnd) ReleaseCapture();
        return 0;
    case WM_SYSCOMMAND: return DefSysCommand(hwnd, wp);
    case WM_SYSKEYDOWN: case WM_SYSCHAR: case WM_SYSKEYUP: case WM_MOUSEWHEEL:
        return DefSystemKey(w, msg, wp, lp);
    case WM_SETICON: return DefSetIcon(w, wp, lp);
    case WM_GETICON: return reinterpret_cast<LRESULT>(wp == ICON_BIG ? w->iconBig : w->iconSmall);
    case WM_NCHITTEST: return DefNcHitTest(w, lp);
    case WM_NCLBUTTONDOWN:
        if (wp == HTCLOSE) TrackCloseBox(hwnd);
        else if (wp == HTSYSMENU) Deliver(hwnd, WM_SYSCOMMAND, SC_MOUSEMENU_INTERNAL, lp);
        return 0;
    case WM_NCRBUTTONUP:
        // The message carries screen coordinates, so the menu opens at the pointer.
        if (wp == HTCAPTION || wp == HTSYSMENU) OpenSystemMenu(hwnd, GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
        return 0;
    case WM_ACTIVATE: return DefActivate(hwnd, wp);
    // The value of MA_ACTIVATE: the click activates the window and is still delivered.
    case WM_MOUSEACTIVATE: return 1;
    // TRUE lets the title bar change between its active and inactive look.
    case WM_NCACTIVATE: return TRUE;
    case WM_QUERYDRAGICON: return 0;
    default: return 0;
    }
}

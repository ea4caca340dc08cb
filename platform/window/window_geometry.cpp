// Where windows are and whether they show: client and window rectangles,
// coordinate mapping, moving and sizing, showing and hiding, enabling, and
// centring within the work area.
#include "platform/draw/gdi.h"
#include "platform/draw/surface_dc.h"
#include "platform/window/internal.h"
#include "platform/window/observer.h"

namespace win {
namespace {

// The observer may be absent, and its callback can run code that destroys the window, so
// ShowTopLevel and HideTopLevel look the handle up again after this call.
void NotifyVisibility(HWND hwnd) {
    if (WindowObserver* o = GetWindowObserver()) o->VisibilityChanged(hwnd);
}

// The menu and message box tests come first, so neither kind can be taken for the main window.
// While no main window is set, an unowned window counts as Main; an owned one is a Dialog.
host::SurfaceKind KindOf(Window* w) {
    if (w->kind == WindowKind::Menu) return host::SurfaceKind::Menu;
    if (w->kind == WindowKind::MessageBox) return host::SurfaceKind::Popup;
    HWND main = GetMainWindow();
    if (main == w->handle || (!main && !w->owner)) return host::SurfaceKind::Main;
    return host::SurfaceKind::Dialog;
}

// Works once per top-level window: hiding keeps the surface, and ReleaseTopLevel gives it up. The
// rectangle is copied only here, so later moves must reach the host through SetTopLevelBounds.
void EnsureSurface(Window* w) {
    if (w->top->surface) return;
    host::SurfaceDesc d;
    d.x = w->rect.left;
    d.y = w->rect.top;
    d.width = w->rect.right - w->rect.left;
    d.height = w->rect.bottom - w->rect.top;
    d.kind = KindOf(w);
    d.title = w->text;
    if (Window* o = Get(w->owner); o && o->top) d.owner = o->top->surface;
    d.modal = w->kind == WindowKind::MessageBox || (w->dlg && w->dlg->modal);
    w->top->surface = Host().CreateSurface(d);
    UpdateHostDragArea(w);
    SendIconToHost(w);
}

// Activation passes from a hidden window to its owner, else to the next
// visible window.
void PassActivationOn(Window* hidden) {
    const HWND hwnd = hidden->handle;
    HWND next = nullptr;
    Window* o = Get(hidden->owner);
    // A disabled owner is passed over, since it could take no input; the search below then picks
    // another window.
    if (o && (o->style & WS_VISIBLE) && !(o->style & WS_DISABLED)) next = o->handle;
    if (!next) {
        for (HWND t : TopLevels()) {
            Window* c = Get(t);
            if (c && t != hwnd && (c->style & WS_VISIBLE) && !(c->style & WS_DISABLED) && c->kind != WindowKind::Menu) {
                next = t;
                break;
            }
        }
    }
    // With no visible, enabled window left, next is still null and is passed on as such.
    ActivateTopLevel(next, false);
}

// A top-level window gets its host surface when first shown, with its first
// frame painted before it appears.
void ShowTopLevel(HWND hwnd, int cmd) {
    Window* w = Get(hwnd);
    // The style bit changes before the observer is told, so a callback that asks about the window
    // already sees it as visible.
    w->style |= WS_VISIBLE;
    NotifyVisibility(hwnd);
    if (!(w = Get(hwnd))) return;
    EnsureSurface(w);
    BringTopLevelToFront(hwnd);
    w->top->frameDirty = true;
    InvalidateWindow(w, nullptr, true, true);
    // Decided once, so that the host and ActivateTopLevel below act on the same answer. Menus,
    // disabled windows and SW_SHOWNA appear without taking activation.
    const bool activate = cmd != SW_SHOWNA && w->kind != WindowKind::Menu && !(w->style & WS_DISABLED);
    PaintNow(w);
    // Painting runs the window's own handlers, which may destroy it; w must not be used again
    // before this lookup.
    if (!(w = Get(hwnd))) return;
    PresentAll();
    Host().Show(w->top->surface, true, activate);
    if (activate) ActivateTopLevel(hwnd, false);
}

void HideTopLevel(HWND hwnd) {
    Window* w = Get(hwnd);
    w->style &= ~WS_VISIBLE;
    NotifyVisibility(hwnd);
    if (!(w = Get(hwnd))) return;
    if (w->top->surface) Host().Show(w->top->surface, false, false);
    // WS_VISIBLE is already clear here, so the window being hidden can't be chosen again. Hiding
    // an inactive window leaves activation where it is.
    if (w->top->active) PassActivationOn(w);
    // The host's keyboard focus goes back to the active window (a menu
    // or box that took it is gone).
    if (Window* a = Get(GetActiveWindow()); a && a->top->surface && (a->style & WS_VISIBLE))
        Host().Raise(a->top->surface);
}

BOOL ShowTopLevelWindow(HWND hwnd, int cmd) {
    Window* w = Get(hwnd);
    const bool was = (w->style & WS_VISIBLE) != 0;
    const bool show = cmd != SW_HIDE;
    // Handled before the show test, because these commands differ from SW_HIDE and would otherwise
    // count as a request to show. Only the host is told here; the WS_MINIMIZE bit is changed by
    // SetIconic.
    if (cmd == SW_MINIMIZE || cmd == SW_SHOWMINIMIZED) {
        if (w->top->surface) Host().Minimize(w->top->surface);
        return was;
    }
    // No change of visibility means no WM_SHOWWINDOW and no repaint. Showing a visible window
    // again still activates it, unless the command is SW_SHOWNA.
    if (show == was) {
        if (show && cmd != SW_SHOWNA) ActivateTopLevel(hwnd, false);
        return was;
    }
    // Sent while the style still holds the old state. The handler may destroy the window, hence
    // the lookup before going on.
    Deliver(hwnd, WM_SHOWWINDOW, show, 0);
    if (!Get(hwnd)) return was;
    if (show) ShowTopLevel(hwnd, cmd);
    else HideTopLevel(hwnd);
    return was;
}

// A child shows or hides within its parent, which repaints the area.
BOOL ShowChildWindow(HWND hwnd, int cmd) {
    Window* w = Get(hwnd);
    const bool was = (w->style & WS_VISIBLE) != 0;
    const bool show = cmd != SW_HIDE;
    if (show == was) return was;
    Deliver(hwnd, WM_SHOWWINDOW, show, 0);
    if (!(w = Get(hwnd))) return was;
    if (show) {
        w->style |= WS_VISIBLE;
        InvalidateParentArea(w);
        InvalidateWindow(w, nullptr, true, true);
    } else {
        // Invalidated while the child still has WS_VISIBLE; when showing, the bit is set first for
        // the same reason. Both paths thus ask for the parent's repaint with the child counted as
        // visible.
        InvalidateParentArea(w);
        w->style &= ~WS_VISIBLE;
    }
    NotifyVisibility(hwnd);
    return was;
}

// Moves a child within its parent's z-order: to the top, the bottom, or
// just below `after`.
void ReorderChild(Window* w, HWND after) {
    Window* p = Get(w->parent);
    if (!p) return;
    auto& v = p->children;
    // Removed before the search, so that the handle never stands in the list twice and the
    // iterator found below stays valid.
    std::erase(v, w->handle);
    if (after == HWND_TOP) v.insert(v.begin(), w->handle);
    else if (after == HWND_BOTTOM) v.push_back(w->handle);
    else {
        // The list runs from topmost to bottom, so "below" means one place later: moving C after A
        // in A, B, C gives A, C, B. If `after` is not a sibling, the child goes to the bottom.
        auto it = std::find(v.begin(), v.end(), after);
        v.insert(it == v.end() ? v.end() : it + 1, w->handle);
    }
    if (w->style & WS_VISIBLE) InvalidateParentArea(w);
}

// A child's new rectangle: both the old and the new area repaint, and the
// child hears of the move and the new size.
void SetChildBounds(Window* w, const RECT& r) {
    const HWND hwnd = w->handle;
    const bool sized = (r.right - r.left) != (w->rect.right - w->rect.left) ||
                       (r.bottom - r.top) != (w->rect.bottom - w->rect.top);
    const bool moved = r.left != w->rect.left || r.top != w->rect.top;
    // Must come before w->rect is replaced, or the area the child leaves would not be repainted.
    if (w->style & WS_VISIBLE) InvalidateParentArea(w);
    w->rect = r;
    if (w->style & WS_VISIBLE) {
        InvalidateParentArea(w);
        InvalidateWindow(w, nullptr, true, true);
    }
    const RECT in = NonClientInsets(w);
    // The position sent is that of the client area within the parent's client area: a child moved
    // to (10, 20) with a 2-pixel client edge reports (12, 22). The insets were read beforehand
    // because this message may destroy the child.
    if (moved) Deliver(hwnd, WM_MOVE, 0, MAKELPARAM(r.left + in.left, r.top + in.top));
    if (sized && (w = Get(hwnd))) {
        const RECT c = ClientRectOf(w);
        Deliver(hwnd, WM_SIZE, 0, MAKELPARAM(c.right, c.bottom));
    }
}

}  // namespace

// Width of the border on each side, between the window rectangle and the client area. Painting,
// hit positions and client sizes agree only while they share these numbers.
RECT NonClientInsets(const Window* w) {
    RECT r{};
    if (!w->IsChild()) {
        if (HasFrame(w)) {
            r = RECT{3, 3, 3, 3};
            // WS_CAPTION is made of two bits, one of them WS_BORDER, so the whole mask is
            // compared. A framed window with a caption has insets 3, 22, 3, 3: at 100 by 80 its
            // client area is 94 by 55.
            if ((w->style & WS_CAPTION) == WS_CAPTION) r.top += 19;
        } else if (w->style & WS_BORDER) {
            r = RECT{1, 1, 1, 1};
        }
        return r;
    }
    // A child's edges add up, unlike those of a top-level window: a client edge with WS_BORDER
    // gives 2 + 1 = 3 on every side.
    int n = 0;
    if (w->exStyle & WS_EX_CLIENTEDGE) n += 2;
    if (w->exStyle & WS_EX_STATICEDGE) n += 1;
    if (w->exStyle & WS_EX_DLGMODALFRAME) n += 3;
    if (w->style & WS_BORDER) n += 1;
    return RECT{n, n, n, n};
}

RECT ClientRectOf(const Window* w) {
    RECT in = NonClientInsets(w);
    int cx = (w->rect.right - w->rect.left) - in.left - in.right;
    int cy = (w->rect.bottom - w->rect.top) - in.top - in.bottom;
    // Clamped because a window can be smaller than its border: 4 pixels wide with 3 on each side
    // would give -2.
    return RECT{0, 0, std::max(0, cx), std::max(0, cy)};
}

// Climbs the tree by mutual recursion with ClientOriginOnTop, adding one child offset and one
// parent inset per level. The result is measured from the top-level window's outer corner, frame
// included. A child at (10, 20) in a captioned window whose client area starts at (3, 22) lies at
// (13, 42).
POINT WindowOriginOnTop(const Window* w) {
    if (!w->IsChild()) return POINT{0, 0};
    const Window* p = Get(w->parent);
    if (!p) return POINT{0, 0};
    POINT pc = ClientOriginOnTop(p);
    return POINT{pc.x + w->rect.left, pc.y + w->rect.top};
}

POINT ClientOriginOnTop(const Window* w) {
    POINT o = WindowOriginOnTop(w);
    RECT in = NonClientInsets(w);
    return POINT{o.x + in.left, o.y + in.top};
}

// Adds the top-level window's screen position to the offset within it; the mapping functions below
// all rest on this sum. Without a top-level window the offset alone is returned.
POINT ClientOriginOnScreen(const Window* w) {
    const Window* top = TopOf(const_cast<Window*>(w));
    POINT o = ClientOriginOnTop(w);
    if (!top) return o;
    return POINT{o.x + top->rect.left, o.y + top->rect.top};
}

void SetTopLevelBounds(Window* w, const RECT& r, bool fromHost) {
    HWND h = w->handle;
    bool sized = (r.right - r.left) != (w->rect.right - w->rect.left) ||
                 (r.bottom - r.top) != (w->rect.bottom - w->rect.top);
    bool moved = r.left != w->rect.left || r.top != w->rect.top;
    // Stored before the backing is resized and before any message goes out, so handlers that ask
    // for the geometry get the new one.
    w->rect = r;
    if (sized) ResizeBacking(w);
    // When the change came from the host it is not sent back, which would otherwise echo the same
    // bounds.
    if (!fromHost && w->top && w->top->surface)
        Host().SetBounds(w->top->surface, r.left, r.top, r.right - r.left, r.bottom - r.top);
    if (moved) {
        POINT o = ClientOriginOnScreen(w);
        Deliver(h, WM_MOVE, 0, MAKELPARAM(o.x, o.y));
    }
    if (sized) {
        // The WM_MOVE handler may have destroyed the window, so w is not trusted for the size
        // message.
        if (Window* ww = Get(h)) {
            RECT c = ClientRectOf(ww);
            Deliver(h, WM_SIZE, 0, MAKELPARAM(c.right, c.bottom));
        }
    }
}

void CentreWindow(HWND hwnd, HWND owner, bool overOwner) {
    Window* w = Get(hwnd);
    if (!w) return;
    RECT work;
    SystemParametersInfoWorkArea(&work);
    RECT around = work;
    if (overOwner) {
        // Over the nearest visible owner; an owner not yet shown has no place on screen.
        for (Window* o = Get(owner); o; o = Get(o->owner)) {
            if (o->style & WS_VISIBLE) {
                around = o->rect;
                break;
            }
        }
    }
    const int cx = w->rect.right - w->rect.left, cy = w->rect.bottom - w->rect.top;
    // Half the spare room goes on each side: a window 300 wide over an owner from 200 to 600
    // starts at 200 + 50 = 250. If it is wider than the owner the spare room is negative, and it
    // overhangs on both sides.
    int x = around.left + ((around.right - around.left) - cx) / 2;
    int y = around.top + ((around.bottom - around.top) - cy) / 2;
    // The outer max lets the left edge win: in a work area from 0 to 800, a window 1000 wide is
    // first limited to -200, then brought back to 0.
    x = std::max<int>(work.left, std::min<int>(x, work.right - cx));
    y = std::max<int>(work.top, std::min<int>(y, work.bottom - cy));
    SetWindowPos(hwnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void KeepOnScreen() {
    // The new screen size is passed on before the work area is read and any window is moved.
    const SIZE screen = Host().ScreenSize();
    ::SetScreenSize(screen.cx, screen.cy);
    RECT work;
    SystemParametersInfoWorkArea(&work);
    const std::vector<HWND> tops = TopLevels();  // moving one may close or open others
    for (HWND h : tops) {
        Window* w = Get(h);
        // A menu closes before it could be lost; it is not moved about.
        if (!w || !(w->style & WS_VISIBLE) || w->kind == WindowKind::Menu) continue;
        const int cx = w->rect.right - w->rect.left, cy = w->rect.bottom - w->rect.top;
        // Left and top edges win over right and bottom: the caption stays reachable.
        const int x = std::max<int>(work.left, std::min<int>(w->rect.left, work.right - cx));
        const int y = std::max<int>(work.top, std::min<int>(w->rect.top, work.bottom - cy));
        // Windows already inside are left alone and get no WM_MOVE. In a work area from 0 to 800,
        // one at 700 with width 300 moves to 500.
        if (x != w->rect.left || y != w->rect.top)
            SetWindowPos(h, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void SetIconic(Window* w, bool iconic) {
    const DWORD style = iconic ? (w->style | WS_MINIMIZE) : (w->style & ~WS_MINIMIZE);
    // Repeating the current state stops here, so the observer hears only of real changes.
    if (style == w->style) return;
    w->style = style;
    const HWND h = w->handle;
    if (!iconic) {
        // What it painted as an icon goes: it shows whole again.
        InvalidateNonClient(w);
        RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    }
    if (WindowObserver* o = GetWindowObserver()) o->StateChanged(h);
}

}  // namespace win

using namespace win;

// The result tells whether the window was visible before, not whether the call succeeded; an
// unknown handle also gives FALSE.
BOOL ShowWindow(HWND hwnd, int cmd) {
    Window* w = Get(hwnd);
    if (!w) return FALSE;
    return w->IsChild() ? ShowChildWindow(hwnd, cmd) : ShowTopLevelWindow(hwnd, cmd);
}

BOOL IsWindowVisible(HWND hwnd) {
    Window* w = Get(hwnd);
    // Asks about the whole chain, so a child with its own WS_VISIBLE bit can still be reported as
    // hidden.
    return w && IsVisibleChain(w) ? TRUE : FALSE;
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
    Window* w = Get(hwnd);
    if (!w) return FALSE;
    bool wasDisabled = (w->style & WS_DISABLED) != 0;
    // True when the window is already in the requested state: enabling an enabled one compares
    // false with false. Like the other exits, it returns whether the window was disabled before.
    if (wasDisabled == !enable) return wasDisabled;
    if (enable) {
        w->style &= ~WS_DISABLED;
    } else {
        // Called while the window still counts as enabled. It may end with the window gone, so the
        // handle is looked up before the bit is set.
        OnWindowDisabled(w);
        if (!(w = Get(hwnd))) return wasDisabled;
        w->style |= WS_DISABLED;
    }
    Deliver(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
    if (Get(hwnd))
        if (WindowObserver* o = GetWindowObserver()) o->StateChanged(hwnd);
    if ((w = Get(hwnd)) && !w->IsChild()) {
        w->top->frameDirty = true;
        InvalidateNonClient(w);
        UpdateHostDragArea(w);  // at once: the caption of a disabled window drags nothing
    }
    return wasDisabled;
}

BOOL IsWindowEnabled(HWND hwnd) {
    Window* w = Get(hwnd);
    return w && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}

BOOL IsIconic(HWND hwnd) {
    Window* w = Get(hwnd);
    return w && (w->style & WS_MINIMIZE) ? TRUE : FALSE;
}

BOOL SetWindowPos(HWND hwnd, HWND after, int x, int y, int cx, int cy, UINT flags) {
    Window* w = Get(hwnd);
    if (!w) return FALSE;
    // Starts from the current rectangle so that each part left out by a flag keeps its value. The
    // move comes before the sizing, because right and bottom are counted from the new corner: 10,
    // 10, 110, 60 moved to (30, 40) and sized 200 by 80 becomes 30, 40, 230, 120.
    RECT r = w->rect;
    if (!(flags & SWP_NOMOVE)) r = Offset(r, x - r.left, y - r.top);
    if (!(flags & SWP_NOSIZE)) {
        r.right = r.left + std::max(0, cx);
        r.bottom = r.top + std::max(0, cy);
    }
    if (!(flags & SWP_NOZORDER) && w->IsChild()) ReorderChild(w, after);
    const bool changed = r.left != w->rect.left || r.top != w->rect.top || r.right != w->rect.right ||
                         r.bottom != w->rect.bottom;
    if (changed) {
        if (!w->IsChild()) {
            SetTopLevelBounds(w, r, false);
            if ((w = Get(hwnd))) {
                w->top->frameDirty = true;
                InvalidateWindow(w, nullptr, true, true);
            }
        } else {
            SetChildBounds(w, r);
        }
    }
    // Handlers run by the bounds change may have destroyed the window; the call still reports
    // success, as the change was made.
    if (!Get(hwnd)) return TRUE;
    if (flags & SWP_SHOWWINDOW) ShowWindow(hwnd, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
    if (flags & SWP_HIDEWINDOW) ShowWindow(hwnd, SW_HIDE);
    if ((flags & SWP_FRAMECHANGED) && (w = Get(hwnd))) {
        if (w->top) w->top->frameDirty = true;
        InvalidateNonClient(w);
        InvalidateWindow(w, nullptr, true, true);
    }
    return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int cx, int cy, BOOL repaint) {
    return SetWindowPos(hwnd, nullptr, x, y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL GetClientRect(HWND hwnd, RECT* r) {
    Window* w = Get(hwnd);
    if (!w || !r) return FALSE;
    *r = ClientRectOf(w);
    return TRUE;
}

BOOL GetWindowRect(HWND hwnd, RECT* r) {
    Window* w = Get(hwnd);
    if (!w || !r) return FALSE;
    if (!w->IsChild()) {
        *r = w->rect;
        return TRUE;
    }
    Window* p = Get(w->parent);
    // A child's rectangle is kept in its parent's client coordinates, so the parent's client
    // origin is added, not the child's own.
    POINT o = p ? ClientOriginOnScreen(p) : POINT{};
    *r = Offset(w->rect, o.x, o.y);
    return TRUE;
}

BOOL ClientToScreen(HWND hwnd, POINT* pt) {
    Window* w = Get(hwnd);
    if (!w || !pt) return FALSE;
    POINT o = ClientOriginOnScreen(w);
    pt->x += o.x;
    pt->y += o.y;
    return TRUE;
}

BOOL ScreenToClient(HWND hwnd, POINT* pt) {
    Window* w = Get(hwnd);
    if (!w || !pt) return FALSE;
    POINT o = ClientOriginOnScreen(w);
    pt->x -= o.x;
    pt->y -= o.y;
    return TRUE;
}

// A null handle stands for the screen, whose origin stays (0, 0). With client origins (110, 132)
// and (10, 22) the shift is (100, 110), so point (5, 5) becomes (105, 115).
int MapWindowPoints(HWND from, HWND to, POINT* pts, UINT count) {
    POINT of{}, ot{};
    if (from) {
        Window* w = Get(from);
        if (!w) return 0;
        of = ClientOriginOnScreen(w);
    }
    if (to) {
        Window* w = Get(to);
        if (!w) return 0;
        ot = ClientOriginOnScreen(w);
    }
    int dx = of.x - ot.x, dy = of.y - ot.y;
    for (UINT i = 0; pts && i < count; ++i) {
        pts[i].x += dx;
        pts[i].y += dy;
    }
    // The shift is packed with x in the low word and y in the high word. Zero can mean an unknown
    // window, or two origins that coincide.
    return static_cast<int>(MAKELPARAM(dx, dy));
}

BOOL SystemParametersInfoWorkArea(RECT* r) {
    if (!r) return FALSE;
    InitPlatform();
    *r = Host().WorkArea();
    return TRUE;
}


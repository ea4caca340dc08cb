// The one pointer router: a pointer event goes to the open menu, else the
// capture holder, else the window under the pointer (disabled and
// transparent windows skipped). Also pointer capture, double clicks and the
// close box's own tracking.
#include <cstdlib>

#include "platform/draw/gdi.h"
#include "platform/window/context.h"

namespace win {
namespace {

// The tests run cheapest first: the style bit, then the class, and last the window's own procedure
// through WM_NCHITTEST. A window destroyed while answering counts as transparent too, so the
// caller moves on to the next child.
bool Transparent(Window* w, POINT screen) {
    if (w->exStyle & WS_EX_TRANSPARENT) return true;
    if (ClassIs(w, WC_STATIC) && !(w->style & SS_NOTIFY)) return true;
    HWND h = w->handle;
    LRESULT ht = Deliver(h, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y));
    return !Get(h) || ht == HTTRANSPARENT;
}

// Deepest visible, enabled, non-transparent window of `w`'s children under
// `pt` (w's client coordinates); `w` itself when none.
Window* ChildAt(Window* w, POINT pt, POINT screen) {
    // By index, without a copy: this runs for every pointer move.
    for (std::size_t i = 0; i < w->children.size(); ++i) {
        HWND c = w->children[i];
        Window* cw = Get(c);
        if (!cw || !(cw->style & WS_VISIBLE) || (cw->style & WS_DISABLED)) continue;
        if (!Contains(cw->rect, pt) || Transparent(cw, screen)) continue;
        // Transparent may have run the child's procedure, which can destroy it, so the window is
        // looked up again before its rectangle is used.
        if (!(cw = Get(c))) continue;
        RECT in = NonClientInsets(cw);
        // Converts from the parent's client coordinates to the child's: with pt.x 50, a child at
        // left 30 and a left inset of 2, inner.x is 18. The first child hit decides; the siblings
        // after it are not tried.
        POINT inner{pt.x - cw->rect.left - in.left, pt.y - cw->rect.top - in.top};
        if (!Contains(ClientRectOf(cw), inner)) return cw;  // on its border
        return ChildAt(cw, inner, screen);
    }
    return w;
}

// The first hit in TopLevels() order wins. A hint limits the first pass to windows on that
// surface; when none of them contains the point, the second pass tries the visible windows of all
// surfaces.
Window* TopLevelAt(POINT screen, host::SurfaceId hint) {
    if (hint) {
        for (HWND h : TopLevels()) {
            Window* w = Get(h);
            if (w && w->top && w->top->surface == hint && (w->style & WS_VISIBLE) && Contains(w->rect, screen))
                return w;
        }
    }
    for (HWND h : TopLevels()) {
        Window* w = Get(h);
        if (w && (w->style & WS_VISIBLE) && Contains(w->rect, screen)) return w;
    }
    return nullptr;
}

UINT ButtonMessage(host::MouseButton b, bool down) {
    switch (b) {
    case host::MouseButton::Left: return down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
    case host::MouseButton::Right: return down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
    default: return down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
    }
}

// The position is made relative to the target's client area, so it can be negative for a menu or
// capture holder the pointer has left. The screen position travels beside it.
void QueuePointer(Window* target, UINT msg, POINT screen) {
    POINT o = ClientOriginOnScreen(target);
    QueueInput(MSG{target->handle, msg, MouseKeyFlags(), MAKELPARAM(screen.x - o.x, screen.y - o.y), screen});
}

UINT MaybeDoubleClick(Window* target, UINT downMsg, POINT screen) {
    auto& s = Pointer();
    std::uint32_t now = Host().Ticks();
    // The allowed area is centred on the first press: a metric of 4 gives 2 pixels either way, and
    // the floor of 1 still tolerates a one-pixel slip.
    int half = std::max(1, GetSystemMetrics(SM_CXDOUBLECLK) / 2);
    // lastWasDouble makes a third quick press a plain one, so four quick presses on one spot give
    // down, double, down, double. The class must also ask for double clicks with CS_DBLCLKS.
    bool dbl = target->cls && (target->cls->style & CS_DBLCLKS) && !s.lastWasDouble &&
               s.lastDownWnd == target->handle && s.lastDownMsg == downMsg &&
               now - s.lastDownTime <= GetDoubleClickTime() && std::abs(screen.x - s.lastDownPt.x) <= half &&
               std::abs(screen.y - s.lastDownPt.y) <= half;
    s.lastDownWnd = target->handle;
    s.lastDownMsg = downMsg;
    s.lastDownTime = now;
    s.lastDownPt = screen;
    s.lastWasDouble = dbl;
    return dbl ? downMsg + 2 : downMsg;  // WM_xBUTTONDBLCLK follows WM_xBUTTONUP
}

void RouteCloseBoxTracking(const host::Event& ev) {
    Window* top = Get(Pointer().closeBoxTracked);
    if (!top || !top->top) {
        Pointer().closeBoxTracked = nullptr;
        return;
    }
    POINT wp{ev.x - top->rect.left, ev.y - top->rect.top};
    bool over = Contains(CloseBoxRect(top), wp);
    if (ev.type == host::EventType::MouseUp && ev.button == host::MouseButton::Left) {
        Pointer().closeBoxTracked = nullptr;
        top->top->closePressed = false;
        top->top->frameDirty = true;
        // A release off the box cancels the close. The command is posted, so the window handles it
        // later from the queue and not in the middle of routing.
        if (over) PostMessage(top->handle, WM_SYSCOMMAND, SC_CLOSE, MAKELPARAM(ev.x, ev.y));
        return;
    }
    if (top->top->closePressed != over) {
        top->top->closePressed = over;
        top->top->frameDirty = true;
    }
}

// Outside the client area the frame handles the press: the caption, icon
// and close box get non-client messages.
void QueueNonClient(Window* top, const host::Event& ev, int hit) {
    const POINT pt{ev.x, ev.y};
    const bool down = ev.type == host::EventType::MouseDown;
    const bool up = ev.type == host::EventType::MouseUp;
    UINT msg = 0;
    if (down && ev.button == host::MouseButton::Left) msg = WM_NCLBUTTONDOWN;
    else if (down && ev.button == host::MouseButton::Right) msg = WM_NCRBUTTONDOWN;
    else if (up && ev.button == host::MouseButton::Right) msg = WM_NCRBUTTONUP;
    // msg stays 0 for moves, the middle button and a left release, which queue nothing here.
    // Non-client messages carry screen coordinates, so the point is not converted.
    if (msg) QueueInput(MSG{top->handle, msg, static_cast<WPARAM>(hit), MAKELPARAM(pt.x, pt.y), pt});
}

}  // namespace

WPARAM MouseKeyFlags() {
    WPARAM f = 0;
    if (Pointer().buttons & host::kButtonLeft) f |= MK_LBUTTON;
    if (Pointer().buttons & host::kButtonRight) f |= MK_RBUTTON;
    if (Pointer().buttons & host::kButtonMiddle) f |= MK_MBUTTON;
    if (Keyboard().mods & host::kModShift) f |= MK_SHIFT;
    if (Keyboard().mods & host::kModCtrl) f |= MK_CONTROL;
    return f;
}

void RoutePointer(const host::Event& ev) {
    POINT pt{ev.x, ev.y};
    bool down = ev.type == host::EventType::MouseDown;
    bool up = ev.type == host::EventType::MouseUp;
    // A pressed close box comes before even the menu and the capture, and takes the pointer events
    // until the left button is released or the window is gone.
    if (Pointer().closeBoxTracked) {
        RouteCloseBoxTracking(ev);
        return;
    }
    UINT msg = WM_MOUSEMOVE;
    if (down || up) msg = ButtonMessage(ev.button, down);

    if (Window* menu = Get(ActiveMenuWindow())) {
        QueuePointer(menu, msg, pt);
        return;
    }
    if (Window* cap = Get(Pointer().capture)) {
        if (down) msg = MaybeDoubleClick(cap, msg, pt);
        QueuePointer(cap, msg, pt);
        return;
    }
    Window* top = TopLevelAt(pt, ev.surface);
    if (!top) return;
    if (top->style & WS_DISABLED) {
        // A click on a window behind a modal one brings the modal one forward.
        if (down) BringForward(LastEnabledPopup(top->handle));
        return;
    }
    if (down && !top->top->active && top->kind != WindowKind::Menu) ActivateTopLevel(top->handle, false);
    if (!(top = Get(top->handle))) return;
    POINT wpt{pt.x - top->rect.left, pt.y - top->rect.top};
    int ht = FrameHitTest(top, wpt);
    if (ht != HTCLIENT) {
        QueueNonClient(top, ev, ht);
        return;
    }
    POINT co = ClientOriginOnScreen(top);
    Window* target = ChildAt(top, POINT{pt.x - co.x, pt.y - co.y}, pt);
    if (!target) return;
    POINT to = ClientOriginOnScreen(target);
    if (!Contains(ClientRectOf(target), POINT{pt.x - to.x, pt.y - to.y})) return;  // a control's border
    if (down) msg = MaybeDoubleClick(target, msg, pt);
    QueuePointer(target, msg, pt);
}

void TrackCloseBox(HWND top) {
    Window* w = Get(top);
    if (!w || !w->top) return;
    Pointer().closeBoxTracked = top;
    w->top->closePressed = true;
    w->top->frameDirty = true;
}

void CancelModeForModal() {
    auto& s = Pointer();
    if (HWND c = s.capture; Get(c)) {
        // WM_CANCELMODE lets the holder end its drag and release the capture itself;
        // ReleaseCapture follows if it did not. Otherwise the holder would wait for a button
        // release that goes to the modal window.
        Deliver(c, WM_CANCELMODE, 0, 0);
        if (s.capture) ReleaseCapture();
    }
    s.capture = nullptr;
    if (Window* t = Get(s.closeBoxTracked)) {
        t->top->closePressed = false;
        t->top->frameDirty = true;
    }
    s.closeBoxTracked = nullptr;
}

}  // namespace win

using namespace win;

HWND SetCapture(HWND hwnd) {
    auto& s = Pointer();
    HWND old = Get(s.capture) ? s.capture : nullptr;
    if (!Get(hwnd)) return old;
    // Stored before the old holder is told, so GetCapture already names the new one inside its
    // WM_CAPTURECHANGED handler. Capturing again for the same window sends nothing.
    s.capture = hwnd;
    if (old && old != hwnd) Deliver(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
    return old;
}

BOOL ReleaseCapture() {
    auto& s = Pointer();
    HWND old = s.capture;
    s.capture = nullptr;
    if (Get(old)) Deliver(old, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

HWND GetCapture() { return Get(Pointer().capture) ? Pointer().capture : nullptr; }

// Disabled and transparent children are passed over as in routing, so for a point on one of them
// the result can be its parent.
HWND WindowFromPoint(POINT screenPt) {
    Window* top = TopLevelAt(screenPt, 0);
    if (!top) return nullptr;
    POINT co = ClientOriginOnScreen(top);
    return ChildAt(top, POINT{screenPt.x - co.x, screenPt.y - co.y}, screenPt)->handle;
}

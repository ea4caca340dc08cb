// The one input router (host events to window messages), focus, activation,
// pointer capture and key state.
#include <cstring>

#include "platform/draw/gdi.h"
#include "platform/window/internal.h"
#include "platform/window/observer.h"

namespace win {
namespace {

struct InputState {
    HWND focus = nullptr;
    HWND capture = nullptr;
    HWND active = nullptr;
    bool keys[256] = {};
    bool pressed[256] = {};  // keys down as their own presses and releases say (not the modifier state)
    unsigned buttons = 0;
    unsigned mods = 0;
    // Double-click detection.
    HWND lastDownWnd = nullptr;
    UINT lastDownMsg = 0;
    std::uint32_t lastDownTime = 0;
    POINT lastDownPt{};
    bool lastWasDouble = false;
    // Close box tracking (a non-client capture).
    HWND ncTrack = nullptr;
};

InputState& I() {
    static InputState state;
    return state;
}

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
        if (!(cw = Get(c))) continue;
        RECT in = NonClientInsets(cw);
        POINT inner{pt.x - cw->rect.left - in.left, pt.y - cw->rect.top - in.top};
        if (!Contains(ClientRectOf(cw), inner)) return cw;  // on its border
        return ChildAt(cw, inner, screen);
    }
    return w;
}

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

Window* TopLevelOfSurface(host::SurfaceId id) {
    for (HWND h : TopLevels()) {
        Window* w = Get(h);
        if (w && w->top && w->top->surface == id) return w;
    }
    return nullptr;
}

WPARAM MouseKeyFlags() {
    WPARAM f = 0;
    if (I().buttons & host::kButtonLeft) f |= MK_LBUTTON;
    if (I().buttons & host::kButtonRight) f |= MK_RBUTTON;
    if (I().buttons & host::kButtonMiddle) f |= MK_MBUTTON;
    if (I().mods & host::kModShift) f |= MK_SHIFT;
    if (I().mods & host::kModCtrl) f |= MK_CONTROL;
    return f;
}

void UpdateKeyState(const host::Event& ev) {
    I().mods = ev.mods;
    I().keys[VK_SHIFT] = (ev.mods & host::kModShift) != 0;
    I().keys[VK_CONTROL] = (ev.mods & host::kModCtrl) != 0;
    I().keys[VK_MENU] = (ev.mods & host::kModAlt) != 0;
    if (ev.type == host::EventType::MouseMove || ev.type == host::EventType::MouseDown ||
        ev.type == host::EventType::MouseUp) {
        I().buttons = ev.buttons;
        I().keys[0x01] = (ev.buttons & host::kButtonLeft) != 0;
        I().keys[0x02] = (ev.buttons & host::kButtonRight) != 0;
        I().keys[0x04] = (ev.buttons & host::kButtonMiddle) != 0;
    }
}

UINT ButtonMessage(host::MouseButton b, bool down) {
    switch (b) {
    case host::MouseButton::Left: return down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
    case host::MouseButton::Right: return down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
    default: return down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
    }
}

void QueuePointer(Window* target, UINT msg, POINT screen) {
    POINT o = ClientOriginOnScreen(target);
    QueueInput(MSG{target->handle, msg, MouseKeyFlags(), MAKELPARAM(screen.x - o.x, screen.y - o.y), screen});
}

UINT MaybeDoubleClick(Window* target, UINT downMsg, POINT screen) {
    auto& s = I();
    std::uint32_t now = Host().Ticks();
    int half = std::max(1, GetSystemMetrics(SM_CXDOUBLECLK) / 2);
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
    Window* top = Get(I().ncTrack);
    if (!top || !top->top) {
        I().ncTrack = nullptr;
        return;
    }
    POINT wp{ev.x - top->rect.left, ev.y - top->rect.top};
    bool over = Contains(CloseBoxRect(top), wp);
    if (ev.type == host::EventType::MouseUp && ev.button == host::MouseButton::Left) {
        I().ncTrack = nullptr;
        top->top->closePressed = false;
        top->top->frameDirty = true;
        if (over) PostMessage(top->handle, WM_SYSCOMMAND, SC_CLOSE, MAKELPARAM(ev.x, ev.y));
        return;
    }
    if (top->top->closePressed != over) {
        top->top->closePressed = over;
        top->top->frameDirty = true;
    }
}

void RoutePointer(const host::Event& ev) {
    POINT pt{ev.x, ev.y};
    bool down = ev.type == host::EventType::MouseDown;
    bool up = ev.type == host::EventType::MouseUp;
    if (I().ncTrack) {
        RouteCloseBoxTracking(ev);
        return;
    }
    UINT msg = WM_MOUSEMOVE;
    if (down || up) msg = ButtonMessage(ev.button, down);

    if (Window* menu = Get(ActiveMenuWindow())) {
        QueuePointer(menu, msg, pt);
        return;
    }
    if (Window* cap = Get(I().capture)) {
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
    if (down && !top->top->active && !ClassIs(top, WC_POPUPMENU)) ActivateTopLevel(top->handle, false);
    if (!(top = Get(top->handle))) return;
    POINT wpt{pt.x - top->rect.left, pt.y - top->rect.top};
    int ht = FrameHitTest(top, wpt);
    if (ht != HTCLIENT) {
        if (down && ev.button == host::MouseButton::Left)
            QueueInput(MSG{top->handle, WM_NCLBUTTONDOWN, static_cast<WPARAM>(ht), MAKELPARAM(pt.x, pt.y), pt});
        else if (down && ev.button == host::MouseButton::Right)
            QueueInput(MSG{top->handle, WM_NCRBUTTONDOWN, static_cast<WPARAM>(ht), MAKELPARAM(pt.x, pt.y), pt});
        else if (up && ev.button == host::MouseButton::Right)
            QueueInput(MSG{top->handle, WM_NCRBUTTONUP, static_cast<WPARAM>(ht), MAKELPARAM(pt.x, pt.y), pt});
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

HWND KeyTarget() {
    if (HWND m = ActiveMenuWindow()) return m;
    if (Get(I().focus)) return I().focus;
    return Get(I().active) ? I().active : nullptr;
}

void RouteKey(const host::Event& ev, bool down) {
    HWND target = KeyTarget();
    const bool known = ev.vk > 0 && ev.vk < 256;
    const bool wasDown = known && I().pressed[ev.vk];
    if (known) I().keys[ev.vk] = I().pressed[ev.vk] = down;
    // A key held while the focus came in is down, but nobody pressed it
    // now: no window sees a press, so its release toggles nothing.
    if (ev.replayed) return;
    if (!target) return;
    bool alt = (ev.mods & host::kModAlt) != 0;
    bool sys = alt || ev.vk == VK_F10 || ev.vk == VK_MENU;
    UINT msg = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
    LPARAM lp = 1;
    if (alt) lp |= (1 << 29);
    if (down && (ev.repeat || wasDown)) lp |= (1 << 30);  // the key was already down
    if (!down) lp |= static_cast<LPARAM>(0xC0000000u);
    QueueInput(MSG{target, msg, static_cast<WPARAM>(ev.vk), lp, POINT{}});
}

// Decodes one UTF-8 code point; invalid bytes give U+FFFD and advance by one.
std::uint32_t NextCodePoint(const std::string& s, std::size_t& i) {
    auto b = static_cast<unsigned char>(s[i]);
    int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + len > s.size()) {
        ++i;
        return 0xFFFD;
    }
    std::uint32_t cp = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
    for (int k = 1; k < len; ++k) {
        auto c = static_cast<unsigned char>(s[i + k]);
        if ((c & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (c & 0x3F);
    }
    i += len;
    return cp;
}

void RouteText(const host::Event& ev) {
    if (ev.mods & (host::kModCtrl | host::kModAlt)) return;
    HWND target = KeyTarget();
    if (!target) return;
    for (std::size_t i = 0; i < ev.text.size();) {
        std::uint32_t cp = NextCodePoint(ev.text, i);
        if (cp < 0x20 || cp == 0x7F) continue;
        QueueInput(MSG{target, WM_CHAR, cp, 1, POINT{}});
    }
}

bool InSubtree(HWND root, HWND h) { return h && (h == root || IsChild(root, h)); }

void TellActivateApp(bool active) {
    for (std::size_t i = 0; i < TopLevels().size(); ++i) {
        HWND h = TopLevels()[i];
        if (Window* w = Get(h); w && !ClassIs(w, WC_POPUPMENU)) Deliver(h, WM_ACTIVATEAPP, active ? TRUE : FALSE, 0);
    }
}

// Another program has the keyboard: an open menu closes, and the active
// window shows inactive until the focus comes back. Its focused control is
// remembered (the top level's last focus) and gets the focus again then.
void LoseFocusToOtherProgram() {
    if (HWND menu = ActiveMenuWindow()) Deliver(menu, WM_CANCELMODE, 0, 0);
    if (!Get(I().active)) return;
    ActivateTopLevel(nullptr, true);
    TellActivateApp(false);
}

// The window manager gave a window of ours the focus. A disabled owner
// passes it on to its modal window, which the host must then raise: the
// window manager raised and focused the owner.
void GainFocusFromHost(Window* w) {
    const HWND got = w->handle;
    const HWND target = (w->style & WS_DISABLED) ? LastEnabledPopup(got) : got;
    if (!Get(I().active)) TellActivateApp(true);
    if (target != got) {
        BringForward(target);
        return;
    }
    ActivateTopLevel(target, true);
}

void NotifyFocus() {
    if (WindowObserver* o = GetWindowObserver()) o->FocusChanged();
}

void NotifyActivation() {
    if (WindowObserver* o = GetWindowObserver()) {
        o->ActivationChanged();
        o->FocusChanged();
    }
}

}  // namespace

void BringForward(HWND h) {
    ActivateTopLevel(h, false);
    if (Window* w = Get(h); w && w->top && w->top->surface && (w->style & WS_VISIBLE)) Host().Raise(w->top->surface);
}

void MoveWithKeyboard(HWND top) {
    Window* w = Get(top);
    if (!w || !w->top) return;
    CancelModeForModal();
    const RECT start = w->rect;
    for (;;) {
        PaintAll();
        PresentAll();
        host::Event ev;
        if (!Host().WaitEvent(&ev, -1)) continue;
        if (!(w = Get(top))) return;
        if (ev.type == host::EventType::MouseDown || ev.type == host::EventType::Quit) break;
        if (ev.type == host::EventType::Exposed || ev.type == host::EventType::Moved) {
            RouteEvent(ev);
            continue;
        }
        if (ev.type != host::EventType::KeyDown) continue;
        int step = (ev.mods & host::kModCtrl) ? 1 : 8;
        int dx = ev.vk == VK_LEFT ? -step : ev.vk == VK_RIGHT ? step : 0;
        int dy = ev.vk == VK_UP ? -step : ev.vk == VK_DOWN ? step : 0;
        if (ev.vk == VK_RETURN) break;
        if (ev.vk == VK_ESCAPE) {
            SetWindowPos(top, nullptr, start.left, start.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            break;
        }
        if (dx || dy)
            SetWindowPos(top, nullptr, w->rect.left + dx, w->rect.top + dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void TrackCloseBox(HWND top) {
    Window* w = Get(top);
    if (!w || !w->top) return;
    I().ncTrack = top;
    w->top->closePressed = true;
    w->top->frameDirty = true;
}

bool ModifierDown(int vk) { return vk > 0 && vk < 256 && I().keys[vk]; }

void RouteEvent(const host::Event& ev) {
    UpdateKeyState(ev);
    switch (ev.type) {
    case host::EventType::MouseMove:
    case host::EventType::MouseDown:
    case host::EventType::MouseUp: RoutePointer(ev); break;
    case host::EventType::MouseWheel: {
        HWND t = KeyTarget();
        if (t)
            QueueInput(MSG{t, WM_MOUSEWHEEL, MAKEWPARAM(static_cast<int>(MouseKeyFlags()), ev.wheel * 120),
                           MAKELPARAM(ev.x, ev.y), POINT{ev.x, ev.y}});
        break;
    }
    case host::EventType::KeyDown: RouteKey(ev, true); break;
    case host::EventType::KeyUp: RouteKey(ev, false); break;
    case host::EventType::Text: RouteText(ev); break;
    case host::EventType::CloseRequest: {
        Window* w = TopLevelOfSurface(ev.surface);
        if (w && !(w->style & WS_DISABLED) && !ActiveMenuWindow())
            PostMessage(w->handle, WM_SYSCOMMAND, SC_CLOSE, 0);
        else if (w)
            ActivateTopLevel(LastEnabledPopup(w->handle), false);
        break;
    }
    case host::EventType::FocusGained: {
        Window* w = TopLevelOfSurface(ev.surface);
        if (w && !ClassIs(w, WC_POPUPMENU)) GainFocusFromHost(w);
        break;
    }
    case host::EventType::FocusLost: LoseFocusToOtherProgram(); break;
    case host::EventType::Destroyed:
        // Nothing shows the window any more: it goes, with what it owns, and
        // a modal loop it ran returns as if cancelled. Closing could be refused.
        if (Window* w = TopLevelOfSurface(ev.surface)) ::DestroyWindow(w->handle);
        break;
    case host::EventType::Moved: {
        Window* w = TopLevelOfSurface(ev.surface);
        if (!w && ev.surface == 0) w = Get(I().active);
        if (w) {
            RECT r = Offset(w->rect, ev.x - w->rect.left, ev.y - w->rect.top);
            SetTopLevelBounds(w, r, ev.surface != 0);
            if (Window* ww = Get(w->handle); ww && ev.surface == 0 && ww->top->surface)
                Host().SetBounds(ww->top->surface, r.left, r.top, r.right - r.left, r.bottom - r.top);
        }
        break;
    }
    case host::EventType::Quit:
        // The session or a signal ends the program: leave every loop.
        PostQuitMessage(0);
        break;
    case host::EventType::Exposed: {
        Window* w = TopLevelOfSurface(ev.surface);
        if (w && w->top) MarkDirty(w, RECT{0, 0, w->top->width, w->top->height});
        break;
    }
    default: break;
    }
}

HWND LastEnabledPopup(HWND top) {
    // The topmost visible, enabled window owned (directly or not) by `top`.
    for (HWND h : TopLevels()) {
        Window* w = Get(h);
        if (!w || !(w->style & WS_VISIBLE) || (w->style & WS_DISABLED) || ClassIs(w, WC_POPUPMENU)) continue;
        for (Window* o = Get(w->owner); o; o = Get(o->owner))
            if (o->handle == top) return h;
    }
    return top;
}

void ActivateTopLevel(HWND h, bool fromHost) {
    auto& s = I();
    Window* w = Get(h);
    if (w && ClassIs(w, WC_POPUPMENU)) return;
    if (h == s.active && (!w || w->top->active)) return;
    HWND old = Get(s.active) ? s.active : nullptr;
    if (Window* ow = Get(old)) {
        ow->top->active = false;
        ow->top->frameDirty = true;
        Deliver(old, WM_NCACTIVATE, FALSE, 0);
        if (InSubtree(old, s.focus)) {
            HWND f = s.focus;
            s.focus = nullptr;
            Deliver(f, WM_KILLFOCUS, reinterpret_cast<WPARAM>(h), 0);
        }
        Deliver(old, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(h));
    }
    s.active = nullptr;
    if (!(w = Get(h)) || !w->top) {
        NotifyActivation();
        return;
    }
    s.active = h;
    w->top->active = true;
    w->top->frameDirty = true;
    BringTopLevelToFront(h);
    if (!fromHost && w->top->surface && (w->style & WS_VISIBLE)) Host().Raise(w->top->surface);
    NotifyActivation();
    Deliver(h, WM_NCACTIVATE, TRUE, 0);
    if (!Get(h)) return;
    Deliver(h, WM_ACTIVATE, WA_ACTIVE, reinterpret_cast<LPARAM>(old));
}

void CancelModeForModal() {
    if (HWND c = I().capture; Get(c)) {
        Deliver(c, WM_CANCELMODE, 0, 0);
        if (I().capture) ReleaseCapture();
    }
    I().capture = nullptr;
    if (Window* t = Get(I().ncTrack)) {
        t->top->closePressed = false;
        t->top->frameDirty = true;
    }
    I().ncTrack = nullptr;
}

void OnWindowDestroyed(Window* w) {
    auto& s = I();
    HWND h = w->handle;
    if (InSubtree(h, s.capture)) {
        HWND c = s.capture;
        s.capture = nullptr;
        Deliver(c, WM_CAPTURECHANGED, 0, 0);
    }
    if (InSubtree(h, s.focus)) s.focus = nullptr;
    if (s.active == h) s.active = nullptr;
    if (s.ncTrack == h) s.ncTrack = nullptr;
    if (s.lastDownWnd && InSubtree(h, s.lastDownWnd)) s.lastDownWnd = nullptr;
}

void OnWindowDisabled(Window* w) {
    auto& s = I();
    HWND h = w->handle;
    if (InSubtree(h, s.capture)) {
        Deliver(s.capture, WM_CANCELMODE, 0, 0);
        if (InSubtree(h, s.capture)) ReleaseCapture();
    }
    if (InSubtree(h, s.focus)) {
        HWND f = s.focus;
        s.focus = nullptr;
        Deliver(f, WM_KILLFOCUS, 0, 0);
        NotifyFocus();
    }
}

void ResetInputState() { I() = InputState{}; }

}  // namespace win

using namespace win;

HWND SetFocus(HWND hwnd) {
    auto& s = I();
    HWND old = Get(s.focus) ? s.focus : nullptr;
    if (!hwnd) {
        s.focus = nullptr;
        if (old) Deliver(old, WM_KILLFOCUS, 0, 0);
        NotifyFocus();
        return old;
    }
    Window* w = Get(hwnd);
    if (!w || (w->style & WS_DISABLED)) return nullptr;
    Window* top = TopOf(w);
    if (!top->top->active) {
        if (!(top->style & WS_VISIBLE) || (top->style & WS_DISABLED) || ClassIs(top, WC_POPUPMENU)) {
            // Not active yet (a dialog being initialised): the focus goes
            // there when the window is activated.
            if (hwnd != top->handle) top->top->lastFocus = hwnd;
            return old;
        }
        ActivateTopLevel(top->handle, false);
        if (!(w = Get(hwnd))) return old;
        old = Get(s.focus) ? s.focus : nullptr;
    }
    if (hwnd == old) return old;
    if (old) {
        s.focus = nullptr;
        Deliver(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
        if (!Get(hwnd)) return old;
    }
    s.focus = hwnd;
    if (Window* t = TopOf(Get(hwnd)); t && hwnd != t->handle) t->top->lastFocus = hwnd;
    Deliver(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    OnFocusMoved(old, hwnd);
    NotifyFocus();
    return old;
}

HWND GetFocus() { return Get(I().focus) ? I().focus : nullptr; }
HWND GetActiveWindow() { return Get(I().active) ? I().active : nullptr; }

HWND SetActiveWindow(HWND hwnd) {
    HWND old = GetActiveWindow();
    Window* w = Get(hwnd);
    if (!w || w->IsChild() || (w->style & WS_DISABLED)) return nullptr;
    ActivateTopLevel(hwnd, false);
    return old;
}

HWND SetCapture(HWND hwnd) {
    auto& s = I();
    HWND old = Get(s.capture) ? s.capture : nullptr;
    if (!Get(hwnd)) return old;
    s.capture = hwnd;
    if (old && old != hwnd) Deliver(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
    return old;
}

BOOL ReleaseCapture() {
    auto& s = I();
    HWND old = s.capture;
    s.capture = nullptr;
    if (Get(old)) Deliver(old, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

HWND GetCapture() { return Get(I().capture) ? I().capture : nullptr; }

short GetKeyState(int vk) { return ModifierDown(vk) ? static_cast<short>(0x8000) : 0; }

HWND WindowFromPoint(POINT screenPt) {
    Window* top = TopLevelAt(screenPt, 0);
    if (!top) return nullptr;
    POINT co = ClientOriginOnScreen(top);
    return ChildAt(top, POINT{screenPt.x - co.x, screenPt.y - co.y}, screenPt)->handle;
}

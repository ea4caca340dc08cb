// Keyboard focus and activation: which top-level window is active, which
// window has the focus, and what happens to both when windows go, are
// disabled, or another program takes the keyboard.
#include "platform/window/context.h"
#include "platform/window/observer.h"

namespace win {
namespace {

void TellActivateApp(bool active) {
    for (std::size_t i = 0; i < TopLevels().size(); ++i) {
        HWND h = TopLevels()[i];
        if (Window* w = Get(h); w && w->kind != WindowKind::Menu) Deliver(h, WM_ACTIVATEAPP, active ? TRUE : FALSE, 0);
    }
}

void NotifyActivation() {
    if (WindowObserver* o = GetWindowObserver()) {
        o->ActivationChanged();
        o->FocusChanged();
    }
}

// The old active window shows inactive and loses the focus within it.
void Deactivate(HWND old, HWND next) {
    auto& s = Focus();
    Window* ow = Get(old);
    ow->top->active = false;
    ow->top->frameDirty = true;
    Deliver(old, WM_NCACTIVATE, FALSE, 0);
    if (InSubtree(old, s.focus)) {
        HWND f = s.focus;
        s.focus = nullptr;
        Deliver(f, WM_KILLFOCUS, reinterpret_cast<WPARAM>(next), 0);
    }
    Deliver(old, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(next));
}

}  // namespace

bool InSubtree(HWND root, HWND h) { return h && (h == root || IsChild(root, h)); }

void NotifyFocus() {
    if (WindowObserver* o = GetWindowObserver()) o->FocusChanged();
}

// Another program has the keyboard: an open menu closes, and the active
// window shows inactive until the focus comes back. Its focused control is
// remembered (the top level's last focus) and gets the focus again then.
void LoseFocusToOtherProgram() {
    if (HWND menu = ActiveMenuWindow()) Deliver(menu, WM_CANCELMODE, 0, 0);
    if (!Get(Focus().active)) return;
    ActivateTopLevel(nullptr, true);
    TellActivateApp(false);
}

// The window manager gave a window of ours the focus. A disabled owner
// passes it on to its modal window, which the host must then raise: the
// window manager raised and focused the owner.
void GainFocusFromHost(Window* w) {
    const HWND got = w->handle;
    const HWND target = (w->style & WS_DISABLED) ? LastEnabledPopup(got) : got;
    if (!Get(Focus().active)) TellActivateApp(true);
    if (target != got) {
        BringForward(target);
        return;
    }
    ActivateTopLevel(target, true);
}

void BringForward(HWND h) {
    ActivateTopLevel(h, false);
    if (Window* w = Get(h); w && w->top && w->top->surface && (w->style & WS_VISIBLE)) Host().Raise(w->top->surface);
}

HWND LastEnabledPopup(HWND top) {
    // The topmost visible, enabled window owned (directly or not) by `top`.
    for (HWND h : TopLevels()) {
        Window* w = Get(h);
        if (!w || !(w->style & WS_VISIBLE) || (w->style & WS_DISABLED) || w->kind == WindowKind::Menu) continue;
        for (Window* o = Get(w->owner); o; o = Get(o->owner))
            if (o->handle == top) return h;
    }
    return top;
}

void ActivateTopLevel(HWND h, bool fromHost) {
    auto& s = Focus();
    Window* w = Get(h);
    if (w && w->kind == WindowKind::Menu) return;
    if (h == s.active && (!w || w->top->active)) return;
    HWND old = Get(s.active) ? s.active : nullptr;
    if (old) Deactivate(old, h);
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

void OnWindowDestroyed(Window* w) {
    auto& pointer = Pointer();
    auto& focus = Focus();
    HWND h = w->handle;
    if (InSubtree(h, pointer.capture)) {
        HWND c = pointer.capture;
        pointer.capture = nullptr;
        Deliver(c, WM_CAPTURECHANGED, 0, 0);
    }
    if (InSubtree(h, focus.focus)) focus.focus = nullptr;
    if (focus.active == h) focus.active = nullptr;
    if (pointer.closeBoxTracked == h) pointer.closeBoxTracked = nullptr;
    if (pointer.lastDownWnd && InSubtree(h, pointer.lastDownWnd)) pointer.lastDownWnd = nullptr;
}

void OnWindowDisabled(Window* w) {
    HWND h = w->handle;
    if (InSubtree(h, Pointer().capture)) {
        Deliver(Pointer().capture, WM_CANCELMODE, 0, 0);
        if (InSubtree(h, Pointer().capture)) ReleaseCapture();
    }
    auto& s = Focus();
    if (InSubtree(h, s.focus)) {
        HWND f = s.focus;
        s.focus = nullptr;
        Deliver(f, WM_KILLFOCUS, 0, 0);
        NotifyFocus();
    }
}

}  // namespace win

using namespace win;

HWND SetFocus(HWND hwnd) {
    auto& s = Focus();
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
        if (!(top->style & WS_VISIBLE) || (top->style & WS_DISABLED) || top->kind == WindowKind::Menu) {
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

HWND GetFocus() { return Get(Focus().focus) ? Focus().focus : nullptr; }
HWND GetActiveWindow() { return Get(Focus().active) ? Focus().active : nullptr; }

HWND SetActiveWindow(HWND hwnd) {
    HWND old = GetActiveWindow();
    Window* w = Get(hwnd);
    if (!w || w->IsChild() || (w->style & WS_DISABLED)) return nullptr;
    ActivateTopLevel(hwnd, false);
    return old;
}

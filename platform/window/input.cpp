// Host events become window messages here: keys and text go to the focus
// (or the open menu), pointer events to pointer.cpp's router, and the
// host's window events (close, focus, move, expose) to the windows they
// concern. Also the key state and moving a window from the keyboard.
#include <utility>

#include "platform/draw/gdi.h"
#include "platform/types/utf8.h"
#include "platform/window/context.h"
#include "platform/window/observer.h"

namespace win {
namespace {

Window* TopLevelOfSurface(host::SurfaceId id) {
    for (HWND h : TopLevels()) {
        Window* w = Get(h);
        if (w && w->top && w->top->surface == id) return w;
    }
    return nullptr;
}

void UpdateKeyState(const host::Event& ev) {
    auto& k = Keyboard();
    k.mods = ev.mods;
    k.keys[VK_SHIFT] = (ev.mods & host::kModShift) != 0;
    k.keys[VK_CONTROL] = (ev.mods & host::kModCtrl) != 0;
    k.keys[VK_MENU] = (ev.mods & host::kModAlt) != 0;
    if (ev.type == host::EventType::MouseMove || ev.type == host::EventType::MouseDown ||
        ev.type == host::EventType::MouseUp) {
        Pointer().buttons = ev.buttons;
        k.keys[0x01] = (ev.buttons & host::kButtonLeft) != 0;
        k.keys[0x02] = (ev.buttons & host::kButtonRight) != 0;
        k.keys[0x04] = (ev.buttons & host::kButtonMiddle) != 0;
    }
}

HWND KeyTarget() {
    if (HWND m = ActiveMenuWindow()) return m;
    if (Get(Focus().focus)) return Focus().focus;
    return Get(Focus().active) ? Focus().active : nullptr;
}

// A screen reader hears every key first and may keep it for itself.
bool ObserverTakesKey(const host::Event& ev, bool down) {
    WindowObserver* o = GetWindowObserver();
    if (!o) return false;
    return o->KeyEvent(KeyEventInfo{down, ev.vk, ev.mods, ev.keysym, ev.keycode, ev.keyState, ev.keyTime, ev.text});
}

void RouteKey(const host::Event& ev, bool down) {
    auto& k = Keyboard();
    const bool known = ev.vk > 0 && ev.vk < 256;
    const bool wasDown = known && k.pressed[ev.vk];
    if (known) k.keys[ev.vk] = k.pressed[ev.vk] = down;
    // A key held while the focus came in is down, but nobody pressed it
    // now: no window sees a press, so its release toggles nothing.
    if (ev.replayed) return;
    const bool taken = ObserverTakesKey(ev, down);
    // Its text comes next, unless the display says the key types none.
    if (down) k.dropText = taken && (ev.keycode == 0 || !ev.text.empty());
    // The observer may have run the loop's sources: the focus is read after.
    HWND target = KeyTarget();
    if (taken || !known || !target) return;
    bool alt = (ev.mods & host::kModAlt) != 0;
    bool sys = alt || ev.vk == VK_F10 || ev.vk == VK_MENU;
    UINT msg = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
    LPARAM lp = 1;
    if (alt) lp |= (1 << 29);
    if (down && (ev.repeat || wasDown)) lp |= (1 << 30);  // the key was already down
    if (!down) lp |= static_cast<LPARAM>(0xC0000000u);
    QueueInput(MSG{target, msg, static_cast<WPARAM>(ev.vk), lp, POINT{}});
}

void RouteText(const host::Event& ev) {
    if (std::exchange(Keyboard().dropText, false)) return;
    if (ev.mods & (host::kModCtrl | host::kModAlt)) return;
    HWND target = KeyTarget();
    if (!target) return;
    for (std::size_t i = 0; i < ev.text.size();) {
        char32_t cp = 0;
        i += utf8::Decode(ev.text, i, &cp);
        if (cp < 0x20 || cp == 0x7F) continue;
        QueueInput(MSG{target, WM_CHAR, cp, 1, POINT{}});
    }
}

void RouteWheel(const host::Event& ev) {
    HWND t = KeyTarget();
    if (t)
        QueueInput(MSG{t, WM_MOUSEWHEEL, MAKEWPARAM(static_cast<int>(MouseKeyFlags()), ev.wheel * 120),
                       MAKELPARAM(ev.x, ev.y), POINT{ev.x, ev.y}});
}

// The window manager's close button: a window that may close gets SC_CLOSE;
// one behind a modal window brings that one forward instead.
void OnCloseRequest(const host::Event& ev) {
    Window* w = TopLevelOfSurface(ev.surface);
    if (w && !(w->style & WS_DISABLED) && !ActiveMenuWindow())
        PostMessage(w->handle, WM_SYSCOMMAND, SC_CLOSE, 0);
    else if (w)
        ActivateTopLevel(LastEnabledPopup(w->handle), false);
}

// The host moved a window; an event naming no surface moves the active one.
void OnMoved(const host::Event& ev) {
    Window* w = TopLevelOfSurface(ev.surface);
    if (!w && ev.surface == 0) w = Get(Focus().active);
    if (!w) return;
    RECT r = Offset(w->rect, ev.x - w->rect.left, ev.y - w->rect.top);
    SetTopLevelBounds(w, r, ev.surface != 0);
    if (Window* ww = Get(w->handle); ww && ev.surface == 0 && ww->top->surface)
        Host().SetBounds(ww->top->surface, r.left, r.top, r.right - r.left, r.bottom - r.top);
}

}  // namespace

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

bool ModifierDown(int vk) { return vk > 0 && vk < 256 && Keyboard().keys[vk]; }

void RouteEvent(const host::Event& ev) {
    UpdateKeyState(ev);
    switch (ev.type) {
    case host::EventType::MouseMove:
    case host::EventType::MouseDown:
    case host::EventType::MouseUp: RoutePointer(ev); break;
    case host::EventType::MouseWheel: RouteWheel(ev); break;
    case host::EventType::KeyDown: RouteKey(ev, true); break;
    case host::EventType::KeyUp: RouteKey(ev, false); break;
    case host::EventType::Text: RouteText(ev); break;
    case host::EventType::CloseRequest: OnCloseRequest(ev); break;
    case host::EventType::FocusGained: {
        Window* w = TopLevelOfSurface(ev.surface);
        if (w && w->kind != WindowKind::Menu) GainFocusFromHost(w);
        break;
    }
    case host::EventType::FocusLost: LoseFocusToOtherProgram(); break;
    case host::EventType::Destroyed:
        // Nothing shows the window any more: it goes, with what it owns, and
        // a modal loop it ran returns as if cancelled. Closing could be refused.
        if (Window* w = TopLevelOfSurface(ev.surface)) ::DestroyWindow(w->handle);
        break;
    case host::EventType::Moved: OnMoved(ev); break;
    case host::EventType::ScreenChanged: KeepOnScreen(); break;
    case host::EventType::PointerAway:
        // A press there will never reach the menu; the user has left it.
        // The focus stays: the caption keeps its colour.
        if (HWND menu = ActiveMenuWindow()) Deliver(menu, WM_CANCELMODE, 0, 0);
        break;
    case host::EventType::Quit:
        // The session or a signal ends the program: leave every loop.
        PostQuitMessage(0);
        break;
    case host::EventType::Minimized:
    case host::EventType::Restored:
        if (Window* w = TopLevelOfSurface(ev.surface)) SetIconic(w, ev.type == host::EventType::Minimized);
        break;
    case host::EventType::Exposed: {
        Window* w = TopLevelOfSurface(ev.surface);
        if (w && w->top) MarkDirty(w, RECT{0, 0, w->top->width, w->top->height});
        break;
    }
    default: break;
    }
}

}  // namespace win

using namespace win;

short GetKeyState(int vk) { return ModifierDown(vk) ? static_cast<short>(0x8000) : 0; }

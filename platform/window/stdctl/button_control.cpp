// The built-in BUTTON class's behaviour: pressing with the pointer or
// Space, clicking, checking (and unchecking a radio group), and the
// messages. How it looks is in button_view.cpp.
#include "platform/window/stdctl/control_procs.h"

#include <cctype>
#include <string>

#include "platform/window/stdctl/control_drawing.h"
#include "platform/window/stdctl/parent_notice.h"

namespace stdctl {
namespace button {
namespace {

bool IsButtonClass(HWND hwnd) {
    std::string name = GetClassNameOf(hwnd);
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name == "BUTTON";
}

// Repaints at once, so the look follows the pointer without waiting for idle.
void SetPushed(HWND hwnd, ButtonState& s, bool pushed) {
    if (s.pushed == pushed) return;
    s.pushed = pushed;
    RepaintNow(hwnd, false);
}

// --- Behaviour ---------------------------------------------------------------

void SetCheck(HWND hwnd, ButtonState& s, WPARAM check) {
    const DWORD type = Type(hwnd);
    const Kind kind = KindOf(type);
    if (kind != Kind::Check && kind != Kind::Radio) return;
    if (check > kIndeterminate || (check == kIndeterminate && type != BS_3STATE && type != BS_AUTO3STATE))
        check = BST_CHECKED;
    if (kind == Kind::Radio) {
        // The checked radio button of a group is its tab stop.
        const DWORD style = Style(hwnd);
        const DWORD wanted = check ? (style | WS_TABSTOP) : (style & ~WS_TABSTOP);
        if (wanted != style) SetWindowLongPtr(hwnd, GWL_STYLE, static_cast<INT_PTR>(wanted));
    }
    if (s.check == check) return;
    s.check = check;
    RepaintNow(hwnd, false);
}

// The other auto radio buttons of the group: siblings from the last WS_GROUP
// at or before this button up to the next WS_GROUP.
void UncheckGroupSiblings(HWND hwnd) {
    HWND first = hwnd;
    while (!(Style(first) & WS_GROUP)) {
        const HWND prev = GetWindow(first, GW_HWNDPREV);
        if (!prev) break;
        first = prev;
    }
    for (HWND w = first; w; w = GetWindow(w, GW_HWNDNEXT)) {
        if (w != first && (Style(w) & WS_GROUP)) break;
        if (w != hwnd && IsButtonClass(w) && Type(w) == BS_AUTORADIOBUTTON &&
            SendMessage(w, BM_GETCHECK, 0, 0) != BST_UNCHECKED)
            SendMessage(w, BM_SETCHECK, BST_UNCHECKED, 0);
    }
}

// A completed click: auto buttons change their check, then the parent hears.
void Click(HWND hwnd) {
    const ButtonState* s = States().Find(hwnd);
    if (!s) return;
    switch (Type(hwnd)) {
        case BS_AUTOCHECKBOX:
            SendMessage(hwnd, BM_SETCHECK, s->check == BST_UNCHECKED ? BST_CHECKED : BST_UNCHECKED, 0);
            break;
        case BS_AUTO3STATE:
            SendMessage(hwnd, BM_SETCHECK, (s->check + 1) % 3, 0);
            break;
        case BS_AUTORADIOBUTTON:
            UncheckGroupSiblings(hwnd);
            SendMessage(hwnd, BM_SETCHECK, BST_CHECKED, 0);
            break;
        default: break;
    }
    if (IsWindow(hwnd)) NotifyParent(hwnd, BN_CLICKED);
}

bool Inside(HWND hwnd, LPARAM lp) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    return PtInRect(&rc, POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)}) != FALSE;
}

// Buttons take the focus on a click, then track the press with the capture.
void BeginPress(HWND hwnd, LPARAM lp, bool doublePress) {
    if (GetFocus() != hwnd) SetFocus(hwnd);
    if (!States().Find(hwnd)) return;
    SetCapture(hwnd);
    ButtonState* s = States().Find(hwnd);
    if (!s) return;
    s->tracking = true;
    s->doublePress = doublePress;
    SetPushed(hwnd, *s, Inside(hwnd, lp));
}

void EndPress(HWND hwnd, LPARAM lp) {
    ButtonState* s = States().Find(hwnd);
    if (!s || !s->tracking) return;
    s->tracking = false;
    const bool clicked = Inside(hwnd, lp);
    const bool doublePress = s->doublePress;
    s->doublePress = false;
    SetPushed(hwnd, *s, false);
    // The capture goes before the parent hears of the click, so a command
    // handler that opens a dialog or takes the capture starts clean.
    if (GetCapture() == hwnd) ReleaseCapture();
    if (clicked && !doublePress && IsWindow(hwnd)) Click(hwnd);
}

void CancelPress(HWND hwnd, ButtonState& s) {
    s.tracking = false;
    s.doublePress = false;
    s.spaceDown = false;
    SetPushed(hwnd, s, false);
}

UINT DialogCode(HWND hwnd) {
    const DWORD type = Type(hwnd);
    switch (KindOf(type)) {
        case Kind::Push:
            return DLGC_BUTTON | (type == BS_DEFPUSHBUTTON ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
        case Kind::OwnerDraw: return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        case Kind::Radio: return DLGC_BUTTON | DLGC_RADIOBUTTON;
        case Kind::Group: return DLGC_STATIC;
        case Kind::Check: return DLGC_BUTTON;
    }
    return DLGC_BUTTON;
}

// --- Message handlers ----------------------------------------------------------

// The second press of a double click: push buttons report it as a double
// click instead of a second click; check boxes and radio buttons take it as
// an ordinary click.
void OnDoubleClick(HWND hwnd, Kind kind, LPARAM lp) {
    if (kind == Kind::Group) return;
    if (kind == Kind::Push || kind == Kind::OwnerDraw) {
        BeginPress(hwnd, lp, true);
        if (IsWindow(hwnd)) NotifyParent(hwnd, BN_DOUBLECLICKED);
    } else {
        BeginPress(hwnd, lp, false);
    }
}

void OnCancelMode(HWND hwnd, ButtonState& s) {
    if (!s.tracking) return;
    CancelPress(hwnd, s);
    if (GetCapture() == hwnd) ReleaseCapture();
}

// Space pushes the focused button and its release clicks it; false when
// the key is not the button's now.
bool OnSpaceDown(HWND hwnd, ButtonState& s, Kind kind) {
    if (kind == Kind::Group || s.tracking || s.spaceDown) return false;
    s.spaceDown = true;
    SetPushed(hwnd, s, true);
    return true;
}

bool OnSpaceUp(HWND hwnd, ButtonState& s) {
    if (!s.spaceDown) return false;
    s.spaceDown = false;
    SetPushed(hwnd, s, false);
    Click(hwnd);
    return true;
}

void OnKillFocus(HWND hwnd, ButtonState& s) {
    s.focused = false;
    if (s.tracking || s.spaceDown) {
        const bool captured = s.tracking && GetCapture() == hwnd;
        CancelPress(hwnd, s);
        if (captured) ReleaseCapture();
    }
    if (IsWindow(hwnd)) RepaintNow(hwnd, false);
}

// Owner-drawn buttons keep their type: the dialog manager moving the
// default look around must not turn them back into plain ones.
void SetStyle(HWND hwnd, DWORD type, bool redraw) {
    const DWORD style = Style(hwnd);
    if ((style & BS_TYPEMASK) != BS_OWNERDRAW) {
        const DWORD wanted = (style & ~BS_TYPEMASK) | (type & BS_TYPEMASK);
        SetWindowLongPtr(hwnd, GWL_STYLE, static_cast<INT_PTR>(wanted));
    }
    if (redraw) RepaintNow(hwnd, true);
}

}  // namespace

LRESULT OnMessage(HWND hwnd, ButtonState& s, UINT msg, WPARAM wp, LPARAM lp) {
    const Kind kind = KindOf(hwnd);
    switch (msg) {
        case WM_PAINT:
            Paint(hwnd);
            return 0;
        case WM_NCHITTEST:
            if (kind == Kind::Group) return HTTRANSPARENT;
            break;
        case WM_GETDLGCODE:
            return DialogCode(hwnd);
        case WM_LBUTTONDOWN:
            if (kind != Kind::Group) BeginPress(hwnd, lp, false);
            return 0;
        case WM_LBUTTONDBLCLK:
            OnDoubleClick(hwnd, kind, lp);
            return 0;
        case WM_MOUSEMOVE:
            if (s.tracking) SetPushed(hwnd, s, Inside(hwnd, lp));
            return 0;
        case WM_LBUTTONUP:
            EndPress(hwnd, lp);
            return 0;
        case WM_CAPTURECHANGED:
            if (s.tracking && reinterpret_cast<HWND>(lp) != hwnd) CancelPress(hwnd, s);
            return 0;
        case WM_CANCELMODE:
            OnCancelMode(hwnd, s);
            return 0;
        case WM_KEYDOWN:
            if (wp == VK_SPACE && OnSpaceDown(hwnd, s, kind)) return 0;
            break;
        case WM_KEYUP:
            if (wp == VK_SPACE && OnSpaceUp(hwnd, s)) return 0;
            break;
        case WM_SETFOCUS:
            s.focused = true;
            RepaintNow(hwnd, false);
            return 0;
        case WM_KILLFOCUS:
            OnKillFocus(hwnd, s);
            return 0;
        case BM_CLICK:
            if (IsWindowEnabled(hwnd)) Click(hwnd);
            return 0;
        case BM_GETCHECK:
            return (kind == Kind::Check || kind == Kind::Radio) ? static_cast<LRESULT>(s.check) : 0;
        case BM_SETCHECK:
            SetCheck(hwnd, s, wp);
            return 0;
        case BM_GETSTATE:
            return static_cast<LRESULT>(s.check | (s.pushed ? BST_PUSHED : 0) |
                                        (s.focused ? BST_FOCUS : 0));
        case BM_SETSTATE:
            SetPushed(hwnd, s, wp != 0);
            return 0;
        case BM_SETSTYLE:
            SetStyle(hwnd, static_cast<DWORD>(wp), lp != 0);
            return 0;
        default:
            break;
    }
    return DefControlProc(hwnd, s.font, msg, wp, lp);
}

}  // namespace button
}  // namespace stdctl

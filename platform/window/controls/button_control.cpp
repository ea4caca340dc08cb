/*
 * Runs the standard button window class: one window procedure draws five kinds of button and turns
 * mouse, Space and BM_CLICK input into notices to the parent. The kind, text and enabled state are
 * read from the window whenever they are needed; a ButtonState per window, made at WM_NCCREATE and
 * erased at WM_NCDESTROY, holds the rest. A mouse press goes through BeginPress, moves and
 * EndPress, and a completed one meets the Space and BM_CLICK paths in Click, which changes the
 * check by message before it notifies the parent. Focus changes, notices and sent messages can run
 * code that destroys the window, so the state is looked up again, or IsWindow asked, after such
 * calls.
 */
#include "platform/window/controls/button_control.h"

#include <cctype>
#include <string>

#include "platform/window/controls/control_drawing.h"
#include "platform/window/controls/parent_notice.h"
#include "platform/window/controls/window_state.h"

namespace stdctl {

namespace {

// The highest check value there is: SetCheck treats anything above it as out of range, and the
// three-state cycle in Click counts 0, 1, 2.
constexpr WPARAM kIndeterminate = 2;     // BST_INDETERMINATE
// Two one-pixel edges on each side leave a 9 by 9 interior, in which the 7 by 7 mark sits with one
// pixel to spare all round.
constexpr int kCheckSize = 13;
// Must equal the side of the kRadio map, which PaintRadio walks cell by cell.
constexpr int kRadioSize = 12;
constexpr int kTextGap = 4;  // between the box and its text

struct ButtonState {
    HFONT font = nullptr;
    // Stays unchecked for push buttons, group boxes and owner-drawn buttons, because SetCheck
    // ignores them.
    WPARAM check = BST_UNCHECKED;
    // Only the look: a mouse press, Space and BM_SETSTATE each set it, so it does not tell whether
    // a click is in progress. That is what tracking and spaceDown are for.
    bool pushed = false;       // drawn pressed
    bool focused = false;
    bool tracking = false;     // a left press began here; the capture is ours
    bool spaceDown = false;    // Space pressed on the focused button
    bool doublePress = false;  // the press in progress is a double click's second
};

// A function-local static is built at first use, so the table does not depend on the order in
// which other files' statics are initialised.
WindowState<ButtonState>& States() {
    static WindowState<ButtonState> states;
    return states;
}

enum class Kind { Push, Check, Radio, Group, OwnerDraw };

// Read afresh on each call, since SetCheck and BM_SETSTYLE change the style while the window
// lives.
DWORD Style(HWND hwnd) { return static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE)); }
DWORD Type(HWND hwnd) { return Style(hwnd) & BS_TYPEMASK; }

// The type is one number in the low style bits, not a set of flags, so it is compared whole. Plain
// and default push buttons, and any type not listed, come out as Push.
Kind KindOf(DWORD type) {
    switch (type) {
        case BS_CHECKBOX:
        case BS_AUTOCHECKBOX:
        case BS_3STATE:
        case BS_AUTO3STATE: return Kind::Check;
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON: return Kind::Radio;
        case BS_GROUPBOX: return Kind::Group;
        case BS_OWNERDRAW: return Kind::OwnerDraw;
        default: return Kind::Push;
    }
}

Kind KindOf(HWND hwnd) { return KindOf(Type(hwnd)); }

// Window class names are compared without regard to case, so "Button" and "BUTTON" both match. The
// cast to unsigned char is needed because toupper is undefined for negative char values.
bool IsButtonClass(HWND hwnd) {
    std::string name = GetClassNameOf(hwnd);
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name == "BUTTON";
}

// Repaints at once, so the look follows the pointer without waiting for idle.
void SetPushed(HWND hwnd, ButtonState& s, bool pushed) {
    // Pointer moves call this again and again during a press; without this test each would repaint
    // the button.
    if (s.pushed == pushed) return;
    // Set before the repaint, which reads it back to choose the look.
    s.pushed = pushed;
    RepaintNow(hwnd, false);
}

// --- Painting ----------------------------------------------------------------

COLORREF Sys(int index) { return GetSysColor(index); }

// DrawText takes a writable rectangle; passing r by value keeps the caller's own unchanged.
void DrawLabel(HDC hdc, const std::string& text, RECT r, UINT format) {
    DrawText(hdc, text.c_str(), static_cast<int>(text.size()), &r, format);
}

// Works from the outside in, shrinking r by each line drawn, and fills what is left as the face. A
// raised default button of 75 by 23 loses one pixel a side to the frame and two to the edges,
// leaving a face of 69 by 17.
void PaintPush(HWND hwnd, HDC hdc, const RECT& rc, const ButtonState& s) {
    const bool isDefault = Type(hwnd) == BS_DEFPUSHBUTTON;
    RECT r = rc;
    if (isDefault) {
        FrameRect(hdc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
        InflateRect(&r, -1, -1);
    }
    if (s.pushed) {
        FrameRect(hdc, &r, GetSysColorBrush(COLOR_BTNSHADOW));
        InflateRect(&r, -1, -1);
    } else {
        Draw3dRect(hdc, r.left, r.top, r.right - r.left, r.bottom - r.top, Sys(COLOR_BTNHIGHLIGHT),
                   Sys(COLOR_3DDKSHADOW));
        InflateRect(&r, -1, -1);
        Draw3dRect(hdc, r.left, r.top, r.right - r.left, r.bottom - r.top, Sys(COLOR_3DLIGHT),
                   Sys(COLOR_BTNSHADOW));
        InflateRect(&r, -1, -1);
    }
    FillRect(hdc, &r, GetSysColorBrush(COLOR_BTNFACE));

    const std::string text = GetWindowTextString(hwnd);
    if (!text.empty()) {
        FontScope font(hdc, s.font);
        // Without this the second, shifted drawing of a disabled label would paint its background
        // over the first.
        SetBkMode(hdc, TRANSPARENT);
        // Centred in the whole button rather than in the shrunken r, so the label does not move
        // when the default frame comes or goes.
        RECT tr = rc;
        if (s.pushed) OffsetRect(&tr, 1, 1);
        const UINT format = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
        if (IsWindowEnabled(hwnd)) {
            SetTextColor(hdc, Sys(COLOR_BTNTEXT));
        } else {  // engraved
            // The light copy, one pixel right and down, has to be drawn first: the dark copy then
            // covers it except along the lower right rims of the letters.
            RECT shifted = tr;
            OffsetRect(&shifted, 1, 1);
            SetTextColor(hdc, Sys(COLOR_BTNHIGHLIGHT));
            DrawLabel(hdc, text, shifted, format);
            SetTextColor(hdc, Sys(COLOR_BTNSHADOW));
        }
        DrawLabel(hdc, text, tr, format);
    }
    if (s.focused) {
        RECT fr = rc;
        // Three pixels clear the raised edge with one to spare; the default frame takes one more.
        InflateRect(&fr, isDefault ? -4 : -3, isDefault ? -4 : -3);
        DrawFocusDots(hdc, fr);
    }
}

// Pixel maps of the boxes: 'o' outer ring, 'i' inner ring, 'w' interior,
// 'x' mark (check or dot), '.' untouched.
constexpr const char* kCheckMark[7] = {
    "......x", ".....xx", "x...xxx", "xx.xxx.", "xxxxx..", ".xxx...", "..x....",
};
// The outer and inner rings are shaded by PaintRadio according to their side of the diagonal, so
// one map serves the raised, flat, checked and unchecked looks.
constexpr const char* kRadio[12] = {
    "....oooo....", "..ooiiiioo..", ".oiiwwwwiio.", ".oiwwwwwwio.",
    "oiwwwxxwwwio", "oiwwxxxxwwio", "oiwwxxxxwwio", "oiwwwxxwwwio",
    ".oiwwwwwwio.", ".oiiwwwwiio.", "..ooiiiioo..", "....oooo....",
};

void PaintCheckBox(HDC hdc, int x, int y, WPARAM check, bool flat, bool pushed, bool enabled) {
    RECT box{x, y, x + kCheckSize, y + kCheckSize};
    if (flat) {
        FrameRect(hdc, &box, GetSysColorBrush(COLOR_WINDOWFRAME));
        InflateRect(&box, -1, -1);
    } else {
        Draw3dRect(hdc, box.left, box.top, kCheckSize, kCheckSize, Sys(COLOR_BTNSHADOW),
                   Sys(COLOR_BTNHIGHLIGHT));
        InflateRect(&box, -1, -1);
        Draw3dRect(hdc, box.left, box.top, kCheckSize - 2, kCheckSize - 2, Sys(COLOR_3DDKSHADOW),
                   Sys(COLOR_3DLIGHT));
        InflateRect(&box, -1, -1);
    }
    // A pressed, disabled or indeterminate box has a face-coloured interior; only an enabled box
    // at rest, checked or not, shows the window colour.
    const bool grey = pushed || !enabled || check == kIndeterminate;
    FillRect(hdc, &box, GetSysColorBrush(grey ? COLOR_BTNFACE : COLOR_WINDOW));
    if (check == BST_UNCHECKED) return;
    // The indeterminate state has the same mark as the checked one, told apart by its shadow
    // colour on the grey interior.
    const COLORREF mark = (enabled && check != kIndeterminate) ? Sys(COLOR_WINDOWTEXT)
                                                               : Sys(COLOR_BTNSHADOW);
    // The offset of 3 centres the map: it covers pixels 3 to 9 of 0 to 12. It is counted from x
    // and y, not from the shrunken box, so flat and raised boxes have the mark in the same place.
    for (int row = 0; row < 7; ++row)
        for (int col = 0; col < 7; ++col)
            if (kCheckMark[row][col] == 'x') SetPixel(hdc, x + 3 + col, y + 3 + row, mark);
}

void PaintRadio(HDC hdc, int x, int y, bool checked, bool flat, bool pushed, bool enabled) {
    const COLORREF interior = Sys((pushed || !enabled) ? COLOR_BTNFACE : COLOR_WINDOW);
    for (int row = 0; row < kRadioSize; ++row) {
        for (int col = 0; col < kRadioSize; ++col) {
            // Light falls from the top left, so cells above the rising diagonal are dark and the
            // rest light. Row 0, column 4 gives 4 and is dark; row 2, column 9 gives exactly 11
            // and counts as lower right.
            const bool topLeft = row + col < kRadioSize - 1;
            COLORREF c;
            switch (kRadio[row][col]) {
                case 'o':
                    c = flat ? Sys(COLOR_WINDOWFRAME)
                             : Sys(topLeft ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT);
                    break;
                // A flat button shows just the outer ring, so the inner one takes the interior
                // colour.
                case 'i': c = flat ? interior : Sys(topLeft ? COLOR_3DDKSHADOW : COLOR_3DLIGHT); break;
                case 'w': c = interior; break;
                case 'x':
                    c = !checked ? interior : Sys(enabled ? COLOR_WINDOWTEXT : COLOR_BTNSHADOW);
                    break;
                // Cells outside the circle are left alone, and the background painted beforehand
                // shows at the corners.
                default: continue;
            }
            SetPixel(hdc, x + col, y + row, c);
        }
    }
}

void PaintCheckOrRadio(HWND hwnd, HDC hdc, const RECT& rc, const ButtonState& s, Kind kind) {
    const DWORD style = Style(hwnd);
    const bool enabled = IsWindowEnabled(hwnd) != FALSE;
    const bool flat = (style & BS_FLAT) != 0;
    const int size = kind == Kind::Radio ? kRadioSize : kCheckSize;
    const bool leftText = (style & BS_LEFTTEXT) != 0;
    const int boxX = leftText ? rc.right - size : 0;
    // Centred in height, rounding down: a 13 pixel box in a 20 pixel high window starts at 3.
    const int boxY = (rc.bottom - size) / 2;
    // The box's solid fills change the DC's background colour; the text
    // keeps the colours of the answer.
    {
        const draw::SavedDCState saved(hdc);
        if (kind == Kind::Radio)
            PaintRadio(hdc, boxX, boxY, s.check != BST_UNCHECKED, flat, s.pushed, enabled);
        else
            PaintCheckBox(hdc, boxX, boxY, s.check, flat, s.pushed, enabled);
    }

    // For a check box 100 pixels wide, the text runs from 17 to 100 with the box at the left, or
    // from 0 to 83 with BS_LEFTTEXT, where the box starts at 87.
    RECT textRect = leftText ? RECT{0, 0, boxX - kTextGap, rc.bottom}
                             : RECT{size + kTextGap, 0, rc.right, rc.bottom};
    const std::string text = GetWindowTextString(hwnd);
    // Used only when there is no text: the focus dots then go round the box itself.
    RECT focus{boxX - 1, boxY - 1, boxX + size + 1, boxY + size + 1};
    if (!text.empty()) {
        FontScope font(hdc, s.font);
        if (!enabled) SetTextColor(hdc, Sys(COLOR_GRAYTEXT));
        const UINT format = DT_LEFT | DT_VCENTER | DT_SINGLELINE;
        DrawLabel(hdc, text, textRect, format);
        // DT_CALCRECT writes the measured size into the rectangle, so it gets a copy. Only the
        // width and height are taken from it; the position is worked out from textRect.
        RECT extent = textRect;
        DrawText(hdc, text.c_str(), static_cast<int>(text.size()), &extent, format | DT_CALCRECT);
        const int h = extent.bottom - extent.top;
        // Repeats the vertical centring of the drawn label: a 13 pixel line in a 20 pixel window
        // starts at 3, so the focus rectangle runs from 2 to 17.
        const int top = textRect.top + (textRect.bottom - textRect.top - h) / 2;
        focus = RECT{textRect.left - 1, top - 1, textRect.left + (extent.right - extent.left) + 1,
                     top + h + 1};
    }
    if (s.focused) {
        // The one-pixel margin can reach outside the client area, for example to x = -1 round a
        // box at the left edge.
        IntersectRect(&focus, &focus, &rc);
        DrawFocusDots(hdc, focus);
    }
}

// The etched frame runs through the middle of the caption's line; the
// caption sits in a gap of the top edge, so nothing needs to be filled.
void PaintGroup(HWND hwnd, HDC hdc, const RECT& rc, const ButtonState& s) {
    FontScope font(hdc, s.font);
    TEXTMETRIC tm;
    GetTextMetrics(hdc, &tm);
    const std::string text = GetWindowTextString(hwnd);
    const int textX = 8;
    // With no caption the gap is empty and lies at the right edge: the left part of the top line
    // then runs the full width, and the right part has no width and is skipped by fill.
    int gapLeft = rc.right, gapRight = rc.right;
    if (!text.empty()) {
        RECT extent{textX, 0, rc.right, tm.tmHeight};
        DrawText(hdc, text.c_str(), static_cast<int>(text.size()), &extent,
                 DT_LEFT | DT_SINGLELINE | DT_CALCRECT);
        // Two pixels are left free on each side of the caption: one 40 pixels wide runs from 8 to
        // 48, and the gap from 6 to 50.
        gapLeft = textX - 2;
        gapRight = extent.right + 2;
    }
    const int top = tm.tmHeight / 2;
    // A caption as wide as the box leaves no room for the line after it; such empty or reversed
    // pieces are skipped here.
    auto fill = [hdc](int l, int t, int r, int b, int color) {
        RECT line{l, t, r, b};
        if (r > l && b > t) FillRect(hdc, &line, GetSysColorBrush(color));
    };
    const int w = rc.right, h = rc.bottom;
    // In a box 100 wide the right-hand shadow is column 98 and the highlight column 99, so the
    // pair together ends exactly at the client edge.
    for (int pass = 0; pass < 2; ++pass) {  // shadow, then the highlight one pixel in
        const int color = pass == 0 ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT;
        const int o = pass;
        fill(o, top + o, gapLeft, top + o + 1, color);
        fill(gapRight, top + o, w - 1 + o, top + o + 1, color);
        fill(o, top + o, o + 1, h - 1 + o, color);
        fill(w - 2 + o, top + o, w - 1 + o, h - 1 + o, color);
        fill(o, h - 2 + o, w - 1 + o, h - 1 + o, color);
    }
    if (!text.empty()) {
        if (!IsWindowEnabled(hwnd)) SetTextColor(hdc, Sys(COLOR_GRAYTEXT));
        DrawLabel(hdc, text, RECT{textX, 0, rc.right, tm.tmHeight}, DT_LEFT | DT_SINGLELINE);
    }
}

// Draws nothing itself. The parent gets the structure by SendMessage, which returns only when it
// is handled, so the structure can live on the stack; the parent must not keep its address.
// Without a parent nothing is drawn.
void PaintOwnerDraw(HWND hwnd, HDC hdc, const RECT& rc, const ButtonState& s) {
    DRAWITEMSTRUCT dis;
    dis.CtlType = ODT_BUTTON;
    dis.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
    // Sent for every repaint, also when only the pressed or focus state changed, so the parent has
    // to draw the whole item each time.
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = (s.pushed ? ODS_SELECTED : 0) | (s.focused ? ODS_FOCUS : 0) |
                    (IsWindowEnabled(hwnd) ? 0 : ODS_DISABLED);
    dis.hwndItem = hwnd;
    dis.hDC = hdc;
    dis.rcItem = rc;
    if (const HWND parent = GetParent(hwnd))
        SendMessage(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
}

void Paint(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    if (!hdc) return;
    RECT rc;
    GetClientRect(hwnd, &rc);
    const Kind kind = KindOf(hwnd);
    // These kinds show text straight on the parent's background, so they ask for its colours as a
    // static control does.
    const bool staticKind = kind == Kind::Check || kind == Kind::Radio || kind == Kind::Group;
    const HBRUSH brush =
        RequestColours(hwnd, hdc, staticKind ? WM_CTLCOLORSTATIC : WM_CTLCOLORBTN, COLOR_BTNFACE);
    // Looked up only after the colour request, which can run the parent's code. If the state has
    // gone, drawing is skipped but EndPaint still closes the paint.
    if (const ButtonState* s = States().Find(hwnd)) {
        switch (kind) {
            case Kind::OwnerDraw: PaintOwnerDraw(hwnd, hdc, rc, *s); break;
            case Kind::Push: PaintPush(hwnd, hdc, rc, *s); break;
            case Kind::Group: PaintGroup(hwnd, hdc, rc, *s); break;
            case Kind::Check:
            case Kind::Radio:
                // Repainted in place on every state change: with the hollow
                // brush the parent's background must come back first.
                if (IsHollow(brush))
                    EraseWithParent(hwnd, hdc);
                else
                    FillBackground(hdc, rc, brush);
                PaintCheckOrRadio(hwnd, hdc, rc, *s, kind);
                break;
        }
    }
    EndPaint(hwnd, &ps);
}

// --- Behaviour ---------------------------------------------------------------

void SetCheck(HWND hwnd, ButtonState& s, WPARAM check) {
    const DWORD type = Type(hwnd);
    const Kind kind = KindOf(type);
    if (kind != Kind::Check && kind != Kind::Radio) return;
    // Only the two three-state types can be indeterminate. Sending 2 to a plain check box or a
    // radio button checks it, as does any value above 2.
    if (check > kIndeterminate || (check == kIndeterminate && type != BS_3STATE && type != BS_AUTO3STATE))
        check = BST_CHECKED;
    if (kind == Kind::Radio) {
        // The checked radio button of a group is its tab stop.
        const DWORD style = Style(hwnd);
        // Done before the test for an unchanged check, so that setting the same value again still
        // puts the tab stop right.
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
    // Without a WS_GROUP anywhere before it, the group starts at the first sibling.
    while (!(Style(first) & WS_GROUP)) {
        const HWND prev = GetWindow(first, GW_HWNDPREV);
        if (!prev) break;
        first = prev;
    }
    for (HWND w = first; w; w = GetWindow(w, GW_HWNDNEXT)) {
        // The first window usually carries WS_GROUP itself and must not end the walk. With A and D
        // marked in the order A B C D, a click on B visits A, B and C and stops at D.
        if (w != first && (Style(w) & WS_GROUP)) break;
        // The class is tested because the same low style bits mean other things in other classes.
        // The check is read and cleared by message, through whatever procedure each sibling has.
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
            // The new value is worked out from s before the message goes out; s is not used again
            // after it, since the handler may destroy the window.
            SendMessage(hwnd, BM_SETCHECK, s->check == BST_UNCHECKED ? BST_CHECKED : BST_UNCHECKED, 0);
            break;
        case BS_AUTO3STATE:
            // Goes round unchecked, checked, indeterminate and back: 0, 1, 2, 0.
            SendMessage(hwnd, BM_SETCHECK, (s->check + 1) % 3, 0);
            break;
        case BS_AUTORADIOBUTTON:
            // The others are cleared first, so no handler called on the way sees two buttons of
            // the group checked.
            UncheckGroupSiblings(hwnd);
            SendMessage(hwnd, BM_SETCHECK, BST_CHECKED, 0);
            break;
        // The types without "auto" keep their check: the parent decides on it when it hears of the
        // click.
        default: break;
    }
    if (IsWindow(hwnd)) NotifyParent(hwnd, BN_CLICKED);
}

// While the capture is held the pointer may be left of or above the window, so the coordinates
// must be read as signed numbers. The right and bottom edges are outside: in a window 75 wide, 74
// is in and 75 is out.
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
    // Fetched again rather than kept from the test above, as SetCapture notifies the window that
    // loses the capture, whose handler may destroy this one.
    ButtonState* s = States().Find(hwnd);
    if (!s) return;
    s->tracking = true;
    s->doublePress = doublePress;
    SetPushed(hwnd, *s, Inside(hwnd, lp));
}

void EndPress(HWND hwnd, LPARAM lp) {
    ButtonState* s = States().Find(hwnd);
    // A release whose press began elsewhere, or was cancelled meanwhile, is no click.
    if (!s || !s->tracking) return;
    // Cleared before the capture is released: otherwise the WM_CAPTURECHANGED that follows would
    // be taken for a cancelled press.
    s->tracking = false;
    const bool clicked = Inside(hwnd, lp);
    const bool doublePress = s->doublePress;
    s->doublePress = false;
    SetPushed(hwnd, *s, false);
    // The capture goes before the parent hears of the click, so a command
    // handler that opens a dialog or takes the capture starts clean.
    if (GetCapture() == hwnd) ReleaseCapture();
    // The second press of a double click was already reported as BN_DOUBLECLICKED when it went
    // down, so its release sends nothing more.
    if (clicked && !doublePress && IsWindow(hwnd)) Click(hwnd);
}

// Ends a mouse or Space press without a click. It leaves the capture alone: callers that may still
// hold it release it afterwards, when tracking is already false and WM_CAPTURECHANGED does
// nothing.
void CancelPress(HWND hwnd, ButtonState& s) {
    s.tracking = false;
    s.doublePress = false;
    s.spaceDown = false;
    SetPushed(hwnd, s, false);
}

// The default and non-default codes tell the dialog manager which buttons can carry the default
// look. A group box answers as static text, so it is not treated as a button.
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

// The reference s dies with the window's state, so no case touches it after Click or a notice to
// the parent. The press handlers take only the window and look the state up themselves.
LRESULT OnMessage(HWND hwnd, ButtonState& s, UINT msg, WPARAM wp, LPARAM lp) {
    const Kind kind = KindOf(hwnd);
    switch (msg) {
        case WM_PAINT:
            Paint(hwnd);
            return 0;
        case WM_NCHITTEST:
            // Lets the mouse through to the windows underneath, so controls placed inside the
            // frame still get their clicks.
            if (kind == Kind::Group) return HTTRANSPARENT;
            break;
        case WM_GETDLGCODE:
            return DialogCode(hwnd);
        case WM_LBUTTONDOWN:
            if (kind != Kind::Group) BeginPress(hwnd, lp, false);
            return 0;
        case WM_LBUTTONDBLCLK:
            // The second press of a double click: push buttons report it as
            // a double click instead of a second click; check boxes and
            // radio buttons take it as an ordinary click.
            if (kind == Kind::Group) return 0;
            if (kind == Kind::Push || kind == Kind::OwnerDraw) {
                BeginPress(hwnd, lp, true);
                // The notice goes out on the press, not the release, and the focus change in
                // BeginPress may have destroyed the window by then.
                if (IsWindow(hwnd)) NotifyParent(hwnd, BN_DOUBLECLICKED);
            } else {
                BeginPress(hwnd, lp, false);
            }
            return 0;
        case WM_MOUSEMOVE:
            // Dragging off the button raises it and dragging back presses it again; the press
            // itself goes on until the release.
            if (s.tracking) SetPushed(hwnd, s, Inside(hwnd, lp));
            return 0;
        case WM_LBUTTONUP:
            EndPress(hwnd, lp);
            return 0;
        case WM_CAPTURECHANGED:
            // The parameter names the window that gains the capture; taking it again for this same
            // window is no loss.
            if (s.tracking && reinterpret_cast<HWND>(lp) != hwnd) CancelPress(hwnd, s);
            return 0;
        case WM_CANCELMODE:
            if (s.tracking) {
                CancelPress(hwnd, s);
                if (GetCapture() == hwnd) ReleaseCapture();
            }
            return 0;
        case WM_KEYDOWN:
            // The spaceDown test keeps the repeats of a held key from starting over, and the
            // tracking test keeps Space out of a mouse press.
            if (wp == VK_SPACE && kind != Kind::Group && !s.tracking && !s.spaceDown) {
                s.spaceDown = true;
                SetPushed(hwnd, s, true);
                return 0;
            }
            break;
        case WM_KEYUP:
            // Space clicks when it is let go. If the focus left in between, CancelPress cleared
            // the flag and nothing happens.
            if (wp == VK_SPACE && s.spaceDown) {
                s.spaceDown = false;
                SetPushed(hwnd, s, false);
                Click(hwnd);
                return 0;
            }
            break;
        case WM_SETFOCUS:
            s.focused = true;
            RepaintNow(hwnd, false);
            return 0;
        case WM_KILLFOCUS:
            s.focused = false;
            if (s.tracking || s.spaceDown) {
                // Noted before CancelPress clears tracking, which this depends on.
                const bool captured = s.tracking && GetCapture() == hwnd;
                CancelPress(hwnd, s);
                if (captured) ReleaseCapture();
            }
            if (IsWindow(hwnd)) RepaintNow(hwnd, false);
            return 0;
        case WM_ENABLE:
            InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        case WM_SETTEXT: {
            // The default procedure stores the new text first; the repaint then reads it back from
            // the window.
            const LRESULT r = DefWindowProc(hwnd, msg, wp, lp);
            InvalidateRect(hwnd, nullptr, TRUE);
            return r;
        }
        case WM_SETFONT:
            // Only the handle is kept: the font is never deleted here, so its owner must keep it
            // alive while the button uses it.
            s.font = reinterpret_cast<HFONT>(wp);
            if (lp) InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        case WM_GETFONT:
            return reinterpret_cast<LRESULT>(s.font);
        case BM_CLICK:
            // Goes straight to the click, without the pressed look, the focus or the capture; a
            // disabled button ignores it.
            if (IsWindowEnabled(hwnd)) Click(hwnd);
            return 0;
        case BM_GETCHECK:
            return (kind == Kind::Check || kind == Kind::Radio) ? static_cast<LRESULT>(s.check) : 0;
        case BM_SETCHECK:
            SetCheck(hwnd, s, wp);
            return 0;
        case BM_GETSTATE:
            // The check takes the low two bits and the flags lie above it: checked, pushed and
            // focused give 1 + 4 + 8 = 13.
            return static_cast<LRESULT>(s.check | (s.pushed ? BST_PUSHED : 0) |
                                        (s.focused ? BST_FOCUS : 0));
        case BM_SETSTATE:
            // Changes the look alone; no click follows and the parent is not told.
            SetPushed(hwnd, s, wp != 0);
            return 0;
        case BM_SETSTYLE: {
            // Owner-drawn buttons keep their type: the dialog manager moving
            // the default look around must not turn them back into plain ones.
            const DWORD style = Style(hwnd);
            if ((style & BS_TYPEMASK) != BS_OWNERDRAW) {
                // Replaces only the type bits, so the tab stop, group and visibility styles
                // survive.
                const DWORD wanted = (style & ~BS_TYPEMASK) | (static_cast<DWORD>(wp) & BS_TYPEMASK);
                SetWindowLongPtr(hwnd, GWL_STYLE, static_cast<INT_PTR>(wanted));
            }
            if (lp) RepaintNow(hwnd, true);
            return 0;
        }
        default:
            break;
    }
    return DefWindowProc(hwnd, msg, wp, lp);
}

}  // namespace

LRESULT ButtonWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_NCCREATE:
            // Made before the default handling, so that the state is there for messages sent
            // during the rest of the creation.
            States().Create(hwnd);
            return DefWindowProc(hwnd, msg, wp, lp);
        case WM_NCDESTROY:
            States().Erase(hwnd);
            return DefWindowProc(hwnd, msg, wp, lp);
        default:
            return OnMessage(hwnd, States().Get(hwnd), msg, wp, lp);
    }
}

}  // namespace stdctl

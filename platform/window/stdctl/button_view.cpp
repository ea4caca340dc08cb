/*
 * Draws a button window from its style, its enabled flag and the ButtonState kept for it. Paint is
 * the way in: it opens the paint scope, asks the parent for colours, looks up the state and passes
 * all of it to one routine per kind. The order counts, because the parent's answer leaves colours
 * in the DC that the label drawing relies on. The state is only read here, so whatever changes it
 * has to cause a repaint as well.
 */
#include "platform/window/stdctl/button_view.h"

#include <string>

#include "platform/draw/dc_scope.h"
#include "platform/window/stdctl/control_drawing.h"

namespace stdctl::button {
namespace {

// Two border rings on each side leave 9 pixels inside (13 - 4). The 7 by 7 mark starts at offset
// 3, which keeps one clear pixel around it.
constexpr int kCheckSize = 13;
// Must match the rows and the string lengths of kRadio, which PaintRadio indexes up to this size.
constexpr int kRadioSize = 12;
constexpr int kTextGap = 4;  // between the box and its text

COLORREF Sys(int index) { return GetSysColor(index); }

// The rectangle is taken by value because DrawText wants a writable one; the caller's copy stays
// as it was.
void DrawLabel(HDC hdc, const std::string& text, RECT r, UINT format) {
    DrawText(hdc, text.c_str(), static_cast<int>(text.size()), &r, format);
}

// Works from the outside in: each ring drawn shrinks `r` by a pixel, and what is left is filled as
// the face. A raised default button of 75 by 23 loses three rings and keeps a face from (3, 3) to
// (72, 20).
void PaintPush(HWND hwnd, HDC hdc, const RECT& rc, const ButtonState& s) {
    const bool isDefault = Type(hwnd) == BS_DEFPUSHBUTTON;
    RECT r = rc;
    if (isDefault) {
        FrameRect(hdc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
        InflateRect(&r, -1, -1);
    }
    // Pressed, a single shadow ring replaces the two bevels, so the face starts one pixel further
    // out than when raised.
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
        SetBkMode(hdc, TRANSPARENT);
        // Starts from the full client area, not from `r`, so the label does not move with the
        // number of rings; only the press shifts it.
        RECT tr = rc;
        if (s.pushed) OffsetRect(&tr, 1, 1);
        const UINT format = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
        if (IsWindowEnabled(hwnd)) {
            SetTextColor(hdc, Sys(COLOR_BTNTEXT));
        } else {  // engraved
            // The light copy goes down first, one pixel lower and to the right. In the other order
            // it would cover strokes of the dark text.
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
        // Leaves one pixel of face between the bevels and the dots: two rings plus one is 3, and
        // the default frame adds another. On a button 6 pixels wide or less the rectangle is empty
        // and DrawFocusDots draws nothing.
        InflateRect(&fr, isDefault ? -4 : -3, isDefault ? -4 : -3);
        DrawFocusDots(hdc, fr);
    }
}

// Pixel maps of the boxes: 'o' outer ring, 'i' inner ring, 'w' interior,
// 'x' mark (check or dot), '.' untouched.
constexpr const char* kCheckMark[7] = {
    "......x", ".....xx", "x...xxx", "xx.xxx.", "xxxxx..", ".xxx...", "..x....",
};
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
        // The second ring lies inside the first, so it is two pixels smaller each way: 11 for a
        // box of 13.
        Draw3dRect(hdc, box.left, box.top, kCheckSize - 2, kCheckSize - 2, Sys(COLOR_3DDKSHADOW),
                   Sys(COLOR_3DLIGHT));
        InflateRect(&box, -1, -1);
    }
    // The third state looks grey even on an enabled box. It keeps the same tick as a checked one,
    // but in the shadow colour.
    const bool grey = pushed || !enabled || check == kIndeterminate;
    FillRect(hdc, &box, GetSysColorBrush(grey ? COLOR_BTNFACE : COLOR_WINDOW));
    if (check == BST_UNCHECKED) return;
    const COLORREF mark = (enabled && check != kIndeterminate) ? Sys(COLOR_WINDOWTEXT)
                                                               : Sys(COLOR_BTNSHADOW);
    for (int row = 0; row < 7; ++row)
        for (int col = 0; col < 7; ++col)
            if (kCheckMark[row][col] == 'x') SetPixel(hdc, x + 3 + col, y + 3 + row, mark);
}

void PaintRadio(HDC hdc, int x, int y, bool checked, bool flat, bool pushed, bool enabled) {
    const COLORREF interior = Sys((pushed || !enabled) ? COLOR_BTNFACE : COLOR_WINDOW);
    for (int row = 0; row < kRadioSize; ++row) {
        for (int col = 0; col < kRadioSize; ++col) {
            // Splits the circle along its diagonal so that it looks sunken: the pixel at row 0,
            // column 4 (sum 4) is shaded, the one at row 11, column 7 (sum 18) is lit.
            const bool topLeft = row + col < kRadioSize - 1;
            COLORREF c;
            switch (kRadio[row][col]) {
                case 'o':
                    c = flat ? Sys(COLOR_WINDOWFRAME)
                             : Sys(topLeft ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT);
                    break;
                case 'i': c = flat ? interior : Sys(topLeft ? COLOR_3DDKSHADOW : COLOR_3DLIGHT); break;
                case 'w': c = interior; break;
                case 'x':
                    // An unchecked button paints the dot's pixels as interior, so the disc has no
                    // holes.
                    c = !checked ? interior : Sys(enabled ? COLOR_WINDOWTEXT : COLOR_BTNSHADOW);
                    break;
                // Pixels outside the circle are skipped and keep the background that Paint put
                // there.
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
    // With BS_LEFTTEXT the box sits against the right edge. The client rectangle starts at 0, so
    // `right` and `bottom` serve as width and height.
    const int boxX = leftText ? rc.right - size : 0;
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

    // For a check box 100 wide the text runs from 17 to 100, or from 0 to 83 with BS_LEFTTEXT,
    // where the box starts at 87.
    RECT textRect = leftText ? RECT{0, 0, boxX - kTextGap, rc.bottom}
                             : RECT{size + kTextGap, 0, rc.right, rc.bottom};
    const std::string text = GetWindowTextString(hwnd);
    // Without a caption the focus goes around the box itself, one pixel out.
    RECT focus{boxX - 1, boxY - 1, boxX + size + 1, boxY + size + 1};
    if (!text.empty()) {
        FontScope font(hdc, s.font);
        // An enabled label keeps the text colour set during the colour request; only the disabled
        // one overrides it.
        if (!enabled) SetTextColor(hdc, Sys(COLOR_GRAYTEXT));
        const UINT format = DT_LEFT | DT_VCENTER | DT_SINGLELINE;
        DrawLabel(hdc, text, textRect, format);
        RECT extent = textRect;
        // Measures only. The vertical place is worked out from the height: a 13 pixel line in a 20
        // pixel control starts at 3, so the focus spans 2 to 17.
        DrawText(hdc, text.c_str(), static_cast<int>(text.size()), &extent, format | DT_CALCRECT);
        const int h = extent.bottom - extent.top;
        const int top = textRect.top + (textRect.bottom - textRect.top - h) / 2;
        focus = RECT{textRect.left - 1, top - 1, textRect.left + (extent.right - extent.left) + 1,
                     top + h + 1};
    }
    if (s.focused) {
        // A caption that fills or exceeds the control would put sides of the outline outside the
        // client area, where they would not show.
        IntersectRect(&focus, &focus, &rc);
        DrawFocusDots(hdc, focus);
    }
}

// The etched frame runs through the middle of the caption's line; the
// caption sits in a gap of the top edge, so nothing needs to be filled.
void PaintGroup(HWND hwnd, HDC hdc, const RECT& rc, const ButtonState& s) {
    // The font has to be selected before the metrics are read, since the line height decides where
    // the top edge runs.
    FontScope font(hdc, s.font);
    TEXTMETRIC tm;
    GetTextMetrics(hdc, &tm);
    const std::string text = GetWindowTextString(hwnd);
    const int textX = 8;
    // Without a caption both ends of the gap lie at the right edge: the first top segment takes
    // the whole width and the second is empty.
    int gapLeft = rc.right, gapRight = rc.right;
    if (!text.empty()) {
        RECT extent{textX, 0, rc.right, tm.tmHeight};
        DrawText(hdc, text.c_str(), static_cast<int>(text.size()), &extent,
                 DT_LEFT | DT_SINGLELINE | DT_CALCRECT);
        // Two pixels of air on each side: a caption 40 wide runs from 8 to 48 and leaves the gap
        // from 6 to 50.
        gapLeft = textX - 2;
        gapRight = extent.right + 2;
    }
    const int top = tm.tmHeight / 2;
    auto fill = [hdc](int l, int t, int r, int b, int color) {
        RECT line{l, t, r, b};
        // Drops empty or reversed pieces, such as the right-hand top segment when the caption
        // reaches past the frame.
        if (r > l && b > t) FillRect(hdc, &line, GetSysColorBrush(color));
    };
    const int w = rc.right, h = rc.bottom;
    // In a box 100 wide and 50 high, the right side is shadow at x 98 and highlight at 99, the
    // bottom shadow at y 48 and highlight at 49.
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

// The parent does all the drawing, in this control's DC. SendMessage returns only when it is done,
// so the structure can live on the stack. Without a parent nothing is drawn.
void PaintOwnerDraw(HWND hwnd, HDC hdc, const RECT& rc, const ButtonState& s) {
    DRAWITEMSTRUCT dis;
    dis.CtlType = ODT_BUTTON;
    dis.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = (s.pushed ? ODS_SELECTED : 0) | (s.focused ? ODS_FOCUS : 0) |
                    (IsWindowEnabled(hwnd) ? 0 : ODS_DISABLED);
    dis.hwndItem = hwnd;
    dis.hDC = hdc;
    dis.rcItem = rc;
    if (const HWND parent = GetParent(hwnd))
        SendMessage(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
}

}  // namespace

DWORD Type(HWND hwnd) { return Style(hwnd) & BS_TYPEMASK; }

Kind KindOf(HWND hwnd) { return KindOf(Type(hwnd)); }

void Paint(HWND hwnd) {
    const PaintScope paint(hwnd);
    const HDC hdc = paint.dc();
    if (!hdc) return;
    const RECT& rc = paint.client();
    const Kind kind = KindOf(hwnd);
    const bool staticKind = kind == Kind::Check || kind == Kind::Radio || kind == Kind::Group;
    // Only check boxes and radio buttons use the returned brush; for the other kinds the request
    // matters for the parent's say and the colours it leaves in the DC.
    const HBRUSH brush =
        RequestColours(hwnd, hdc, staticKind ? WM_CTLCOLORSTATIC : WM_CTLCOLORBTN, COLOR_BTNFACE);
    // Looked up after the parent has answered, because its handler may run any code, even destroy
    // this window. Without a state nothing more is drawn.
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
}

}  // namespace stdctl::button

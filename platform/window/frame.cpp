// The classic frame of top-level windows, drawn by the layer: raised dialog
// edge, caption bar with small icon, title and close box.
#include "platform/draw/dc_scope.h"
#include "platform/draw/surface_dc.h"
#include "platform/window/internal.h"

namespace win {
namespace {

// Must match the three one-pixel rings that DrawFrame draws.
constexpr int kFrame = 3;
// The separator line below the caption isn't included: the caption covers rows 3 to 20 and the
// line is row 21.
constexpr int kCaption = 18;

// WS_CAPTION consists of two bits, one of which is WS_BORDER, so both must be set; a plain nonzero
// test would accept a window that only has a border.
bool HasCaption(const Window* w) { return (w->style & WS_CAPTION) == WS_CAPTION; }

int Width(const Window* w) { return w->rect.right - w->rect.left; }

void DrawCloseGlyph(HDC hdc, int x, int y, COLORREF c) {
    static const char* const kGlyph[7] = {"XX....XX", ".XX..XX.", "..XXXX..", "...XX...",
                                          "..XXXX..", ".XX..XX.", "XX....XX"};
    for (int row = 0; row < 7; ++row)
        for (int col = 0; col < 8; ++col)
            if (kGlyph[row][col] == 'X') SetPixel(hdc, x + col, y + row, c);
}

void DrawCloseBox(HDC hdc, Window* w) {
    RECT r = CloseBoxRect(w);
    int x = r.left, y = r.top, cx = r.right - r.left, cy = r.bottom - r.top;
    bool pressed = w->top->closePressed;
    // A window without a system menu counts as closable.
    bool enabled = !w->top->sysMenu || IsMenuItemEnabled(w->top->sysMenu, SC_CLOSE);
    FillSolidRect(hdc, &r, GetSysColor(COLOR_BTNFACE));
    if (pressed) {
        // Light and dark edges change places compared with the raised state, which makes the box
        // look sunken.
        Draw3dRect(hdc, x, y, cx, cy, GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
        Draw3dRect(hdc, x + 1, y + 1, cx - 2, cy - 2, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_3DLIGHT));
    } else {
        Draw3dRect(hdc, x, y, cx, cy, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_3DDKSHADOW));
        Draw3dRect(hdc, x + 1, y + 1, cx - 2, cy - 2, GetSysColor(COLOR_3DLIGHT), GetSysColor(COLOR_BTNSHADOW));
    }
    // Centres the 8 by 7 glyph. In the 16 by 14 box the offsets are 4 and 3, and a pressed box
    // moves the glyph one pixel right and down.
    int gx = x + (cx - 8) / 2 + (pressed ? 1 : 0);
    int gy = y + (cy - 7) / 2 + (pressed ? 1 : 0);
    if (enabled) {
        DrawCloseGlyph(hdc, gx, gy, GetSysColor(COLOR_BTNTEXT));
    } else {
        // The light copy must be drawn first: the dark one then covers most of it and leaves the
        // engraved look of a disabled glyph.
        DrawCloseGlyph(hdc, gx + 1, gy + 1, GetSysColor(COLOR_BTNHIGHLIGHT));
        DrawCloseGlyph(hdc, gx, gy, GetSysColor(COLOR_BTNSHADOW));
    }
}

void DrawCaption(HDC hdc, Window* w) {
    RECT cap = CaptionRect(w);
    bool active = w->top->active;
    FillSolidRect(hdc, &cap, GetSysColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
    RECT sep{cap.left, cap.bottom, cap.right, cap.bottom + 1};
    FillSolidRect(hdc, &sep, GetSysColor(COLOR_BTNFACE));
    int textLeft = cap.left + 2;
    if (w->style & WS_SYSMENU) {
        // The big icon stands in when there is no small one and is drawn at 16 by 16. With
        // neither, the title still starts after the icon's place.
        HICON icon = w->iconSmall ? w->iconSmall : w->iconBig;
        RECT ir = IconRect(w);
        if (icon) DrawIconEx(hdc, ir.left, ir.top, icon, 16, 16);
        textLeft = ir.right + 2;
        DrawCloseBox(hdc, w);
    }
    // The font is made at the first drawing and kept with the top-level data for later ones. The
    // negative height asks for a character height of 11 pixels, without internal leading.
    if (!w->top->captionFont) {
        LOGFONT lf;
        lf.lfHeight = -11;
        lf.lfWeight = FW_BOLD;
        std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", "MS Sans Serif");
        w->top->captionFont = CreateFontIndirect(&lf);
    }
    draw::SelectScope font(hdc, w->top->captionFont);
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
    // The title ends two pixels before the close box. In a window 200 pixels wide the box spans
    // 179 to 195, so the text stops at 177 and a longer title ends in an ellipsis.
    int textRight = (w->style & WS_SYSMENU) ? CloseBoxRect(w).left - 2 : cap.right - 2;
    RECT tr{textLeft, cap.top, textRight, cap.bottom};
    DrawText(hdc, w->text.c_str(), -1, &tr, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX | DT_END_ELLIPSIS);
}

}  // namespace

// A child window never has this frame, whatever its styles.
bool HasFrame(const Window* w) {
    return !w->IsChild() &&
           ((w->style & (WS_DLGFRAME | WS_THICKFRAME)) || (w->exStyle & WS_EX_DLGMODALFRAME));
}

// Relative to the window's top left corner, frame included. At a width of 200 this is 3,3 to
// 197,21; without a caption it is empty.
RECT CaptionRect(const Window* w) {
    if (!HasCaption(w)) return RECT{};
    return RECT{kFrame, kFrame, Width(w) - kFrame, kFrame + kCaption};
}

RECT IconRect(const Window* w) {
    if (!HasCaption(w) || !(w->style & WS_SYSMENU)) return RECT{};
    return RECT{kFrame + 2, kFrame + 1, kFrame + 18, kFrame + 17};
}

// The box is 16 by 14 pixels and exists only with both a caption and a system menu.
RECT CloseBoxRect(const Window* w) {
    if (!HasCaption(w) || !(w->style & WS_SYSMENU)) return RECT{};
    int right = Width(w) - kFrame - 2;
    return RECT{right - 16, kFrame + 2, right, kFrame + 16};
}

int FrameHitTest(const Window* w, POINT p) {
    RECT all{0, 0, Width(w), w->rect.bottom - w->rect.top};
    if (!Contains(all, p)) return HTNOWHERE;
    RECT in = NonClientInsets(w);
    RECT client{in.left, in.top, all.right - in.right, all.bottom - in.bottom};
    if (Contains(client, p)) return HTCLIENT;
    // The close box and the icon lie inside the caption, so they have to be tested before it or
    // they would never be found.
    if (Contains(CloseBoxRect(w), p)) return HTCLOSE;
    if (Contains(IconRect(w), p)) return HTSYSMENU;
    if (Contains(CaptionRect(w), p)) return HTCAPTION;
    return HTBORDER;
}

void DrawFrame(Window* w) {
    if (!HasFrame(w) && !(w->style & WS_BORDER)) return;
    int cx = w->top->width, cy = w->top->height;
    HDC hdc = CreateSurfaceDC(w->top->backing, RECT{0, 0, cx, cy}, POINT{0, 0});
    if (!hdc) return;
    if (HasFrame(w)) {
        // Three nested rings, each one pixel further in, so both position and size change by step:
        // 0 with cx, 1 with cx - 2, 2 with cx - 4.
        Draw3dRect(hdc, 0, 0, cx, cy, GetSysColor(COLOR_3DLIGHT), GetSysColor(COLOR_3DDKSHADOW));
        Draw3dRect(hdc, 1, 1, cx - 2, cy - 2, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
        Draw3dRect(hdc, 2, 2, cx - 4, cy - 4, GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_BTNFACE));
        if (HasCaption(w)) DrawCaption(hdc, w);
    } else {
        Draw3dRect(hdc, 0, 0, cx, cy, GetSysColor(COLOR_WINDOWFRAME), GetSysColor(COLOR_WINDOWFRAME));
    }
    DestroySurfaceDC(hdc);
    MarkDirty(w, RECT{0, 0, cx, cy});
    // Sent with each drawing of the frame, so the host's areas follow the window's current size
    // and styles.
    UpdateHostDragArea(w);
}

void UpdateHostDragArea(Window* w) {
    if (!w->top || !w->top->surface) return;
    // A disabled window's caption is ordinary input: a press there brings its modal window forward.
    const RECT caption = (w->style & WS_DISABLED) ? RECT{} : CaptionRect(w);
    // For a disabled window only the caption is withheld; the icon and close box areas are still
    // passed on.
    Host().SetDragArea(w->top->surface, caption, IconRect(w), CloseBoxRect(w));
}

}  // namespace win

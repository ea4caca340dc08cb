// The built-in STATIC class: text labels, pictures, frames and rectangles.
#include "platform/window/stdctl/control_procs.h"

#include <string>

#include "platform/window/stdctl/control_drawing.h"

namespace stdctl::static_control {
namespace {

// Answers the messages of STATIC windows, with OnMessage as the entry point. Setting an image
// swaps the handle kept in the window's StaticState, fits the window to the picture and
// invalidates it; drawing waits for WM_PAINT, where Paint chooses text, picture or shape by the
// style's type bits. Bitmaps loaded from a "#<number>" name belong to the control, and the
// ownsBitmap flag must stay true to that, since it decides what gets deleted.
WindowState<StaticState> States() { return {}; }

DWORD Type(HWND hwnd) { return Style(hwnd) & SS_TYPEMASK; }

bool IsTextType(DWORD type) {
    return type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT || type == SS_SIMPLE ||
           type == SS_LEFTNOWORDWRAP;
}

// Picture statics take the size of their image, keeping any border.
void SizeToImage(HWND hwnd, int cx, int cy) {
    RECT window, client;
    GetWindowRect(hwnd, &window);
    GetClientRect(hwnd, &client);
    // The client rectangle starts at 0, so its right and bottom are its size. A window 104 wide
    // with a client width of 100 gives extraX 4, and a 32-pixel image then makes the window 36
    // wide.
    const int extraX = (window.right - window.left) - client.right;
    const int extraY = (window.bottom - window.top) - client.bottom;
    SetWindowPos(hwnd, nullptr, 0, 0, cx + extraX, cy + extraY,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Leaves s.bitmap holding the old handle, so a caller must replace it at once, as SetBitmap does,
// or be finished with the window.
void ReleaseOwnedBitmap(StaticState& s) {
    if (s.ownsBitmap && s.bitmap) DeleteObject(s.bitmap);
    s.ownsBitmap = false;
}

LRESULT SetBitmap(HWND hwnd, StaticState& s, HBITMAP bitmap, bool owned) {
    HBITMAP old = s.bitmap;
    if (s.ownsBitmap) {
        ReleaseOwnedBitmap(s);
        old = nullptr;  // ours, and gone: nothing to hand back
    }
    s.bitmap = bitmap;
    // A null bitmap is never marked as owned, so clearing the picture leaves nothing to release.
    s.ownsBitmap = owned && bitmap;
    BITMAP bm;
    // With SS_CENTERIMAGE the window keeps its size and PaintImage centres the picture in it
    // instead.
    if (bitmap && GetObject(bitmap, sizeof bm, &bm) && (Style(hwnd) & SS_CENTERIMAGE) == 0)
        SizeToImage(hwnd, bm.bmWidth, bm.bmHeight);
    InvalidateRect(hwnd, nullptr, TRUE);
    return reinterpret_cast<LRESULT>(old);
}

// Icons need no ownership flag: they are either the caller's or the shared copy from LoadIcon, so
// the old one can always be handed back. The size comes from the system metrics, not from the
// icon.
LRESULT SetIcon(HWND hwnd, StaticState& s, HICON icon) {
    HICON old = s.icon;
    s.icon = icon;
    if (icon && (Style(hwnd) & SS_CENTERIMAGE) == 0)
        SizeToImage(hwnd, GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON));
    InvalidateRect(hwnd, nullptr, TRUE);
    return reinterpret_cast<LRESULT>(old);
}

// A picture static created from a template names its image "#<number>".
void LoadImageFromName(HWND hwnd, StaticState& s, const char* name) {
    if (!name || name[0] != '#') return;
    unsigned id = 0;
    // Stopping once id reaches 0x10000 keeps the sum from overflowing: "#70000" ends at 70000 and
    // is rejected below. Reading also ends at the first non-digit, so "#12ab" loads 12, while "#"
    // alone leaves 0 and loads nothing.
    for (const char* p = name + 1; *p >= '0' && *p <= '9' && id < 0x10000; ++p)
        id = id * 10 + static_cast<unsigned>(*p - '0');
    if (id == 0 || id > 0xFFFF) return;
    const DWORD type = Type(hwnd);
    if (type == SS_BITMAP) {
        // LoadBitmapResource makes a new object for its caller, hence owned is true.
        if (HBITMAP bmp = LoadBitmapResource(id)) SetBitmap(hwnd, s, bmp, true);
    } else if (type == SS_ICON) {
        if (HICON icon = LoadIcon(nullptr, id)) SetIcon(hwnd, s, icon);
    }
}

UINT TextFormat(DWORD style) {
    UINT format = DT_EXPANDTABS;
    if (style & SS_NOPREFIX) format |= DT_NOPREFIX;
    const DWORD type = style & SS_TYPEMASK;
    if (type == SS_CENTER) format |= DT_CENTER;
    if (type == SS_RIGHT) format |= DT_RIGHT;
    if (type == SS_SIMPLE) format |= DT_SINGLELINE;
    // DT_VCENTER works only together with DT_SINGLELINE, so centring takes precedence over
    // wrapping. SS_LEFTNOWORDWRAP gets neither flag and breaks just at line ends in the text.
    if (style & SS_CENTERIMAGE)
        format |= DT_SINGLELINE | DT_VCENTER;
    else if (type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT)
        format |= DT_WORDBREAK;
    return format;
}

void PaintText(HWND hwnd, HDC hdc, const RECT& rc, const StaticState& s) {
    const std::string text = GetWindowTextString(hwnd);
    if (text.empty()) return;
    FontScope font(hdc, s.font);
    // Runs after Paint has requested the colours, so grey replaces whatever text colour was chosen
    // there.
    if (!IsWindowEnabled(hwnd)) SetTextColor(hdc, GetSysColor(COLOR_GRAYTEXT));
    RECT r = rc;
    DrawText(hdc, text.c_str(), static_cast<int>(text.size()), &r, TextFormat(Style(hwnd)));
}

void PaintImage(HWND hwnd, HDC hdc, const RECT& rc, const StaticState& s) {
    const bool centre = (Style(hwnd) & SS_CENTERIMAGE) != 0;
    if (Type(hwnd) == SS_BITMAP && s.bitmap) {
        BITMAP bm;
        if (!GetObject(s.bitmap, sizeof bm, &bm)) return;
        // A 40-pixel bitmap in a client width of 100 starts at 30; one of 140 starts at -20 and
        // loses the same amount on both sides.
        const int x = centre ? (rc.right - bm.bmWidth) / 2 : 0;
        const int y = centre ? (rc.bottom - bm.bmHeight) / 2 : 0;
        DrawState(hdc, nullptr, nullptr, reinterpret_cast<LPARAM>(s.bitmap), 0, x, y, 0, 0,
                  DST_BITMAP | DSS_NORMAL);
    } else if (Type(hwnd) == SS_ICON && s.icon) {
        const int cx = GetSystemMetrics(SM_CXICON), cy = GetSystemMetrics(SM_CYICON);
        const int x = centre ? (rc.right - cx) / 2 : 0;
        const int y = centre ? (rc.bottom - cy) / 2 : 0;
        DrawIconEx(hdc, x, y, s.icon, 0, 0);
    }
}

void FrameWith(HDC hdc, RECT r, int color) { FrameRect(hdc, &r, GetSysColorBrush(color)); }

// Frames and lines draw only their strokes; rectangles fill their area.
void PaintShape(HDC hdc, const RECT& rc, DWORD type) {
    switch (type) {
        case SS_BLACKRECT: FillRect(hdc, &rc, GetSysColorBrush(COLOR_WINDOWFRAME)); break;
        case SS_GRAYRECT: FillRect(hdc, &rc, GetSysColorBrush(COLOR_BTNSHADOW)); break;
        case SS_WHITERECT: FillRect(hdc, &rc, GetSysColorBrush(COLOR_BTNHIGHLIGHT)); break;
        case SS_BLACKFRAME: FrameWith(hdc, rc, COLOR_WINDOWFRAME); break;
        case SS_GRAYFRAME: FrameWith(hdc, rc, COLOR_BTNSHADOW); break;
        case SS_WHITEFRAME: FrameWith(hdc, rc, COLOR_BTNHIGHLIGHT); break;
        case SS_ETCHEDFRAME:
            // Two frames one pixel apart make the groove. The highlight comes second and wins
            // where they cross; both stay inside rc because each is one pixel smaller than it.
            FrameWith(hdc, RECT{rc.left, rc.top, rc.right - 1, rc.bottom - 1}, COLOR_BTNSHADOW);
            FrameWith(hdc, RECT{rc.left + 1, rc.top + 1, rc.right, rc.bottom}, COLOR_BTNHIGHLIGHT);
            break;
        case SS_ETCHEDHORZ: {
            // Shadow on the first row, highlight on the second; the rest of the window's height is
            // left unpainted.
            RECT line{rc.left, rc.top, rc.right, rc.top + 1};
            FillRect(hdc, &line, GetSysColorBrush(COLOR_BTNSHADOW));
            OffsetRect(&line, 0, 1);
            FillRect(hdc, &line, GetSysColorBrush(COLOR_BTNHIGHLIGHT));
            break;
        }
        case SS_ETCHEDVERT: {
            RECT line{rc.left, rc.top, rc.left + 1, rc.bottom};
            FillRect(hdc, &line, GetSysColorBrush(COLOR_BTNSHADOW));
            OffsetRect(&line, 1, 0);
            FillRect(hdc, &line, GetSysColorBrush(COLOR_BTNHIGHLIGHT));
            break;
        }
        default: break;
    }
}

void Paint(HWND hwnd) {
    const PaintScope paint(hwnd);
    const HDC hdc = paint.dc();
    if (!hdc) return;
    const RECT& rc = paint.client();
    const HBRUSH brush = RequestColours(hwnd, hdc, WM_CTLCOLORSTATIC, COLOR_BTNFACE);
    // Looked up after the colour request, so a window that lost its state meanwhile draws nothing.
    if (StaticState* s = States().Find(hwnd)) {
        const DWORD type = Type(hwnd);
        if (IsTextType(type)) {
            FillBackground(hdc, rc, brush);
            PaintText(hwnd, hdc, rc, *s);
        } else if (type == SS_BITMAP || type == SS_ICON) {
            FillBackground(hdc, rc, brush);
            PaintImage(hwnd, hdc, rc, *s);
        } else {
            PaintShape(hdc, rc, type);
        }
    }
}

}  // namespace

LRESULT OnMessage(HWND hwnd, StaticState& s, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_CREATE:
            // The result is 0 even when no image could be loaded, so a missing resource does not
            // stop the window from being created.
            LoadImageFromName(hwnd, s, CreationText(lp));
            return 0;
        case WM_NCDESTROY:
            // Must happen while the state still exists, because StaticState has no destructor that
            // would delete the bitmap. The message then goes on to DefControlProc.
            ReleaseOwnedBitmap(s);
            break;
        case WM_NCHITTEST:
            // Labels and frames let the pointer through to what lies beneath.
            if (GetWindowLongPtr(hwnd, GWL_STYLE) & SS_NOTIFY) break;
            return HTTRANSPARENT;
        case WM_PAINT:
            Paint(hwnd);
            return 0;
        case WM_GETDLGCODE:
            return DLGC_STATIC;
        case STM_SETIMAGE:
            if (wp == IMAGE_BITMAP)
                return SetBitmap(hwnd, s, reinterpret_cast<HBITMAP>(lp), false);
            if (wp == IMAGE_ICON) return SetIcon(hwnd, s, reinterpret_cast<HICON>(lp));
            return 0;
        case STM_GETIMAGE:
            if (wp == IMAGE_BITMAP) return reinterpret_cast<LRESULT>(s.bitmap);
            if (wp == IMAGE_ICON) return reinterpret_cast<LRESULT>(s.icon);
            return 0;
        case STM_SETICON:
            // STM_SETICON carries the icon in wParam, whereas STM_SETIMAGE has the kind there and
            // the handle in lParam.
            return SetIcon(hwnd, s, reinterpret_cast<HICON>(wp));
        case STM_GETICON:
            return reinterpret_cast<LRESULT>(s.icon);
        default:
            break;
    }
    return DefControlProc(hwnd, s.font, msg, wp, lp);
}

}  // namespace stdctl::static_control

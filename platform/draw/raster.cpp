// Block transfers, fills, frames and single pixels.
#include "platform/draw/raster.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/draw/gdi_internal.h"

namespace draw {
namespace {

// Pixel work on 32-bit surfaces: block transfers, fills, frames, single pixels, bitmaps and icons.
// Each drawing call turns its logical rectangle into device pixels with ToDevice, cuts it to the
// clip of the resolved Surface and then writes rows directly or through FillDevice. Transfers
// share RopRow, which computes one row of a ternary raster operation; BitBlt hands it source rows,
// while operations without a source go through PatternOp. A live DC that does not resolve to a
// surface mostly counts as success with nothing drawn, but the pixel calls report failure.
constexpr std::uint32_t kMask = 0x00FFFFFF;

// Plain counted loops over restrict pointers, so GCC vectorises each one.
template <class F>
void Loop(std::uint32_t* __restrict d, const std::uint32_t* __restrict s, std::uint32_t p, int n,
          F f) {
    // The mask matters for operations with ~, which would otherwise set the unused top byte.
    for (int i = 0; i < n; ++i) d[i] = f(p, s[i], d[i]) & kMask;
}
template <class F>
void LoopNoSource(std::uint32_t* __restrict d, std::uint32_t p, int n, F f) {
    for (int i = 0; i < n; ++i) d[i] = f(p, d[i]) & kMask;
}

// Builds any of the 256 operations bit by bit: each set bit i of rop adds the pixels whose
// pattern, source and destination bits spell i. For 0xB8, bits 3 and 7 give S & D and bits 4 and 5
// give P & ~S, so the destination stays where the source is 1 and the pattern shows where it is 0.
std::uint32_t General(std::uint8_t rop, std::uint32_t P, std::uint32_t S, std::uint32_t D) {
    std::uint32_t r = 0;
    for (int i = 0; i < 8; ++i)
        if (rop & (1 << i)) r |= ((i & 4) ? P : ~P) & ((i & 2) ? S : ~S) & ((i & 1) ? D : ~D);
    return r;
}

}  // namespace

void RopRow(std::uint32_t* d, const std::uint32_t* s, std::uint32_t p, int n, std::uint8_t rop) {
    if (n <= 0) return;
    using U = std::uint32_t;
    // A source equal to the destination (BitBlt of a DC onto itself at the
    // same place) must not go through the restrict loops.
    if (s == d && RopUsesSource(rop)) {
        // The copy has its own address, so the nested call cannot come back to this branch.
        std::vector<U> copy(s, s + n);
        RopRow(d, copy.data(), p, n, rop);
        return;
    }
    // Common codes get a loop of their own; the rest fall to General, which tests eight bits per
    // pixel. SRCCOPY is the one writing case without a mask, so it relies on source pixels whose
    // top byte is already 0.
    switch (rop) {
    case 0xCC: std::memcpy(d, s, static_cast<std::size_t>(n) * 4); return;  // SRCCOPY
    case 0x88: Loop(d, s, p, n, [](U, U S, U D) { return S & D; }); return;   // SRCAND
    case 0xEE: Loop(d, s, p, n, [](U, U S, U D) { return S | D; }); return;   // SRCPAINT
    case 0x66: Loop(d, s, p, n, [](U, U S, U D) { return S ^ D; }); return;   // SRCINVERT
    case 0x44: Loop(d, s, p, n, [](U, U S, U D) { return S & ~D; }); return;  // SRCERASE
    case 0x33: Loop(d, s, p, n, [](U, U S, U) { return ~S; }); return;        // NOTSRCCOPY
    case 0x11: Loop(d, s, p, n, [](U, U S, U D) { return ~(S | D); }); return;  // NOTSRCERASE
    case 0xBB: Loop(d, s, p, n, [](U, U S, U D) { return ~S | D; }); return;    // MERGEPAINT
    case 0xC0: Loop(d, s, p, n, [](U P, U S, U) { return P & S; }); return;     // MERGECOPY
    case 0x55: LoopNoSource(d, p, n, [](U, U D) { return ~D; }); return;        // DSTINVERT
    case 0x5A: LoopNoSource(d, p, n, [](U P, U D) { return P ^ D; }); return;   // PATINVERT
    case 0xF0: std::fill_n(d, n, p & kMask); return;                            // PATCOPY
    case 0x00: std::fill_n(d, n, 0u); return;                                   // BLACKNESS
    case 0xFF: std::fill_n(d, n, kMask); return;                                // WHITENESS
    case 0xAA: return;                                                          // D
    default: break;
    }
    // A null source gets here for codes that ignore it and have no case above, such as 0xA0 (P &
    // D). The 0 passed as S then has no effect on the result.
    if (s) {
        for (int i = 0; i < n; ++i) d[i] = General(rop, p, s[i], d[i]) & kMask;
    } else {
        for (int i = 0; i < n; ++i) d[i] = General(rop, p, 0, d[i]) & kMask;
    }
}

namespace {

// Applies `rop` with the pattern of the DC's brush over a logical rectangle.
BOOL PatternOp(HDC hdc, const RECT& logical, std::uint8_t rop, std::uint32_t pattern) {
    Surface s;
    // Without a surface there is nothing to draw on: a live DC still succeeds, a dead handle
    // fails.
    if (!Resolve(hdc, s)) return StateOf(hdc) != nullptr;
    RECT r = Intersect(ToDevice(s, logical.left, logical.top, logical.right, logical.bottom),
                       s.clip);
    if (Empty(r)) return TRUE;
    for (int y = r.top; y < r.bottom; ++y)
        RopRow(s.row(y) + r.left, nullptr, pattern, r.right - r.left, rop);
    return TRUE;
}

// Orders the edges, so that callers may pass a rectangle with its corners swapped. Draw3dRect
// depends on this.
RECT Normalised(RECT r) {
    if (r.left > r.right) std::swap(r.left, r.right);
    if (r.top > r.bottom) std::swap(r.top, r.bottom);
    return r;
}

// Classic brush arguments may be a system colour index plus one.
Brush* BrushArg(HBRUSH b) {
    const auto v = reinterpret_cast<std::uintptr_t>(b);
    // Values from 1 up to the last colour index plus one are taken as indices, so 6 means colour
    // 5. Zero is left out and goes to AsBrush like a real handle.
    if (v > 0 && v <= COLOR_GRADIENTINACTIVECAPTION + 1)
        return AsBrush(GetSysColorBrush(static_cast<int>(v) - 1));
    return AsBrush(b);
}

}  // namespace
}  // namespace draw

using namespace draw;

// Without a source in the operation, src is not looked at and may be null. Otherwise the
// destination rectangle is cut by the destination clip and by the source bitmap's bounds, and the
// rows left over go through RopRow one at a time.
BOOL BitBlt(HDC dst, int x, int y, int cx, int cy, HDC src, int sx, int sy, DWORD rop) {
    const std::uint8_t op = Rop3(rop);
    const DCState* ds = StateOf(dst);
    if (!ds) return FALSE;
    if (!RopUsesSource(op)) {
        // A pattern operation with no brush or a hollow one draws nothing and succeeds.
        if (RopUsesPattern(op) && (!ds->brush || ds->brush->hollow)) return TRUE;
        return PatternOp(dst, RECT{x, y, x + cx, y + cy}, op, ds->brush ? ds->brush->pixel : 0);
    }
    Surface d, s;
    if (!StateOf(src)) return FALSE;
    // The source handle is checked first, so a dead one fails even when the size is empty.
    if (cx <= 0 || cy <= 0 || !Resolve(dst, d)) return TRUE;
    Resolve(src, s);  // only the source bitmap's bounds limit it, not its clip
    if (!s.px) return FALSE;
    // 1. Destination rectangle in device space, clipped.
    const RECT want = ToDevice(d, x, y, x + cx, y + cy);
    RECT r = Intersect(want, d.clip);
    // 2. Source offset (device source minus device destination) and its bounds.
    const long long offX = static_cast<long long>(sx) + s.dx - want.left;
    const long long offY = static_cast<long long>(sy) + s.dy - want.top;
    // Destination column x reads source column x + offX, which must lie in [0, s.width). With sx =
    // -5, s.dx = 0 and want.left = 10, offX is -15, so drawing starts at column 15, which reads
    // source column 0. The long long arithmetic keeps large offsets from overflowing before the
    // cut.
    r.left = static_cast<LONG>(std::max<long long>(r.left, -offX));
    r.top = static_cast<LONG>(std::max<long long>(r.top, -offY));
    r.right = static_cast<LONG>(std::min<long long>(r.right, s.width - offX));
    r.bottom = static_cast<LONG>(std::min<long long>(r.bottom, s.height - offY));
    if (Empty(r)) return TRUE;
    // 3. Rows, bottom-up when copying downwards within one bitmap.
    const std::uint32_t pattern = ds->brush ? ds->brush->pixel : 0;
    // Compares pixel storage rather than handles, so two DCs on one bitmap count as the same.
    const bool same = d.px == s.px;
    const int w = r.right - r.left;
    std::vector<std::uint32_t> tmp;
    if (same) tmp.resize(static_cast<std::size_t>(w));
    // With the source above the destination, a top-down pass would overwrite source rows before
    // reading them.
    const bool upward = same && offY < 0;
    for (int i = 0; i < r.bottom - r.top; ++i) {
        const int yy = upward ? r.bottom - 1 - i : r.top + i;
        const std::uint32_t* srow = s.row(static_cast<int>(yy + offY)) + (r.left + offX);
        // The row is buffered because source and destination may overlap sideways, which RopRow
        // does not allow.
        if (same) {
            std::memmove(tmp.data(), srow, tmp.size() * 4);
            srow = tmp.data();
        }
        RopRow(d.row(yy) + r.left, srow, pattern, w, op);
    }
    return TRUE;
}

BOOL PatBlt(HDC hdc, int x, int y, int cx, int cy, DWORD rop) {
    const std::uint8_t op = Rop3(rop);
    // There is no source to give, so such codes are refused before BitBlt sees the null handle.
    if (RopUsesSource(op)) return FALSE;
    return BitBlt(hdc, x, y, cx, cy, nullptr, 0, 0, rop);
}

int FillRect(HDC hdc, const RECT* r, HBRUSH brush) {
    Brush* b = BrushArg(brush);
    if (!r || !b || !StateOf(hdc)) return 0;
    // A hollow brush paints nothing, yet the call succeeds.
    if (b->hollow) return 1;
    Surface s;
    if (Resolve(hdc, s)) FillDevice(s, ToDevice(s, r->left, r->top, r->right, r->bottom), b->pixel);
    return 1;
}

int FrameRect(HDC hdc, const RECT* r, HBRUSH brush) {
    Brush* b = BrushArg(brush);
    if (!r || !b || !StateOf(hdc)) return 0;
    if (b->hollow || r->left >= r->right || r->top >= r->bottom) return 1;
    Surface s;
    if (!Resolve(hdc, s)) return 1;
    const RECT d = ToDevice(s, r->left, r->top, r->right, r->bottom);
    // Four solid strips one pixel thick, all inside the rectangle. The corners are painted twice
    // with the same value, and a rectangle one pixel wide simply gets the same column twice.
    FillDevice(s, RECT{d.left, d.top, d.right, d.top + 1}, b->pixel);
    FillDevice(s, RECT{d.left, d.bottom - 1, d.right, d.bottom}, b->pixel);
    FillDevice(s, RECT{d.left, d.top, d.left + 1, d.bottom}, b->pixel);
    FillDevice(s, RECT{d.right - 1, d.top, d.right, d.bottom}, b->pixel);
    return 1;
}

// Inverting the same pixels twice restores them. The pattern argument is 0 because DSTINVERT does
// not use it.
BOOL InvertRect(HDC hdc, const RECT* r) {
    if (!r) return FALSE;
    return PatternOp(hdc, *r, Rop3(DSTINVERT), 0);
}

void FillSolidRect(HDC hdc, const RECT* r, COLORREF c) {
    // As the classic helper does it: through the background colour, which
    // stays set afterwards.
    if (!r || !StateOf(hdc)) return;
    // Set before the surface is resolved, so the colour changes even when nothing can be drawn.
    SetBkColor(hdc, c);
    Surface s;
    if (!Resolve(hdc, s)) return;
    const RECT n = Normalised(*r);
    FillDevice(s, ToDevice(s, n.left, n.top, n.right, n.bottom), ToPixel(c));
}

void Draw3dRect(HDC hdc, int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight) {
    // Top and left edges stop one pixel short; right column and bottom row
    // are whole, so the top-right and bottom-left corners get bottomRight.
    const RECT top{x, y, x + cx - 1, y + 1};
    const RECT left{x, y, x + 1, y + cy - 1};
    // Left and right are given in reverse here, as are top and bottom in the next rectangle.
    // Normalised in FillSolidRect swaps them: with x = 0 and cx = 10 the column is [9, 10).
    const RECT right{x + cx, y, x + cx - 1, y + cy};
    const RECT bottom{x, y + cy, x + cx, y + cy - 1};
    FillSolidRect(hdc, &top, topLeft);
    FillSolidRect(hdc, &left, topLeft);
    FillSolidRect(hdc, &right, bottomRight);
    FillSolidRect(hdc, &bottom, bottomRight);
}

// Returns the colour cut to 24 bits, so a successful result cannot be mistaken for the 0xFFFFFFFF
// of a failed or clipped call.
COLORREF SetPixel(HDC hdc, int x, int y, COLORREF c) {
    Surface s;
    if (!Resolve(hdc, s)) return 0xFFFFFFFF;
    const RECT d = ToDevice(s, x, y, x + 1, y + 1);
    if (Empty(Intersect(d, s.clip))) return 0xFFFFFFFF;
    s.row(d.top)[d.left] = ToPixel(c);
    return c & 0xFFFFFF;
}

COLORREF GetPixel(HDC hdc, int x, int y) {
    Surface s;
    if (!Resolve(hdc, s)) return 0xFFFFFFFF;
    const RECT d = ToDevice(s, x, y, x + 1, y + 1);
    // The clip limits reading as well as writing; it also keeps the row access within the surface.
    if (Empty(Intersect(d, s.clip))) return 0xFFFFFFFF;
    return ToColorRef(s.row(d.top)[d.left]);
}

BOOL DrawState(HDC hdc, HBRUSH, void*, LPARAM data, WPARAM, int x, int y, int cx, int cy,
               UINT flags) {
    // The low four bits select the kind of image, and only plain bitmaps are handled.
    if ((flags & 0x000F) != DST_BITMAP) return FALSE;
    Bitmap* b = AsBitmap(reinterpret_cast<HGDIOBJ>(data));
    if (!b || !StateOf(hdc)) return FALSE;
    if (cx == 0) cx = b->width;
    if (cy == 0) cy = b->height;
    Surface s;
    if (!Resolve(hdc, s)) return TRUE;
    // A larger size than the bitmap's is cut down, so nothing is stretched and the copy below
    // stays inside the pixels.
    const RECT want = ToDevice(s, x, y, x + std::min(cx, b->width), y + std::min(cy, b->height));
    const RECT r = Intersect(want, s.clip);
    if (Empty(r)) return TRUE;
    const int w = r.right - r.left;
    for (int yy = r.top; yy < r.bottom; ++yy) {
        // Skips the rows and columns that were clipped away: with want.left = -3 and r.left = 0,
        // reading starts at bitmap column 3.
        const std::uint32_t* src =
            b->pixels.data() + static_cast<std::size_t>(yy - want.top) * b->width +
            (r.left - want.left);
        std::memcpy(s.row(yy) + r.left, src, static_cast<std::size_t>(w) * 4);
    }
    return TRUE;
}

BOOL DrawIconEx(HDC hdc, int x, int y, HICON icon, int cx, int cy) {
    int iw = 0, ih = 0;
    const std::uint32_t* px = nullptr;
    const int want = cx > 0 ? cx : 0;
    // The small image serves requests of its size or below.
    int sw = 0;
    GetIconSize(icon, true, &sw, nullptr, nullptr);
    // If sw stays 0 or no width was asked for, the large image is used.
    if (!GetIconSize(icon, want > 0 && want <= sw, &iw, &ih, &px)) return FALSE;
    if (cx <= 0) cx = iw;
    if (cy <= 0) cy = ih;
    Surface s;
    if (!Resolve(hdc, s)) return TRUE;
    const RECT want2 = ToDevice(s, x, y, x + cx, y + cy);
    const RECT r = Intersect(want2, s.clip);
    // Nearest-neighbour scaling when the requested size is not the image's.
    for (int yy = r.top; yy < r.bottom; ++yy) {
        // The offset counts from the unclipped edge, so clipping does not shift the image. A
        // 32-pixel image drawn 16 high takes row 10 for offset 5 (5 * 32 / 16). Offsets stay below
        // cy, so sy stays below ih.
        const int sy = static_cast<int>(static_cast<long long>(yy - want2.top) * ih / cy);
        for (int xx = r.left; xx < r.right; ++xx) {
            const int sx = static_cast<int>(static_cast<long long>(xx - want2.left) * iw / cx);
            s.row(yy)[xx] = px[static_cast<std::size_t>(sy) * iw + sx];
        }
    }
    return TRUE;
}

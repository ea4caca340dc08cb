// Device contexts: creation, selected objects, saved states, logical origin
// and clipping.
#include <algorithm>
#include <memory>

#include "platform/draw/gdi_internal.h"
#include "platform/draw/surface_dc.h"

namespace draw {
namespace {

// Takes and returns 64-bit values, so callers can add two 32-bit numbers first and limit the sum
// afterwards without overflow.
long long Clamp(long long v) { return std::clamp<long long>(v, -kNoLimit, kNoLimit); }

// Counts one more selection of an object. The count covers the current state and the saved ones; a
// null slot is skipped.
template <class T>
void Hold(T* o) {
    if (o) ++o->refs;
}
// Gives one selection back. Nothing is freed here, even when the count reaches zero.
template <class T>
void Drop(T* o) {
    if (o) --o->refs;
}
// Each DCState copy, current or saved, owns one reference on each of its four objects. Code that
// copies a state must call this, and code that discards one must call DropAll, or the counts
// drift.
void HoldAll(const DCState& s) {
    Hold(s.pen), Hold(s.brush), Hold(s.font), Hold(s.bitmap);
}
void DropAll(const DCState& s) {
    Drop(s.pen), Drop(s.brush), Drop(s.font), Drop(s.bitmap);
}

// Fills the four object slots before the DC is registered, because Swap later lowers the old
// object's count without a null test. AsDC looks handles up, so RegisterDC must come before the
// handle is used.
HDC NewDC(Bitmap* bitmap, bool surface) {
    auto dc = std::make_unique<HDC__>();
    DCState& s = dc->state;
    s.pen = StockBlackPen();
    s.brush = StockWhiteBrush();
    s.font = StockSystemFont();
    s.bitmap = bitmap;
    dc->surface = surface;
    HoldAll(s);
    HDC h = dc.release();
    RegisterDC(h);
    return h;
}

// Logical-to-device offset of a DC.
POINT Offset(const HDC__& dc) {
    const DCState& s = dc.state;
    // Example: a device origin of 100, a viewport origin of 10 and a window origin of 30 give an
    // offset of 80, so logical x 50 lands on device x 130.
    return POINT{dc.deviceOrigin.x + s.viewportOrg.x - s.windowOrg.x,
                 dc.deviceOrigin.y + s.viewportOrg.y - s.windowOrg.y};
}

// The stored clip may reach beyond the bitmap, so it is cut to the bitmap's size before it is
// judged empty or not.
int RegionKind(HDC__& dc) {
    RECT r = dc.state.clip;
    if (Bitmap* b = dc.state.bitmap) r = Intersect(r, RECT{0, 0, b->width, b->height});
    return Empty(r) ? NULLREGION : SIMPLEREGION;
}

}  // namespace

// The sums are made in 64 bits and then limited to kNoLimit either way, so a huge logical
// coordinate stays on its own side instead of wrapping round to the other.
RECT ToDevice(const Surface& s, int l, int t, int r, int b) {
    return RECT{static_cast<LONG>(Clamp(static_cast<long long>(l) + s.dx)),
                static_cast<LONG>(Clamp(static_cast<long long>(t) + s.dy)),
                static_cast<LONG>(Clamp(static_cast<long long>(r) + s.dx)),
                static_cast<LONG>(Clamp(static_cast<long long>(b) + s.dy))};
}

// `r` is in device pixels, right and bottom exclusive. Cutting it to the clip keeps the row writes
// inside the pixel memory, provided `s` came from Resolve, which has already cut that clip to the
// bitmap.
void FillDevice(const Surface& s, RECT r, std::uint32_t pixel) {
    r = Intersect(r, s.clip);
    if (Empty(r)) return;
    const int w = r.right - r.left;
    for (int y = r.top; y < r.bottom; ++y) std::fill_n(s.row(y) + r.left, w, pixel);
}

// Turns a handle into what the drawing code needs: pixels, clip and offset. False means there is
// nothing to draw on, which includes an empty clip. The pixel pointer is borrowed from the bitmap,
// so `s` must not be kept beyond the bitmap's life.
bool Resolve(HDC hdc, Surface& s) {
    HDC__* dc = AsDC(hdc);
    if (!dc || !dc->state.bitmap) return false;
    Bitmap* b = dc->state.bitmap;
    s.px = b->pixels.data();
    s.width = b->width;
    s.height = b->height;
    s.clip = Intersect(dc->state.clip, RECT{0, 0, b->width, b->height});
    const POINT o = Offset(*dc);
    s.dx = o.x;
    s.dy = o.y;
    return !Empty(s.clip);
}

// The pointer leads into the DC itself and dies with it in DeleteDC.
const DCState* StateOf(HDC hdc) {
    HDC__* dc = AsDC(hdc);
    return dc ? &dc->state : nullptr;
}

FaceSize* FaceOf(HDC hdc) {
    const DCState* s = StateOf(hdc);
    return FaceOfFont(s ? s->font : nullptr);
}

}  // namespace draw

using namespace draw;

// --- Creation ----------------------------------------------------------------

HDC CreateCompatibleDC(HDC) { return NewDC(StockBitmap(), false); }

// `deviceClip` is stored as given and cut to the bitmap only when used. The surface mark makes
// SelectObject refuse to exchange the bitmap later.
HDC CreateSurfaceDC(HBITMAP target, RECT deviceClip, POINT deviceOrigin) {
    Bitmap* b = AsBitmap(target);
    if (!b) return nullptr;
    HDC dc = NewDC(b, true);
    dc->deviceOrigin = deviceOrigin;
    dc->state.clip = deviceClip;
    return dc;
}

void DestroySurfaceDC(HDC hdc) { DeleteDC(hdc); }

void SetSurfaceDCOrigin(HDC hdc, POINT deviceOrigin) {
    if (HDC__* dc = AsDC(hdc)) dc->deviceOrigin = deviceOrigin;
}

// Saved states that were never restored still hold references, so they are dropped along with the
// current one. The handle is unregistered before the memory goes, so that later calls with it are
// refused.
BOOL DeleteDC(HDC hdc) {
    HDC__* dc = AsDC(hdc);
    if (!dc) return FALSE;
    DropAll(dc->state);
    for (const DCState& s : dc->saved) DropAll(s);
    UnregisterDC(hdc);
    delete dc;
    return TRUE;
}

// --- Objects -----------------------------------------------------------------

namespace {
// Moves one reference from the old object to the new; selecting the same object again leaves its
// count unchanged. The old object is returned so that the caller can select it back.
template <class T>
HGDIOBJ Swap(T*& slot, T* incoming) {
    T* old = slot;
    ++incoming->refs;
    --old->refs;
    slot = incoming;
    return old;
}
}  // namespace

// The first kind that recognises the handle decides which slot is changed. Null means nothing was
// changed, and SelectScope relies on that to know it has nothing to put back.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ obj) {
    HDC__* dc = AsDC(hdc);
    if (!dc) return nullptr;
    DCState& s = dc->state;
    if (Pen* p = AsPen(obj)) return Swap(s.pen, p);
    if (Brush* b = AsBrush(obj)) return Swap(s.brush, b);
    if (Font* f = AsFont(obj)) return Swap(s.font, f);
    if (Bitmap* b = AsBitmap(obj)) {
        if (dc->surface) return nullptr;  // only memory DCs take bitmaps
        return Swap(s.bitmap, b);
    }
    return nullptr;
}

HGDIOBJ GetCurrentObject(HDC hdc, UINT type) {
    const DCState* s = StateOf(hdc);
    if (!s) return nullptr;
    switch (type) {
    case OBJ_PEN: return s->pen;
    case OBJ_BRUSH: return s->brush;
    case OBJ_FONT: return s->font;
    case OBJ_BITMAP: return s->bitmap;
    default: return nullptr;
    }
}

HBITMAP GetDCBitmap(HDC hdc) {
    const DCState* s = StateOf(hdc);
    return s ? s->bitmap : nullptr;
}

// The result is the new depth, so the first save gives 1 and 0 is free to mean failure. RestoreDC
// takes the same number as its level.
int SaveDC(HDC hdc) {
    HDC__* dc = AsDC(hdc);
    if (!dc) return 0;
    dc->saved.push_back(dc->state);
    HoldAll(dc->state);
    return static_cast<int>(dc->saved.size());
}

BOOL RestoreDC(HDC hdc, int saved) {
    HDC__* dc = AsDC(hdc);
    if (!dc) return FALSE;
    const int depth = static_cast<int>(dc->saved.size());
    // A negative number counts back from the latest save: at depth 3, -1 means level 3 and -3
    // means level 1. Both 0 and -4 fall outside the range and are refused below.
    const int level = saved < 0 ? depth + 1 + saved : saved;
    if (level < 1 || level > depth) {
        Complain("RestoreDC refused: no such saved state");
        return FALSE;
    }
    // The restored state's references move back into the DC; later states die.
    DropAll(dc->state);
    // Level 1 lives at index 0. The copy takes over the saved entry's references, so that entry is
    // neither held again nor dropped. With depth 3 and level 1, the loop drops indices 1 and 2,
    // and the resize then removes all three.
    dc->state = dc->saved[static_cast<std::size_t>(level - 1)];
    for (int i = level; i < depth; ++i) DropAll(dc->saved[static_cast<std::size_t>(i)]);
    dc->saved.resize(static_cast<std::size_t>(level - 1));
    return TRUE;
}

// --- Origin ------------------------------------------------------------------

namespace {
// Shared by both origins; `member` picks which one. The previous value is handed out before the
// change. The clip is kept in device space, so moving an origin does not move it.
BOOL SetPoint(HDC hdc, POINT DCState::*member, int x, int y, POINT* old, bool relative) {
    HDC__* dc = AsDC(hdc);
    if (!dc) return FALSE;
    POINT& p = dc->state.*member;
    if (old) *old = p;
    p = relative ? POINT{p.x + x, p.y + y} : POINT{x, y};
    return TRUE;
}
BOOL GetPoint(HDC hdc, POINT DCState::*member, POINT* out) {
    const DCState* s = StateOf(hdc);
    if (!s || !out) return FALSE;
    *out = s->*member;
    return TRUE;
}
}  // namespace

BOOL SetWindowOrgEx(HDC hdc, int x, int y, POINT* old) {
    return SetPoint(hdc, &DCState::windowOrg, x, y, old, false);
}
BOOL OffsetWindowOrgEx(HDC hdc, int dx, int dy, POINT* old) {
    return SetPoint(hdc, &DCState::windowOrg, dx, dy, old, true);
}
BOOL GetWindowOrgEx(HDC hdc, POINT* org) { return GetPoint(hdc, &DCState::windowOrg, org); }
BOOL SetViewportOrgEx(HDC hdc, int x, int y, POINT* old) {
    return SetPoint(hdc, &DCState::viewportOrg, x, y, old, false);
}
BOOL GetViewportOrgEx(HDC hdc, POINT* org) { return GetPoint(hdc, &DCState::viewportOrg, org); }

// --- Clipping ----------------------------------------------------------------

int GetClipBox(HDC hdc, RECT* r) {
    // The clip is cut in device space and then taken back to logical units by subtracting the
    // offset: a device left of 100 with an offset of 80 is reported as 20. On ERROR_REGION `*r` is
    // left untouched.
    HDC__* dc = AsDC(hdc);
    if (!dc || !r) return ERROR_REGION;
    RECT c = dc->state.clip;
    if (Bitmap* b = dc->state.bitmap) c = Intersect(c, RECT{0, 0, b->width, b->height});
    if (Empty(c)) {
        *r = RECT{};
        return NULLREGION;
    }
    const POINT o = Offset(*dc);
    *r = RECT{c.left - o.x, c.top - o.y, c.right - o.x, c.bottom - o.y};
    return SIMPLEREGION;
}

namespace {
// A logical rectangle of `dc` in device space.
RECT DeviceRect(const HDC__& dc, int left, int top, int right, int bottom) {
    // Only the offsets are filled in, as ToDevice reads nothing else of the surface.
    Surface s;
    const POINT o = Offset(dc);
    s.dx = o.x;
    s.dy = o.y;
    return ToDevice(s, left, top, right, bottom);
}
}  // namespace

// The rectangle is converted with the origins in force now. Intersecting cannot widen the clip, so
// a caller who needs the old one back saves the state first.
int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
    HDC__* dc = AsDC(hdc);
    if (!dc) return ERROR_REGION;
    dc->state.clip = Intersect(dc->state.clip, DeviceRect(*dc, left, top, right, bottom));
    return RegionKind(*dc);
}

int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom) {
    HDC__* dc = AsDC(hdc);
    if (!dc) return ERROR_REGION;
    const RECT x = DeviceRect(*dc, left, top, right, bottom);
    RECT& c = dc->state.clip;
    const RECT cut = Intersect(c, x);
    if (!Empty(cut)) {
        // Only a cut spanning the clip's full width or height shrinks the
        // bounding rectangle; a hole in the middle leaves it as it is.
        const bool fullW = cut.left == c.left && cut.right == c.right;
        const bool fullH = cut.top == c.top && cut.bottom == c.bottom;
        // With a clip of 0,0 to 100,50, cutting 0,0 to 100,20 moves the top to 20, while cutting
        // the corner 0,0 to 40,20 changes nothing.
        if (fullW && fullH) c = RECT{};
        else if (fullW && cut.top == c.top) c.top = cut.bottom;
        else if (fullW && cut.bottom == c.bottom) c.bottom = cut.top;
        else if (fullH && cut.left == c.left) c.left = cut.right;
        else if (fullH && cut.right == c.right) c.right = cut.left;
    }
    return RegionKind(*dc);
}

// --- Colours and modes -------------------------------------------------------

namespace {
// Returns the previous value, or `failure` for an unknown DC, so `failure` must be a value the
// field cannot hold.
template <class V>
V SetField(HDC hdc, V DCState::*member, V value, V failure) {
    HDC__* dc = AsDC(hdc);
    if (!dc) return failure;
    V old = dc->state.*member;
    dc->state.*member = value;
    return old;
}
template <class V>
V GetField(HDC hdc, V DCState::*member, V failure) {
    const DCState* s = StateOf(hdc);
    return s ? s->*member : failure;
}
// Stored colours are masked to 24 bits, so this value cannot be mistaken for one of them.
constexpr COLORREF kInvalidColor = 0xFFFFFFFF;
}  // namespace

COLORREF SetTextColor(HDC hdc, COLORREF c) {
    return SetField(hdc, &DCState::textColor, c & 0xFFFFFF, kInvalidColor);
}
COLORREF GetTextColor(HDC hdc) { return GetField(hdc, &DCState::textColor, kInvalidColor); }
COLORREF SetBkColor(HDC hdc, COLORREF c) {
    return SetField(hdc, &DCState::bkColor, c & 0xFFFFFF, kInvalidColor);
}
COLORREF GetBkColor(HDC hdc) { return GetField(hdc, &DCState::bkColor, kInvalidColor); }
int SetBkMode(HDC hdc, int mode) {
    // Neither mode is 0, which leaves 0 to report both a bad mode and an unknown DC.
    if (mode != TRANSPARENT && mode != OPAQUE) return 0;
    return SetField(hdc, &DCState::bkMode, mode, 0);
}
int GetBkMode(HDC hdc) { return GetField(hdc, &DCState::bkMode, 0); }

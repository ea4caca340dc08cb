// Deferred painting: update rectangles, paint order, device contexts on the
// top-level backing bitmaps, non-client borders of children, presenting.
#include <algorithm>

#include "platform/draw/surface_dc.h"
#include "platform/window/context.h"

namespace win {
namespace {

// Painting is deferred: changes are merged into one update rectangle per window, and PaintAll
// later walks the window trees and delivers WM_PAINT. A top-level window and its children draw
// into one shared backing bitmap, through device contexts that MakeDC clips and offsets. Making
// such a context also marks its area dirty, and PresentAll hands the dirty rectangle to the host.
// Handlers may destroy windows, so pointers are looked up again by handle after messages.
// Painting() holds the pending flag and the lists of contexts still to be freed.
RECT BackingBounds(const Window* top) { return RECT{0, 0, top->top->width, top->top->height}; }

// The part of the backing bitmap a window's children may touch: the client
// areas of all its ancestors.
RECT AncestorClip(const Window* w) {
    Window* top = TopOf(const_cast<Window*>(w));
    RECT clip = BackingBounds(top);
    if (!w->IsChild()) return clip;
    // Each parent's client area narrows the clip, up to and including the top-level window. A
    // child lying partly outside any ancestor is cut off there.
    for (Window* p = Get(w->parent); p;) {
        POINT o = ClientOriginOnTop(p);
        clip = Intersect(clip, Offset(ClientRectOf(p), o.x, o.y));
        if (!p->IsChild()) break;
        p = Get(p->parent);
    }
    return clip;
}

RECT ClientClip(const Window* w) {
    // A hidden window gets an empty clip. MakeDC can still return a context for it, but marks
    // nothing dirty.
    if (!IsVisibleChain(const_cast<Window*>(w))) return RECT{};
    POINT o = ClientOriginOnTop(w);
    return Intersect(AncestorClip(w), Offset(ClientRectOf(w), o.x, o.y));
}

// Like ClientClip, but for the whole window rectangle, so that borders can be drawn.
RECT WindowClip(const Window* w) {
    if (!IsVisibleChain(const_cast<Window*>(w))) return RECT{};
    POINT o = WindowOriginOnTop(w);
    RECT r = Offset(RECT{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top}, o.x, o.y);
    return Intersect(AncestorClip(w), r);
}

HDC MakeDC(Window* w, RECT clip, POINT origin) {
    Window* top = TopOf(w);
    if (!top || !top->top || !top->top->backing) return nullptr;
    HDC hdc = CreateSurfaceDC(top->top->backing, clip, origin);
    if (hdc) {
        Painting().surfaceDCs.push_back(hdc);
        // The whole clip counts as changed from here on, however little is then drawn.
        if (!Empty(clip)) MarkDirty(top, clip);
    }
    return hdc;
}

// Removes `hdc` from `list`; false when it was not there.
bool TakeFrom(std::vector<HDC>& list, HDC hdc) {
    auto it = std::find(list.begin(), list.end(), hdc);
    if (it == list.end()) return false;
    list.erase(it);
    return true;
}

// The list that holds a context tells how it must be destroyed. A handle in neither list is left
// alone, so a second release returns false.
bool FreeDC(HDC hdc) {
    if (TakeFrom(Painting().surfaceDCs, hdc)) {
        DestroySurfaceDC(hdc);
        return true;
    }
    if (TakeFrom(Painting().memoryDCs, hdc)) {
        DeleteDC(hdc);
        return true;
    }
    return false;
}

void DrawChildNonClient(Window* w) {
    RECT in = NonClientInsets(w);
    if (in.left == 0) return;
    HDC hdc = MakeDC(w, WindowClip(w), WindowOriginOnTop(w));
    if (!hdc) return;
    int x = 0, y = 0, cx = w->rect.right - w->rect.left, cy = w->rect.bottom - w->rect.top;
    // Each ring is one pixel thick and moves the rectangle inwards, so the calls must run from the
    // outside in. A client edge on 100 x 20 draws at 0,0 and then 98 x 18 at 1,1.
    auto ring = [&](COLORREF tl, COLORREF br) {
        Draw3dRect(hdc, x, y, cx, cy, tl, br);
        ++x; ++y; cx -= 2; cy -= 2;
    };
    if (w->style & WS_BORDER) ring(GetSysColor(COLOR_WINDOWFRAME), GetSysColor(COLOR_WINDOWFRAME));
    if (w->exStyle & WS_EX_STATICEDGE) ring(GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
    if (w->exStyle & WS_EX_CLIENTEDGE) {
        ring(GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
        ring(GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_3DLIGHT));
    }
    FreeDC(hdc);
}

// Marks `r` (w's parent-client coordinates for children) as painted over
// by the parent, so w repaints on top of it.
void CoveredByParent(Window* w, const RECT& inParent, bool erase) {
    // Both rectangles are in the parent's client coordinates. For a child at 10,10 to 110,30 with
    // a border of 2, a hit from 20,15 to 50,20 misses the border and invalidates 8,3 to 38,8 of
    // its client area. A hit starting at 10,10 touches the border and repaints the whole control.
    RECT hit = Intersect(inParent, w->rect);
    if (Empty(hit)) return;
    RECT in = NonClientInsets(w);
    RECT clientInParent{w->rect.left + in.left, w->rect.top + in.top, w->rect.right - in.right,
                        w->rect.bottom - in.bottom};
    RECT inner = Intersect(hit, clientInParent);
    bool touchesBorder = (in.left || in.top) && (hit.left < clientInParent.left || hit.top < clientInParent.top ||
                                                 hit.right > clientInParent.right ||
                                                 hit.bottom > clientInParent.bottom);
    if (touchesBorder) {
        // The border is redrawn, and the control paints after it (a control
        // may draw over its own border).
        w->ncDirty = true;
        InvalidateWindow(w, nullptr, erase, false);
    } else if (!Empty(inner)) {
        RECT c = Offset(inner, -clientInParent.left, -clientInParent.top);
        InvalidateWindow(w, &c, erase, false);
    }
}

bool PaintTree(HWND h) {
    Window* w = Get(h);
    if (!w || !(w->style & WS_VISIBLE)) return false;
    bool painted = false;
    if (w->top && w->top->frameDirty) {
        // Cleared before drawing, so a request made meanwhile is kept.
        w->top->frameDirty = false;
        DrawFrame(w);
        painted = true;
    }
    if (!(w = Get(h))) return painted;
    if (w->ncDirty) {
        w->ncDirty = false;
        DrawChildNonClient(w);
        painted = true;
    }
    RECT area{};
    bool erase = false;
    if (w->invalid) {
        // Copied before WM_PAINT, because BeginPaint clears the window's state while the children
        // below still need the painted area.
        area = w->update;
        erase = w->erase;
        Deliver(h, WM_PAINT, 0, 0);
        painted = true;
        if (!(w = Get(h))) return painted;
        // An unchanged rectangle means that the handler did not validate. A different one is taken
        // as a new request and stays for a later pass.
        if (w->invalid && EqualRect(&w->update, &area)) {
            // A procedure that never validates would be painted forever.
            w->invalid = false;
            w->erase = false;
        }
    }
    if (!Empty(area)) {
        // The parent has just drawn over these children. Marking them before the walk below lets
        // them repaint in the same pass.
        for (HWND c : w->children) {
            Window* cw = Get(c);
            if (cw && (cw->style & WS_VISIBLE)) CoveredByParent(cw, area, erase);
        }
    }
    // Bottom sibling first, so the first child (top of the z-order) ends on
    // top. By index, without copying the list: a paint may destroy windows,
    // and this runs for every frame.
    for (std::size_t i = w->children.size(); i-- > 0;) {
        if (!(w = Get(h))) break;
        if (i >= w->children.size()) continue;
        painted |= PaintTree(w->children[i]);
    }
    return painted;
}

}  // namespace

void MarkDirty(Window* top, const RECT& r) {
    if (!top || !top->top) return;
    RECT c = Intersect(r, BackingBounds(top));
    if (Empty(c)) return;
    // The dirty area is one bounding box: two small corners at 0,0 and 100,100 make everything
    // between them dirty too.
    top->top->dirty = top->top->hasDirty ? Union(top->top->dirty, c) : c;
    top->top->hasDirty = true;
}

void InvalidateWindow(Window* w, const RECT* clientRect, bool erase, bool) {
    // Requests for a hidden window are dropped, not remembered, so showing it needs a fresh
    // invalidation.
    if (!w || !IsVisibleChain(w)) return;
    RECT c = ClientRectOf(w);
    RECT r = clientRect ? Intersect(*clientRect, c) : c;
    if (Empty(r)) {
        // With no client area there is no WM_PAINT to ask for, but a waiting border or frame still
        // needs a paint pass.
        if (!clientRect && (w->ncDirty || (w->top && w->top->frameDirty))) Painting().pending = true;
        return;
    }
    w->update = w->invalid ? Union(w->update, r) : r;
    w->invalid = true;
    // One request with erase is enough. Later ones without it do not take it back.
    w->erase = w->erase || erase;
    Painting().pending = true;
}

void InvalidateParentArea(Window* w) {
    if (!w || !w->IsChild()) return;
    Window* p = Get(w->parent);
    // The child's rectangle is already in the parent's client coordinates. Erasing lets the
    // parent's background replace what the child had drawn.
    if (p) InvalidateWindow(p, &w->rect, true, true);
}

void InvalidateNonClient(Window* w) {
    if (!w) return;
    // A frame is redrawn on its own. A child's border takes the whole control with it, as the
    // control may paint over that border.
    if (w->top) {
        w->top->frameDirty = true;
        Painting().pending = true;
        return;
    }
    if (NonClientInsets(w).left == 0) return;
    w->ncDirty = true;
    InvalidateWindow(w, nullptr, false, false);
}

bool AnythingToPaint() {
    if (Painting().pending) return true;
    for (HWND h : TopLevels()) {
        Window* w = Get(h);
        // ResizeBacking can mark the frame of a hidden window without setting pending. This finds
        // it once the window is visible.
        if (w && (w->style & WS_VISIBLE) && w->top->frameDirty) return true;
    }
    return false;
}

void PaintAll() {
    // Painting may invalidate further windows, so passes repeat until one paints nothing. The
    // limit of eight keeps handlers that invalidate each other from looping forever.
    for (int pass = 0; pass < 8; ++pass) {
        Painting().pending = false;
        bool any = false;
        // From the last window to the topmost. The index is tested again because a paint may
        // remove windows from the list.
        for (std::size_t i = TopLevels().size(); i-- > 0;)
            if (i < TopLevels().size()) any |= PaintTree(TopLevels()[i]);
        if (!any) break;
    }
    Painting().pending = false;
}

// Paints this window and its children at once. The pending flag stays, since other windows may
// still be waiting.
void PaintNow(Window* w) {
    if (w) PaintTree(w->handle);
}

void PresentAll() {
    host::Host* host = HostIfAny();
    if (!host) return;
    for (HWND h : TopLevels()) {
        Window* w = Get(h);
        // A window without a surface, or a hidden one, keeps its dirty area until it can be
        // presented.
        if (!w || !w->top->hasDirty || !w->top->surface || !(w->style & WS_VISIBLE)) continue;
        int bw = 0, bh = 0;
        std::uint32_t* px = BitmapPixels(w->top->backing, &bw, &bh);
        if (px) host->Present(w->top->surface, px, bw, bh, bw, w->top->dirty);
        w->top->hasDirty = false;
    }
}

void ResizeBacking(Window* w) {
    if (!w->top) return;
    // A size of at least 1 x 1 keeps the bitmap valid for an empty window.
    int cx = std::max(1, static_cast<int>(w->rect.right - w->rect.left));
    int cy = std::max(1, static_cast<int>(w->rect.bottom - w->rect.top));
    if (cx == w->top->width && cy == w->top->height) return;
    HBITMAP nb = CreateBitmap32(cx, cy, nullptr);
    // On failure the old bitmap and its recorded size stay together, so BackingBounds still fits
    // the bitmap in use.
    if (!nb) return;
    if (w->top->backing) DeleteObject(w->top->backing);
    w->top->backing = nb;
    w->top->width = cx;
    w->top->height = cy;
    // Nothing is copied from the old bitmap, so frame and client area must both be drawn anew.
    w->top->frameDirty = true;
    MarkDirty(w, RECT{0, 0, cx, cy});
    InvalidateWindow(w, nullptr, true, true);
}

void ReleaseAllDCs() {
    // A copy is walked because FreeDC removes entries from the real list.
    auto dcs = Painting().surfaceDCs;
    for (HDC d : dcs) FreeDC(d);
    auto mdcs = Painting().memoryDCs;
    for (HDC d : mdcs) FreeDC(d);
    Painting().pending = false;
}

}  // namespace win

using namespace win;

BOOL InvalidateRect(HWND hwnd, const RECT* r, BOOL erase) {
    if (!hwnd) {
        // A null window means the client areas of all top-level windows.
        for (HWND h : TopLevels()) InvalidateWindow(Get(h), nullptr, erase, true);
        return TRUE;
    }
    Window* w = Get(hwnd);
    if (!w) return FALSE;
    InvalidateWindow(w, r, erase != FALSE, true);
    return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT* r) {
    Window* w = Get(hwnd);
    if (!w) return FALSE;
    if (!r) {
        w->invalid = false;
        w->erase = false;
        return TRUE;
    }
    // A rectangle region can only shrink when the validated part covers a whole side.
    if (w->invalid) {
        RECT u = w->update;
        // With 0,0 to 100,50 waiting, validating 0,0 to 100,20 leaves 0,20 to 100,50. Validating
        // 0,0 to 50,20 spans no whole side and changes nothing.
        if (r->left <= u.left && r->right >= u.right) {
            if (r->top <= u.top) u.top = std::max(u.top, r->bottom);
            if (r->bottom >= u.bottom) u.bottom = std::min(u.bottom, r->top);
        }
        if (r->top <= u.top && r->bottom >= u.bottom) {
            if (r->left <= u.left) u.left = std::max(u.left, r->right);
            if (r->right >= u.right) u.right = std::min(u.right, r->left);
        }
        if (Empty(u)) {
            w->invalid = false;
            w->erase = false;
        } else {
            w->update = u;
        }
    }
    return TRUE;
}

BOOL UpdateWindow(HWND hwnd) {
    Window* w = Get(hwnd);
    if (!w) return FALSE;
    PaintNow(w);
    return TRUE;
}

BOOL RedrawWindow(HWND hwnd, const RECT* r, void*, UINT flags) {
    Window* w = Get(hwnd);
    if (!w) return FALSE;
    if (flags & RDW_INVALIDATE) InvalidateWindow(w, r, (flags & RDW_ERASE) != 0, true);
    if (flags & RDW_ALLCHILDREN) {
        // InvalidateWindow reaches one window only, so the descendants are visited here. The
        // lambda calls itself, which is why it has a std::function type.
        std::function<void(Window*)> all = [&](Window* p) {
            for (HWND c : p->children) {
                Window* cw = Get(c);
                if (!cw) continue;
                if (flags & RDW_INVALIDATE) {
                    InvalidateNonClient(cw);
                    InvalidateWindow(cw, nullptr, (flags & RDW_ERASE) != 0, true);
                }
                all(cw);
            }
        };
        all(w);
    }
    // Comes last, so that what this call invalidated is painted by it too.
    if (flags & RDW_UPDATENOW) PaintNow(Get(hwnd));
    return TRUE;
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps) {
    Window* w = Get(hwnd);
    if (!w || !ps) return nullptr;
    RECT area = w->invalid ? w->update : RECT{};
    bool erase = w->erase;
    // The state is cleared before anything is drawn, so an invalidation made by the erase or paint
    // code counts as a new request.
    w->invalid = false;
    w->erase = false;
    // PaintTree has already drawn the border on its way here. This covers a BeginPaint reached by
    // another route, and the border still comes before the content.
    if (w->ncDirty) {
        w->ncDirty = false;
        DrawChildNonClient(w);
    }
    POINT o = ClientOriginOnTop(w);
    // The clip is in coordinates of the backing bitmap, hence the offset, while rcPaint stays in
    // client coordinates.
    RECT clip = Intersect(ClientClip(w), Offset(area, o.x, o.y));
    HDC hdc = MakeDC(w, clip, o);
    ps->hdc = hdc;
    ps->rcPaint = area;
    ps->fErase = TRUE;
    // The background message is sent only when an erase was asked for and something is visible. A
    // nonzero answer clears fErase.
    if (hdc && erase && !Empty(clip)) ps->fErase = Deliver(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(hdc), 0) ? FALSE : TRUE;
    return hdc;
}

BOOL EndPaint(HWND, const PAINTSTRUCT* ps) {
    if (ps && ps->hdc) FreeDC(ps->hdc);
    return TRUE;
}

HDC GetDC(HWND hwnd) {
    if (!hwnd) {
        // Without a window the caller gets a memory context, listed apart because it is freed with
        // DeleteDC.
        HDC m = CreateCompatibleDC(nullptr);
        if (m) Painting().memoryDCs.push_back(m);
        return m;
    }
    Window* w = Get(hwnd);
    if (!w) return nullptr;
    RECT clip = ClientClip(w);
    // A CS_PARENTDC child may draw over its parent's whole client area, but coordinates still
    // start at its own corner.
    if (w->cls && (w->cls->style & CS_PARENTDC) && w->IsChild() && IsVisibleChain(w)) {
        Window* p = Get(w->parent);
        POINT po = ClientOriginOnTop(p);
        clip = Intersect(AncestorClip(p), Offset(ClientRectOf(p), po.x, po.y));
    }
    return MakeDC(w, clip, ClientOriginOnTop(w));
}

HDC GetWindowDC(HWND hwnd) {
    Window* w = Get(hwnd);
    if (!w) return nullptr;
    // Here 0,0 is the window's outer corner, not that of its client area.
    return MakeDC(w, WindowClip(w), WindowOriginOnTop(w));
}

int ReleaseDC(HWND, HDC hdc) { return FreeDC(hdc) ? 1 : 0; }

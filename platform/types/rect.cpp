// Rectangle helpers of wintypes.h (right and bottom exclusive), on top of
// the value arithmetic of rect.h.
#include "platform/types/rect.h"

BOOL SetRect(RECT* r, int left, int top, int right, int bottom) {
    if (!r) return FALSE;
    *r = RECT{left, top, right, bottom};
    return TRUE;
}

BOOL SetRectEmpty(RECT* r) {
    if (!r) return FALSE;
    *r = RECT{};
    return TRUE;
}

BOOL IsRectEmpty(const RECT* r) { return !r || geometry::Empty(*r); }

BOOL PtInRect(const RECT* r, POINT pt) { return r && geometry::Contains(*r, pt); }

BOOL InflateRect(RECT* r, int dx, int dy) {
    if (!r) return FALSE;
    r->left -= dx;
    r->right += dx;
    r->top -= dy;
    r->bottom += dy;
    return TRUE;
}

BOOL OffsetRect(RECT* r, int dx, int dy) {
    if (!r) return FALSE;
    *r = geometry::Offset(*r, dx, dy);
    return TRUE;
}

BOOL IntersectRect(RECT* dst, const RECT* a, const RECT* b) {
    if (!dst || !a || !b) return FALSE;
    *dst = geometry::Intersect(*a, *b);
    return !geometry::Empty(*dst);
}

BOOL UnionRect(RECT* dst, const RECT* a, const RECT* b) {
    if (!dst || !a || !b) return FALSE;
    // Both empty gives the all-zero rectangle, not one of the two.
    if (geometry::Empty(*a) && geometry::Empty(*b)) {
        *dst = RECT{};
        return FALSE;
    }
    *dst = geometry::Union(*a, *b);
    return TRUE;
}

BOOL EqualRect(const RECT* a, const RECT* b) {
    return a && b && a->left == b->left && a->top == b->top && a->right == b->right &&
           a->bottom == b->bottom;
}

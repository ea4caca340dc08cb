// Rectangle arithmetic on values, for the layers' own code; the classic
// pointer-taking calls of wintypes.h are built on it. Right and bottom are
// exclusive, so a rectangle with no width or no height is empty.
#pragma once

#include <algorithm>

#include "platform/types/wintypes.h"

namespace geometry {

inline bool Empty(const RECT& r) { return r.left >= r.right || r.top >= r.bottom; }

// The common part of `a` and `b`; an empty result is the all-zero rectangle.
inline RECT Intersect(const RECT& a, const RECT& b) {
    const RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                 std::min(a.bottom, b.bottom)};
    return Empty(r) ? RECT{} : r;
}

// The smallest rectangle holding both; an empty one contributes nothing.
inline RECT Union(const RECT& a, const RECT& b) {
    if (Empty(a)) return b;
    if (Empty(b)) return a;
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

inline RECT Offset(RECT r, int dx, int dy) {
    r.left += dx;
    r.right += dx;
    r.top += dy;
    r.bottom += dy;
    return r;
}

inline bool Contains(const RECT& r, POINT p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

}  // namespace geometry

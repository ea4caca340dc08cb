// Rectangles, rounded rectangles, ellipses and lines with the selected pen
// and brush.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/draw/context.h"

namespace draw {
namespace {

// First filled column of each row of a w x h rounded rectangle whose corner
// ellipse is ew x eh; the row's span is [left, w - 1 - left]. A pixel belongs
// to the shape when its centre lies inside the continuous outline, and the
// rows are computed from the nearer edge, so the shape is symmetric in both
// axes.
void RowStarts(int w, int h, int ew, int eh, std::vector<int>& left) {
    left.assign(static_cast<std::size_t>(h), 0);
    ew = std::min(ew, w);
    eh = std::min(eh, h);
    if (ew < 2 || eh < 2) return;
    const double a = ew / 2.0, b = eh / 2.0;
    for (int y = 0; y < h; ++y) {
        const double fromEdge = std::min(y + 0.5, h - (y + 0.5));
        const double dy = b - fromEdge;
        if (dy <= 0) continue;
        const double t = dy / b;
        const double inset = a - a * std::sqrt(std::max(0.0, 1.0 - t * t));
        left[static_cast<std::size_t>(y)] = static_cast<int>(std::ceil(inset - 0.5));
    }
}

struct Span {
    int from, to;  // inclusive; empty when from > to
};

void HLine(const Surface& s, int x0, int x1, int y, std::uint32_t pixel) {
    if (x0 > x1) return;
    FillDevice(s, RECT{x0, y, x1 + 1, y + 1}, pixel);
}

// Draws the shape whose device bounds are (l, t) + w x h: the pen on the
// pixels of the shape that touch its outside (4-neighbours), the brush on
// the rest.
void DrawShape(const Surface& s, int l, int t, int w, int h, int ew, int eh, const Pen* pen,
               const Brush* brush) {
    if (w <= 0 || h <= 0) return;
    std::vector<int>& left = TheContext().shapeRowStarts;
    RowStarts(w, h, ew, eh, left);
    auto span = [&](int y) -> Span {
        if (y < 0 || y >= h) return {1, 0};
        const int L = left[static_cast<std::size_t>(y)];
        return {L, w - 1 - L};
    };
    const bool fill = brush && !brush->hollow;
    for (int y = 0; y < h; ++y) {
        const Span row = span(y);
        if (row.from > row.to) continue;
        const int dy = t + y;
        if (!pen) {
            if (fill) HLine(s, l + row.from, l + row.to, dy, brush->pixel);
            continue;
        }
        const Span up = span(y - 1), down = span(y + 1);
        const int il = std::max({row.from + 1, up.from, down.from});
        const int ir = std::min({row.to - 1, up.to, down.to});
        if (il > ir) {
            HLine(s, l + row.from, l + row.to, dy, pen->pixel);
            continue;
        }
        HLine(s, l + row.from, l + il - 1, dy, pen->pixel);
        HLine(s, l + ir + 1, l + row.to, dy, pen->pixel);
        if (fill) HLine(s, l + il, l + ir, dy, brush->pixel);
    }
}

BOOL Shape(HDC hdc, int left, int top, int right, int bottom, int ew, int eh, bool rounded) {
    const DCState* st = StateOf(hdc);
    if (!st) return FALSE;
    Surface s;
    if (!Resolve(hdc, s)) return TRUE;
    RECT d = ToDevice(s, std::min(left, right), std::min(top, bottom), std::max(left, right),
                      std::max(top, bottom));
    const Pen* pen = st->pen && !st->pen->null() ? st->pen : nullptr;
    // Without a pen the fill stops one pixel short on the right and bottom.
    if (!pen) --d.right, --d.bottom;
    const int w = d.right - d.left, h = d.bottom - d.top;
    if (!rounded) ew = eh = 0;
    DrawShape(s, d.left, d.top, w, h, std::abs(ew), std::abs(eh), pen, st->brush);
    return TRUE;
}

}  // namespace
}  // namespace draw

using namespace draw;

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
    return Shape(hdc, left, top, right, bottom, 0, 0, false);
}

BOOL RoundRect(HDC hdc, int left, int top, int right, int bottom, int ew, int eh) {
    return Shape(hdc, left, top, right, bottom, ew, eh, true);
}

BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom) {
    return Shape(hdc, left, top, right, bottom, std::abs(right - left), std::abs(bottom - top),
                 true);
}

BOOL MoveToEx(HDC hdc, int x, int y, POINT* old) {
    HDC__* dc = AsDC(hdc);
    if (!dc) return FALSE;
    if (old) *old = dc->state.position;
    dc->state.position = POINT{x, y};
    return TRUE;
}

BOOL LineTo(HDC hdc, int x, int y) {
    HDC__* dc = AsDC(hdc);
    if (!dc) return FALSE;
    const POINT from = dc->state.position;
    dc->state.position = POINT{x, y};
    const Pen* pen = dc->state.pen;
    Surface s;
    if (!pen || pen->null() || !Resolve(hdc, s)) return TRUE;
    // Bresenham from the current position, the end point excluded.
    const RECT a = ToDevice(s, from.x, from.y, x, y);
    int x0 = a.left, y0 = a.top;
    const int x1 = a.right, y1 = a.bottom;
    const RECT box{std::min(x0, x1), std::min(y0, y1), std::max(x0, x1) + 1, std::max(y0, y1) + 1};
    if (Empty(Intersect(box, s.clip))) return TRUE;
    const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (int n = 0; x0 != x1 || y0 != y1; ++n) {
        const bool on = pen->style != PS_DOT || n % 2 == 0;
        if (on && x0 >= s.clip.left && x0 < s.clip.right && y0 >= s.clip.top &&
            y0 < s.clip.bottom)
            s.row(y0)[x0] = pen->pixel;
        const int e2 = 2 * err;
        if (e2 >= dy) err += dy, x0 += sx;
        if (e2 <= dx) err += dx, y0 += sy;
    }
    return TRUE;
}

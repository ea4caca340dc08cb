/*
 * Lays out, scrolls and paints the edit's single line and blinks its caret. Measure fills the
 * table of character boundaries and the line height; drawing, hit testing and scrolling all work
 * from that table plus the origin that OriginX computes. The static helpers don't measure for
 * themselves, so Measure has to run before them, as it does in Paint, HitIndex and OnBlink. The
 * blink functions only switch the caret's phase and timer; the caret itself is drawn in DrawLine.
 */
#include "platform/window/stdctl/edit_view.h"

#include <algorithm>

#include "platform/draw/dc_scope.h"
#include "platform/window/stdctl/control_drawing.h"

namespace stdctl::edit {
namespace {

constexpr int kMargin = 1;  // between the client edge and the text, left and right

std::vector<int> Boundaries(HDC dc, const EditText& t) {
    std::vector<int> xs(t.Length() + 1, 0);
    const int got = GetTextCharacterExtents(dc, t.Text(), xs.data(), static_cast<int>(xs.size()));
    // Keep the table usable whatever came back: filled and never decreasing.
    for (std::size_t i = static_cast<std::size_t>(std::max(got, 1)); i < xs.size(); ++i)
        xs[i] = xs[i - 1];
    // DrawLine and HitIndex search this table by bisection, which needs it sorted.
    for (std::size_t i = 1; i < xs.size(); ++i) xs[i] = std::max(xs[i], xs[i - 1]);
    return xs;
}

// Client x of the text's start. Text that fits sits by its alignment; longer
// text is scrolled.
int OriginX(HWND hwnd, const EditState& s, const Frame& f) {
    // scrollX counts only when the text is wider than the frame. Centred text 40 wide in a frame
    // from 1 to 99 starts at 1 + (98 - 40) / 2 = 30.
    const int avail = f.right - f.left, width = TextWidth(s);
    if (width <= avail) {
        const DWORD style = Style(hwnd);
        if (style & ES_RIGHT) return f.right - width;
        if (style & ES_CENTER) return f.left + (avail - width) / 2;
        return f.left;
    }
    return f.left - s.scrollX;
}

void DrawRun(HDC hdc, const EditState& s, int originX, int y, std::size_t a, std::size_t b) {
    if (a >= b) return;
    // Positions in xs go by character, but the string pointer and length passed to TextOut go by
    // byte.
    const std::size_t from = s.text.ByteOffset(a), to = s.text.ByteOffset(b);
    TextOut(hdc, originX + s.xs[a], y, s.text.Text().c_str() + from, static_cast<int>(to - from));
}

void DrawSelectedRun(HDC hdc, const EditState& s, int originX, int y, std::size_t a, std::size_t b) {
    if (a >= b) return;
    // FillSolidRect leaves its colour as the DC's background colour: the
    // text after the selection must keep the answer's.
    const draw::SavedDCState saved(hdc);
    RECT r{originX + s.xs[a], y, originX + s.xs[b], y + s.lineHeight};
    FillSolidRect(hdc, &r, GetSysColor(COLOR_HIGHLIGHT));
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    DrawRun(hdc, s, originX, y, a, b);
}

// Negative when the line is taller than the client area, so the excess is cut equally at top and
// bottom: (10 - 16) / 2 = -3.
int LineTop(const EditState& s, const Frame& f) { return (f.height - s.lineHeight) / 2; }

// The caret's one-pixel column in client coordinates (layout measured).
RECT CaretRect(HWND hwnd, const EditState& s) {
    const Frame f = FrameOf(hwnd);
    // The inner max keeps the clamp's bounds in order when the client area has no width.
    const int x = std::clamp(OriginX(hwnd, s, f) + s.xs[s.text.Caret()], 0, std::max(0, f.width - 1));
    const int y = LineTop(s, f);
    return RECT{x, y, x + 1, y + s.lineHeight};
}

void DrawLine(HWND hwnd, HDC hdc, const EditState& s) {
    const Frame f = FrameOf(hwnd);
    const int originX = OriginX(hwnd, s, f);
    const int y = LineTop(s, f);
    // Only the characters that reach into the visible range are drawn.
    const std::size_t n = s.text.Length();
    // With boundaries {0, 10, 20, 30, 40}, a scroll of 15 and a 20-pixel frame, the visible range
    // is 15 to 35: first becomes 1 and last 4, so both partly visible end characters are drawn.
    auto first = static_cast<std::size_t>(
        std::upper_bound(s.xs.begin(), s.xs.end(), f.left - originX) - s.xs.begin());
    first = first > 0 ? first - 1 : 0;
    const auto last = std::min(
        n, static_cast<std::size_t>(std::lower_bound(s.xs.begin(), s.xs.end(), f.right - originX) -
                                    s.xs.begin()));
    {
        const draw::SavedDCState clipped(hdc);
        IntersectClipRect(hdc, f.left, 0, f.right, f.height);
        std::size_t selA = s.text.SelStart(), selB = s.text.SelEnd();
        if (!s.focused) selA = selB = n;  // the selection shows only with the focus
        // Cuts the selection to the drawn range. Without the focus both ends land on the range's
        // end, so the first DrawRun draws everything.
        selA = std::clamp(selA, first, std::max(first, last));
        selB = std::clamp(selB, selA, std::max(first, last));
        DrawRun(hdc, s, originX, y, first, selA);
        DrawSelectedRun(hdc, s, originX, y, selA, selB);
        DrawRun(hdc, s, originX, y, selB, std::max(selB, last));
    }
    // Drawn after the clip is lifted: a caret scrolled to the right edge stands at f.right, the
    // first column outside the clip.
    if (s.focused && s.caretOn) {
        const RECT c = CaretRect(hwnd, s);
        PatBlt(hdc, c.left, c.top, c.right - c.left, c.bottom - c.top, DSTINVERT);
    }
}

}  // namespace

bool ReadOnly(HWND hwnd) { return (Style(hwnd) & ES_READONLY) != 0; }

// --- Layout ------------------------------------------------------------------

void Measure(EditState& s) {
    // Any change of text or font must clear this flag, or the old boundaries stay in use.
    if (s.measured) return;
    HDC dc = CreateCompatibleDC(nullptr);
    {
        // The block ends before DeleteDC, so FontScope is destroyed while the DC still exists.
        FontScope font(dc, s.font);
        TEXTMETRIC tm;
        GetTextMetrics(dc, &tm);
        s.lineHeight = tm.tmHeight;
        s.xs = Boundaries(dc, s.text);
    }
    DeleteDC(dc);
    s.measured = true;
}

Frame FrameOf(HWND hwnd) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    Frame f;
    f.width = rc.right;
    f.height = rc.bottom;
    f.left = kMargin;
    // Keeps the range from turning negative in a very narrow control; its width is then 0.
    f.right = std::max(f.left, rc.right - kMargin);
    return f;
}

int TextWidth(const EditState& s) { return s.xs.empty() ? 0 : s.xs.back(); }

void ScrollToCaret(HWND hwnd, EditState& s) {
    Measure(s);
    const Frame f = FrameOf(hwnd);
    const int avail = f.right - f.left, width = TextWidth(s);
    if (width <= avail) {
        s.scrollX = 0;
        return;
    }
    const int x = s.xs[s.text.Caret()];
    // Moves only as far as needed: with 100 pixels visible and scrollX 0, a caret at 180 gives 80.
    // The final clamp also pulls the text right again when it has become shorter, leaving no gap
    // at its end.
    if (x < s.scrollX) s.scrollX = x;
    if (x > s.scrollX + avail) s.scrollX = x - avail;
    s.scrollX = std::clamp(s.scrollX, 0, width - avail);
}

std::size_t HitIndex(HWND hwnd, EditState& s, int x) {
    Measure(s);
    const int rel = x - OriginX(hwnd, s, FrameOf(hwnd));
    // Finds the first boundary at or after the point, then compares it with the one before. With
    // {0, 10, 20}, 14 gives index 1, while the midpoint 15 stays at 2.
    const auto it = std::lower_bound(s.xs.begin(), s.xs.end(), rel);
    if (it == s.xs.end()) return s.text.Length();
    std::size_t i = static_cast<std::size_t>(it - s.xs.begin());
    if (i > 0 && rel - s.xs[i - 1] < s.xs[i] - rel) --i;
    return i;
}

// --- Painting ----------------------------------------------------------------

void Paint(HWND hwnd) {
    const PaintScope paint(hwnd);
    const HDC hdc = paint.dc();
    if (!hdc) return;
    const RECT& rc = paint.client();
    const bool enabled = IsWindowEnabled(hwnd) != FALSE;
    const UINT request = (!enabled || ReadOnly(hwnd)) ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT;
    const HBRUSH brush = RequestColours(hwnd, hdc, request, COLOR_WINDOW);
    if (EditState* s = States().Find(hwnd)) {
        // Text is repainted in place, so with the hollow brush the parent's
        // background must come back under it first.
        if (IsHollow(brush))
            EraseWithParent(hwnd, hdc);
        else
            FillBackground(hdc, rc, brush);
        Measure(*s);
        FontScope font(hdc, s->font);
        // Comes after RequestColours, so that grey replaces whatever text colour the parent chose.
        if (!enabled) SetTextColor(hdc, GetSysColor(COLOR_GRAYTEXT));
        DrawLine(hwnd, hdc, *s);
    }
}

// --- Caret blinking ----------------------------------------------------------

void StopBlinking(HWND hwnd, EditState& s) {
    s.caretOn = false;
    KillTimer(hwnd, kCaretBlinkTimer);
}

void ShowCaretNow(HWND hwnd, EditState& s) {
    if (!s.focused) return;
    s.caretOn = true;
    // Setting a timer under an id already running replaces it, which restarts the blink interval.
    SetTimer(hwnd, kCaretBlinkTimer, GetCaretBlinkTime(), nullptr);
}

void OnBlink(HWND hwnd, EditState& s) {
    if (!s.focused) {
        StopBlinking(hwnd, s);
        return;
    }
    s.caretOn = !s.caretOn;
    // CaretRect reads the boundary table, which may be out of date here. Only the caret's
    // one-pixel column is invalidated.
    Measure(s);
    const RECT c = CaretRect(hwnd, s);
    InvalidateRect(hwnd, &c, FALSE);
}

}  // namespace stdctl::edit

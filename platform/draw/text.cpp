// Text: UTF-8 decoding, line layout (prefixes, word breaks, alignment) and
// glyph drawing blended in the text colour.
#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/draw/context.h"
#include "platform/types/utf8.h"

namespace draw {
namespace {

// The code points of `s`; bad bytes become U+FFFD by utf8::Decode's rule.
void Decode(std::string_view s, std::vector<char32_t>& out) {
    out.clear();
    for (std::size_t i = 0; i < s.size();) {
        char32_t cp = 0;
        // The return value is the number of bytes used, so each pass starts at the next sequence.
        i += utf8::Decode(s, i, &cp);
        out.push_back(cp);
    }
}

// A negative count means the text ends at its NUL. The result is a view into the caller's buffer,
// which must outlive it.
std::string_view Text(const char* text, int count) {
    if (!text) return {};
    if (count < 0) return std::string_view(text);
    // An embedded NUL ends the text, as it would for a C string.
    const void* nul = std::memchr(text, 0, static_cast<std::size_t>(count));
    return std::string_view(text, nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - text)
                                      : static_cast<std::size_t>(count));
}

// The range is half-open. Lay fills in the width only after all breaks are known.
struct Line {
    int begin, end;  // indices into the laid-out code points
    int width = 0;
};

// After Lay, cps and underline have the same length and share indices. Callers that only decode
// leave underline empty, which DrawRun checks for.
struct Layout {
    std::vector<char32_t> cps;
    std::vector<std::uint8_t> underline;  // per code point: draw the prefix underline
    std::vector<Line> lines;
};

int Advance(FaceSize& f, char32_t c, int x, bool tabs) {
    if (tabs && c == U'\t') {
        // A tab runs to the next multiple of eight average widths, measured from the start of the
        // line. With an average of 6 the stops are 48 apart, so at x = 50 the tab is 46 wide and
        // ends at 96. The lower bound of 1 keeps the modulo from dividing by zero.
        const int stop = std::max(1, 8 * f.aveCharWidth);
        return stop - x % stop;
    }
    return f.Advance(c);
}

int Width(FaceSize& f, const Layout& l, int b, int e, bool tabs) {
    int x = 0;
    // The running x is passed on because a tab's width depends on where it starts.
    for (int i = b; i < e; ++i) x += Advance(f, l.cps[static_cast<std::size_t>(i)], x, tabs);
    return x;
}

// Ampersand processing: '&' hides itself and marks the next character,
// "&&" stands for one '&'. Line breaks vanish on a single line.
void Prefix(const std::vector<char32_t>& in, UINT format, Layout& l) {
    // Appends to l, so the layout must come in empty. "&File" gives "File" with the F marked,
    // "a&&b" gives "a&b", and a lone '&' at the end disappears.
    const bool prefix = !(format & DT_NOPREFIX);
    const bool single = format & DT_SINGLELINE;
    bool mark = false;
    for (std::size_t i = 0; i < in.size(); ++i) {
        char32_t c = in[i];
        if (single && (c == U'\r' || c == U'\n')) continue;
        if (prefix && c == U'&') {
            if (i + 1 < in.size() && in[i + 1] == U'&') {
                // Skips one of the pair; c is still '&' and is stored below like any other
                // character.
                ++i;
            } else {
                // With DT_HIDEPREFIX the ampersand is still removed, but nothing gets underlined.
                mark = !(format & DT_HIDEPREFIX);
                continue;
            }
        }
        l.cps.push_back(c);
        l.underline.push_back(mark ? 1 : 0);
        mark = false;
    }
}

// Greedy word wrap of [b, e) into lines no wider than maxW; a word wider
// than a line breaks where it must, at least one character per line.
void Wrap(FaceSize& f, Layout& l, int b, int e, int maxW, bool tabs) {
    int pos = b;
    do {
        int x = 0, lastSpace = -1, i = pos;
        for (; i < e; ++i) {
            const char32_t c = l.cps[static_cast<std::size_t>(i)];
            const int adv = Advance(f, c, x, tabs);
            // The test i > pos lets the first character through however wide it is, so each line
            // makes progress and the loop ends.
            if (x + adv > maxW && i > pos) break;
            if (c == U' ') lastSpace = i;
            x += adv;
        }
        int lineEnd = i, next = i;
        if (i < e) {
            // A space that does not fit is itself the break; otherwise the line goes back to its
            // last space. With widths of 10 and maxW = 50, "ab cdef" overflows at 'e' and splits
            // into "ab" and "cdef". Without a usable space the word is cut at i.
            if (l.cps[static_cast<std::size_t>(i)] == U' ') lineEnd = i, next = i + 1;
            else if (lastSpace > pos) lineEnd = lastSpace, next = lastSpace + 1;
        }
        while (lineEnd > pos && l.cps[static_cast<std::size_t>(lineEnd - 1)] == U' ') --lineEnd;
        l.lines.push_back(Line{pos, lineEnd});
        // Spaces after the break are skipped, so a wrapped line does not begin with one; those at
        // the start of the paragraph are kept.
        pos = next;
        while (pos < e && l.cps[static_cast<std::size_t>(pos)] == U' ') ++pos;
    } while (pos < e);
}

// Decodes the text, strips the prefixes, splits at line breaks, wraps if asked and measures the
// lines last. The decoded text sits in a buffer shared through the context, so it holds only until
// the next call; Prefix copies what is needed into l.
void Lay(FaceSize& f, std::string_view text, UINT format, int maxW, Layout& l) {
    std::vector<char32_t>& decoded = TheContext().decodedText;
    Decode(text, decoded);
    Prefix(decoded, format, l);
    const bool tabs = format & DT_EXPANDTABS;
    const int n = static_cast<int>(l.cps.size());
    int b = 0;
    while (true) {
        int e = b;
        if (!(format & DT_SINGLELINE))
            while (e < n && l.cps[static_cast<std::size_t>(e)] != U'\n' &&
                   l.cps[static_cast<std::size_t>(e)] != U'\r')
                ++e;
        else
            e = n;
        // An empty paragraph skips Wrap and is stored as an empty line, so blank lines keep their
        // height.
        if ((format & DT_WORDBREAK) && !(format & DT_SINGLELINE) && e > b)
            Wrap(f, l, b, e, maxW, tabs);
        else
            l.lines.push_back(Line{b, e});
        // Tested after a line was stored, so even empty text yields one line.
        if (e >= n) break;
        // CR LF counts as one break.
        b = e + 1;
        if (l.cps[static_cast<std::size_t>(e)] == U'\r' && b < n && l.cps[static_cast<std::size_t>(b)] == U'\n')
            ++b;
        // A break at the very end adds no further line: "a\n" is one line, "a\n\nb" three.
        if (b >= n) break;
    }
    for (Line& line : l.lines) line.width = Width(f, l, line.begin, line.end, tabs);
}

// Replaces the end of an over-long line by "...".
void Ellipsis(FaceSize& f, Layout& l, Line& line, int maxW, bool tabs) {
    // Drops characters from the end until the rest and the dots fit. Eight characters of width 10
    // with dots of 5 in a width of 50 keep three: 30 + 15 fits, 40 + 15 does not. If nothing fits,
    // the dots remain alone and may be wider than maxW.
    if (line.width <= maxW) return;
    const int dots = 3 * f.Advance(U'.');
    int end = line.end;
    while (end > line.begin && Width(f, l, line.begin, end, tabs) + dots > maxW) --end;
    // Rebuild the tail: the dots go where the cut was.
    const auto at = static_cast<std::ptrdiff_t>(end);
    l.cps.erase(l.cps.begin() + at, l.cps.begin() + line.end);
    l.underline.erase(l.underline.begin() + at, l.underline.begin() + line.end);
    l.cps.insert(l.cps.begin() + at, 3, U'.');
    l.underline.insert(l.underline.begin() + at, 3, 0);
    line.end = end + 3;
    line.width = Width(f, l, line.begin, line.end, tabs);
}

// Mixes each channel as (c * a + d * (255 - a)) / 255, rounded. Adding 128 and then v >> 8
// replaces the division: for c = 255, d = 0, a = 128, v is 32768 and the result 128.
void Blend(std::uint32_t& d, std::uint32_t c, unsigned a) {
    if (a >= 255) {
        d = c;
        return;
    }
    const unsigned na = 255 - a;
    auto ch = [&](int shift) {
        const unsigned v = ((c >> shift) & 0xFF) * a + ((d >> shift) & 0xFF) * na + 128;
        return ((v + (v >> 8)) >> 8) << shift;
    };
    d = ch(16) | ch(8) | ch(0);
}

void DrawGlyph(const Surface& s, const RECT& clip, const Glyph& g, int x, int y, std::uint32_t c) {
    const RECT r = Intersect(RECT{x, y, x + g.width, y + g.height}, clip);
    for (int yy = r.top; yy < r.bottom; ++yy) {
        // Starts at the first coverage byte inside the clip; rows of coverage are g.width bytes
        // apart.
        const std::uint8_t* cov =
            g.coverage.data() + static_cast<std::size_t>(yy - y) * g.width + (r.left - x);
        std::uint32_t* d = s.row(yy) + r.left;
        for (int i = 0; i < r.right - r.left; ++i)
            if (cov[i]) Blend(d[i], c, cov[i]);
    }
}

struct RunStyle {
    bool opaque, underline, strikeOut, tabs;
    std::uint32_t text, bk;
};

// One line of code points [b, e) with its cell's top-left at device (x, y).
void DrawRun(const Surface& s, const RECT& clip, FaceSize& f, const Layout& l, int b, int e,
             int x, int y, const RunStyle& st) {
    // The background goes down first, since filling it later would cover the glyphs. Width uses
    // the same advances as the loop below, so it matches the final pen.
    if (st.opaque) {
        const int w = Width(f, l, b, e, st.tabs);
        FillDevice(s, Intersect(RECT{x, y, x + w, y + f.height}, clip), st.bk);
    }
    const int baseline = y + f.ascent;
    // Counts from the start of the line rather than from x, so tab stops do not depend on where
    // the line is placed.
    int pen = 0;
    for (int i = b; i < e; ++i) {
        const char32_t c = l.cps[static_cast<std::size_t>(i)];
        int adv;
        if (st.tabs && c == U'\t') {
            adv = Advance(f, c, pen, true);
        } else {
            const Glyph& g = f.Get(c);
            adv = g.advance;
            DrawGlyph(s, clip, g, x + pen + g.left, baseline - g.top, st.text);
        }
        // Marks the single character chosen by its prefix, as wide as its advance; st.underline
        // below covers the whole run.
        if (!l.underline.empty() && l.underline[static_cast<std::size_t>(i)])
            FillDevice(s, Intersect(RECT{x + pen, y + f.underlineRow, x + pen + adv,
                                         y + f.underlineRow + 1}, clip), st.text);
        pen += adv;
    }
    if (st.underline)
        FillDevice(s, Intersect(RECT{x, y + f.underlineRow, x + pen, y + f.underlineRow + 1}, clip),
                   st.text);
    if (st.strikeOut) {
        // A third of the ascent above the baseline: an ascent of 12 puts the line at y + 8.
        const int row = y + f.ascent - std::max(1, f.ascent / 3);
        FillDevice(s, Intersect(RECT{x, row, x + pen, row + 1}, clip), st.text);
    }
}

// Reads the DC's colours and font flags once per call; without a selected font there is neither
// underline nor strike-out.
RunStyle StyleOf(const DCState& st, bool tabs) {
    RunStyle r{};
    r.opaque = st.bkMode == OPAQUE;
    r.underline = st.font && st.font->lf.lfUnderline;
    r.strikeOut = st.font && st.font->lf.lfStrikeOut;
    r.tabs = tabs;
    r.text = ToPixel(st.textColor);
    r.bk = ToPixel(st.bkColor);
    return r;
}

}  // namespace
}  // namespace draw

using namespace draw;

// Lays out the text, then either measures it into r or draws it line by line. The height of all
// lines is returned even if no surface resolves or everything is clipped.
int DrawText(HDC hdc, const char* text, int count, RECT* r, UINT format) {
    const DCState* st = StateOf(hdc);
    if (!st || !text || !r) return 0;
    FaceSize& f = *FaceOf(hdc);
    const bool tabs = format & DT_EXPANDTABS;
    const int boxW = r->right - r->left;
    Layout l;
    Lay(f, Text(text, count), format, boxW, l);
    if (format & DT_END_ELLIPSIS)
        for (Line& line : l.lines) Ellipsis(f, l, line, boxW, tabs);
    const int lineH = f.height;
    const int total = lineH * static_cast<int>(l.lines.size());
    // The incoming width has already served for wrapping and ellipsis; only now are right and
    // bottom replaced. Nothing is drawn.
    if (format & DT_CALCRECT) {
        int maxW = 0;
        for (const Line& line : l.lines) maxW = std::max(maxW, line.width);
        r->right = r->left + maxW;
        r->bottom = r->top + total;
        return total;
    }
    int top = r->top;
    if (format & DT_SINGLELINE) {
        // Vertical alignment applies to single lines only. A line of 13 in a box from 0 to 20
        // starts at 3.
        if (format & DT_VCENTER) top = (r->top + r->bottom - lineH) / 2;
        else if (format & DT_BOTTOM) top = r->bottom - lineH;
    }
    Surface s;
    if (!Resolve(hdc, s)) return total;
    RECT clip = s.clip;
    // DT_NOCLIP lifts only the limit of the rectangle; the DC's own clip still holds.
    if (!(format & DT_NOCLIP)) clip = Intersect(clip, ToDevice(s, r->left, r->top, r->right, r->bottom));
    if (Empty(clip)) return total;
    const RunStyle style = StyleOf(*st, tabs);
    for (std::size_t i = 0; i < l.lines.size(); ++i) {
        const Line& line = l.lines[i];
        int x = r->left;
        if (format & DT_CENTER) x = (r->left + r->right - line.width) / 2;
        else if (format & DT_RIGHT) x = r->right - line.width;
        const int y = top + static_cast<int>(i) * lineH;
        // Positions are logical up to here; s.dx and s.dy move them to device pixels.
        DrawRun(s, clip, f, l, line.begin, line.end, x + s.dx, y + s.dy, style);
    }
    return total;
}

// Skips Lay, so ampersands, tabs and line breaks get no special treatment and the text is drawn as
// one run.
BOOL TextOut(HDC hdc, int x, int y, const char* text, int count) {
    const DCState* st = StateOf(hdc);
    if (!st || !text) return FALSE;
    FaceSize& f = *FaceOf(hdc);
    Surface s;
    if (!Resolve(hdc, s)) return TRUE;
    Layout l;
    Decode(Text(text, count), l.cps);
    DrawRun(s, s.clip, f, l, 0, static_cast<int>(l.cps.size()), x + s.dx, y + s.dy,
            StyleOf(*st, false));
    return TRUE;
}

// Measures the way TextOut draws, without tab stops or prefixes, so the two agree on the width.
BOOL GetTextExtentPoint32(HDC hdc, const char* text, int count, SIZE* size) {
    if (!StateOf(hdc) || !text || !size) return FALSE;
    FaceSize& f = *FaceOf(hdc);
    Layout l;
    Decode(Text(text, count), l.cps);
    size->cx = Width(f, l, 0, static_cast<int>(l.cps.size()), false);
    size->cy = f.height;
    return TRUE;
}

BOOL GetTextMetrics(HDC hdc, TEXTMETRIC* tm) {
    if (!StateOf(hdc) || !tm) return FALSE;
    FaceSize& f = *FaceOf(hdc);
    tm->tmHeight = f.height;
    tm->tmAscent = f.ascent;
    tm->tmDescent = f.descent;
    tm->tmInternalLeading = f.internalLeading;
    // Matches DrawText, which stacks its lines exactly one height apart.
    tm->tmExternalLeading = 0;
    tm->tmAveCharWidth = f.aveCharWidth;
    tm->tmMaxCharWidth = f.MaxCharWidth();
    tm->tmWeight = f.weight;
    return TRUE;
}

// Gives the x position before each code point and one after the last: advances of 6 and 7 give 0,
// 6, 13. Positions count code points, not bytes.
int GetTextCharacterExtents(HDC hdc, std::string_view text, int* xs, int maxCount) {
    if (!StateOf(hdc)) return 0;
    FaceSize& f = *FaceOf(hdc);
    Layout l;
    Decode(text, l.cps);
    const int needed = static_cast<int>(l.cps.size()) + 1;
    // A null xs asks only how many entries the text needs.
    if (!xs) return needed;
    const int n = std::min(needed, maxCount);
    int x = 0;
    for (int i = 0; i < n; ++i) {
        xs[i] = x;
        // The last entry has no code point after it, so there is nothing to add.
        if (i + 1 < needed) x += f.Advance(l.cps[static_cast<std::size_t>(i)]);
    }
    // A negative maxCount writes nothing and returns 0.
    return std::max(n, 0);
}

// Fonts and text: the dialog font's measures, alignment, prefixes, wrapping,
// background modes and bad input.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/draw/gdi.h"
#include "tests/draw/canvas.h"

namespace {

// Measures and draws text on white canvases and checks widths, line counts and ink positions.
// TextCanvas sets up the DC for the tests: it selects the font, turns background filling off and
// offers Width for measuring and Ink for finding what was drawn. Most expectations come from
// measuring in the same font, so they hold for whatever advances it has; a few pin exact pixel
// numbers for a named face. The multi-byte cases treat strings as UTF-8.
constexpr std::uint32_t kWhite = 0x00FFFFFF;

// A white canvas with black text in `font` (the stock GUI font when null).
struct TextCanvas : Canvas {
    // Owned when not null: the destructor deletes it, so a font must not be handed to two
    // canvases.
    HFONT font;
    HGDIOBJ oldFont;
    TextCanvas(int w, int h, HFONT f = nullptr) : Canvas(w, h, kWhite), font(f) {
        // The base class is constructed first, so dc is ready to use here. The stock font is used
        // when f is null and is not stored in font.
        oldFont = SelectObject(dc, f ? f : GetStockObject(DEFAULT_GUI_FONT));
        SetBkMode(dc, TRANSPARENT);
    }
    ~TextCanvas() {
        // The font must leave the DC before it can be deleted. This body runs before the Canvas
        // destructor, so dc still exists.
        SelectObject(dc, oldFont);
        if (font) DeleteObject(font);
    }
    int Width(const char* s) {
        SIZE sz;
        // A count of -1 means the string ends at its null byte.
        GetTextExtentPoint32(dc, s, -1, &sz);
        return sz.cx;
    }
    // Ink bounding box (non-white pixels); empty when nothing was drawn.
    RECT Ink() const {
        // Starts inside out, with left and top at their maximum and right and bottom at 0, so the
        // first ink pixel sets all four. Without ink it stays that way.
        RECT r{w, h, 0, 0};
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (px[y * w + x] != kWhite) {
                    r.left = std::min<LONG>(r.left, x);
                    r.top = std::min<LONG>(r.top, y);
                    // One past the pixel, because right and bottom are exclusive.
                    r.right = std::max<LONG>(r.right, x + 1);
                    r.bottom = std::max<LONG>(r.bottom, y + 1);
                }
        return r;
    }
};

TEST(Fonts, DialogFontGivesBaseUnitsSixByThirteenAndTheLongestLabelFits) {
    TextCanvas c(10, 10, CreatePointFont(80, "MS Sans Serif"));
    TEXTMETRIC tm;
    ASSERT_TRUE(GetTextMetrics(c.dc, &tm));
    EXPECT_EQ(tm.tmHeight, 13);
    // The horizontal base unit is the average width of these 52 letters, rounded to a whole pixel.
    const int letters = c.Width("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    EXPECT_EQ(static_cast<int>(std::lround(letters / 52.0)), 6);
    // 185 dialog units at base 6 are 277.5 px.
    EXPECT_EQ(c.Width("\xC2\xB4raw\xC2\xB4 bytes (if all were SVCD-Sectors at 2324 bytes/sector)"),
              276);
}

TEST(Fonts, StockGuiFontAndCellHeightThirteenAreTheDialogFace) {
    TextCanvas gui(10, 10), dialog(10, 10, CreatePointFont(80, "MS Sans Serif")),
        cell(10, 10, CreateFont(13, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0,
                                "MS Sans Serif"));
    EXPECT_EQ(gui.Width("Quorvane 1.0"), dialog.Width("Quorvane 1.0"));
    EXPECT_EQ(cell.Width("Quorvane 1.0"), dialog.Width("Quorvane 1.0"));
}

TEST(Fonts, CourierNewAtThirtyPointIsLiberationMonoAtFortyPixels) {
    // The size is in tenths of a point: 300 is 30 points, or 40 pixels at 96 dpi.
    TextCanvas c(10, 10, CreatePointFont(300, "Courier New"));
    TEXTMETRIC tm;
    GetTextMetrics(c.dc, &tm);
    EXPECT_EQ(tm.tmAscent, 34);
    EXPECT_EQ(tm.tmHeight, 45);
    // A fixed pitch of 24 pixels for each of the ten digits.
    EXPECT_EQ(c.Width("0123456789"), 240);
}

TEST(Text, CentredSingleLineLandsWhereTextOutPutsItByHand) {
    const RECT box{3, 2, 93, 32};
    const char* caption = "recalc";
    TextCanvas centred(100, 40), manual(100, 40);
    DrawText(centred.dc, caption, -1, const_cast<RECT*>(&box), DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    SIZE sz;
    GetTextExtentPoint32(manual.dc, caption, -1, &sz);
    // Centres by hand with integer division, so DrawText has to round an odd leftover pixel the
    // same way for the two pictures to match.
    TextOut(manual.dc, (box.left + box.right - sz.cx) / 2, (box.top + box.bottom - sz.cy) / 2,
            caption, -1);
    EXPECT_EQ(centred.Pixels(), manual.Pixels());
    const RECT ink = centred.Ink();
    // Allows two pixels of difference for rounding and for the blank space at the sides of the
    // glyphs.
    EXPECT_LE(std::abs((ink.left - box.left) - (box.right - ink.right)), 2);
}

TEST(Text, RightAndBottomAlignmentTouchTheRectangleEdges) {
    TextCanvas c(60, 30);
    RECT box{0, 0, 60, 30};
    DrawText(c.dc, "9", -1, &box, DT_RIGHT | DT_BOTTOM | DT_SINGLELINE);
    const RECT ink = c.Ink();
    // The digit must lie in the last ten columns, and in the last 13 rows, the height of one text
    // line: 30 - 13 is 17.
    EXPECT_GE(ink.left, 50);
    EXPECT_GE(ink.top, 17);
}

TEST(Text, AmpersandsUnderlineTheNextCharacterOrShowOnce) {
    const UINT f = DT_SINGLELINE;
    struct Case {
        const char* drawn;
        UINT flags;
        const char* plain;  // the same text without any prefix effect
        bool underline;
    } cases[] = {
        {"&About", f, "About", true},
        {"Save && exit", f, "Save & exit", false},
        {"&About", f | DT_NOPREFIX, "&About", false},
        {"&About", f | DT_HIDEPREFIX, "About", false},
        {"end&", f, "end", false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.drawn);
        // One canvas gets the text with its ampersands, the other the plain text it should look
        // like. Whatever differs is the underline.
        TextCanvas a(80, 16), b(80, 16);
        RECT r{0, 0, 80, 16};
        DrawText(a.dc, k.drawn, -1, &r, k.flags);
        TextOut(b.dc, 0, 0, k.plain, -1);
        int differing = 0, firstRow = -1;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 80; ++x)
                if (a.At(x, y) != b.At(x, y)) {
                    ++differing;
                    // Rows are scanned from the top, so the first difference found is the highest
                    // one.
                    if (firstRow < 0) firstRow = y;
                    EXPECT_EQ(a.At(x, y), 0u) << "only black underline pixels may differ";
                }
        if (!k.underline) {
            EXPECT_EQ(differing, 0);
            continue;
        }
        // One row under the baseline, as wide as the 'A'.
        TEXTMETRIC tm;
        GetTextMetrics(a.dc, &tm);
        // The glyph rows above the baseline end at tmAscent - 1, so the underline has to start
        // below that.
        EXPECT_GT(firstRow, tm.tmAscent - 1);
        // Also proves that the underline is one row thick, since a second row would double the
        // count.
        EXPECT_EQ(differing, a.Width("A"));
    }
}

TEST(Text, WordBreakWrapsAtSpacesAndBreaksLongWords) {
    TextCanvas c(10, 10);
    TEXTMETRIC tm;
    GetTextMetrics(c.dc, &tm);
    // The exact width of the text is the tipping point: at this width it stays on one line, and
    // one pixel less moves "beta" to a second. With "gamma" added, the space after "beta" must not
    // count against the width.
    const int wide = c.Width("alpha beta");
    struct Case {
        const char* text;
        int width;
        int lines;
    } cases[] = {
        {"alpha beta", wide, 1},
        {"alpha beta", wide - 1, 2},
        {"alpha beta gamma", c.Width("alpha beta"), 2},
        {"one\ntwo\n\nfour", 500, 4},
        {"abcdefghij", c.Width("abcde"), 2},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        RECT r{0, 0, k.width, 0};
        // DT_CALCRECT measures without drawing, so the small canvas is enough. The rectangle
        // starts with no height and gets its bottom from the result; the empty line in the fourth
        // case counts as a full line.
        const int h = DrawText(c.dc, k.text, -1, &r, DT_WORDBREAK | DT_CALCRECT);
        EXPECT_EQ(h, k.lines * tm.tmHeight);
        EXPECT_EQ(r.bottom, h);
        EXPECT_LE(r.right, std::max(k.width, 1));
    }
}

TEST(Text, ClippedToTheRectangleUnlessNoClip) {
    for (UINT extra : {0u, static_cast<UINT>(DT_NOCLIP)}) {
        TextCanvas c(60, 20);
        RECT r{0, 0, 10, 20};
        // Six wide letters do not fit into ten pixels, so ink past column 9 shows whether clipping
        // took place.
        DrawText(c.dc, "WWWWWW", -1, &r, DT_SINGLELINE | extra);
        const RECT ink = c.Ink();
        if (extra) EXPECT_GT(ink.right, 10);
        else EXPECT_LE(ink.right, 10);
    }
}

TEST(Text, OpaqueModeFillsTheCellsTransparentModeOnlyTheGlyphs) {
    TextCanvas c(60, 20);
    SetBkColor(c.dc, RGB(0, 0, 255));
    SetBkMode(c.dc, OPAQUE);
    TextOut(c.dc, 0, 0, "ii", -1);
    const int w = c.Width("ii");
    TEXTMETRIC tm;
    GetTextMetrics(c.dc, &tm);
    // The filled cell is as wide as the text's advance and tmHeight high. Its last pixel is blue,
    // while the next column and the next row stay white.
    EXPECT_EQ(c.At(w - 1, tm.tmHeight - 1), 0x000000FFu);
    EXPECT_EQ(c.At(w, 0), kWhite);
    EXPECT_EQ(c.At(0, tm.tmHeight), kWhite);

    // The background colour is still blue, so a single blue pixel would give away a filled cell.
    c.Fill(kWhite);
    SetBkMode(c.dc, TRANSPARENT);
    TextOut(c.dc, 0, 0, "ii", -1);
    for (std::uint32_t p : c.Pixels()) EXPECT_NE(p, 0x000000FFu);
}

TEST(Text, TextColourIsUsedAndBitmapGlyphsAreCrisp) {
    TextCanvas c(40, 16);
    SetTextColor(c.dc, RGB(255, 0, 0));
    TextOut(c.dc, 0, 0, "Hx", -1);
    int red = 0;
    for (std::uint32_t p : c.Pixels()) {
        // Only pure text colour or background is allowed; a smoothed glyph edge would give a blend
        // of the two.
        EXPECT_TRUE(p == kWhite || p == 0x00FF0000) << std::hex << p;
        // The comparison adds 1 or 0. The check below only makes sure that something was drawn.
        red += p == 0x00FF0000;
    }
    EXPECT_GT(red, 10);
}

TEST(Text, InvalidUtf8IsShownAsReplacementCharactersAndNeverCrashes) {
    TextCanvas c(200, 40);
    // The width of U+FFFD itself, in which the invalid bytes are counted below.
    const int replacement = c.Width("\xEF\xBF\xBD");
    struct Case {
        std::string bytes;
        // A valid start that is cut off counts once, however many bytes it has. Bytes that cannot
        // form a character count singly, so the overlong pair gives 2 and the surrogate 3.
        int replacements;  // U+FFFD shown
        int valid;         // other characters
    } cases[] = {
        {"\xC3", 1, 0},                       // truncated two-byte sequence
        {"\xE2\x82", 1, 0},                   // truncated three-byte sequence: one character cut off
        {"\xC0\xAF", 2, 0},                   // overlong '/'
        {"\xED\xA0\x80", 3, 0},               // surrogate
        {"\xF8\x88\x80\x80\x80", 5, 0},       // five-byte form
        {"\xFF" "a", 1, 1},
        {"a\x80" "b", 1, 2},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::PrintToString(k.bytes));
        const int a = k.valid ? c.Width("a") : 0;
        SIZE sz;
        // The length is passed explicitly, so decoding has to stop at the count and not at a null
        // byte.
        GetTextExtentPoint32(c.dc, k.bytes.data(), static_cast<int>(k.bytes.size()), &sz);
        // Takes 'b' to be as wide as 'a', which the last case depends on.
        EXPECT_EQ(sz.cx, k.replacements * replacement + k.valid * a);
        RECT r{0, 0, 200, 40};
        DrawText(c.dc, k.bytes.data(), static_cast<int>(k.bytes.size()), &r, DT_WORDBREAK);
        int xs[16];
        // One boundary more than there are characters, because the start position is included.
        EXPECT_EQ(GetTextCharacterExtents(c.dc, k.bytes, xs, 16), k.replacements + k.valid + 1);
    }
    // A count that cuts a sequence in half.
    RECT r{0, 0, 200, 40};
    // Only the first byte of a two-byte character is passed. There is nothing to compare; the call
    // just has to return.
    DrawText(c.dc, "\xC3\xA9", 1, &r, DT_SINGLELINE);
}

TEST(Text, CharacterExtentsAreCumulativeAdvancesPerCodePoint) {
    TextCanvas c(10, 10);
    // The -1 values show which slots were written; the fifth must stay untouched.
    int xs[5] = {-1, -1, -1, -1, -1};
    // "aé" + "b": three code points, four boundaries.
    ASSERT_EQ(GetTextCharacterExtents(c.dc, "a\xC3\xA9" "b", xs, 5), 4);
    EXPECT_EQ(xs[0], 0);
    EXPECT_EQ(xs[1], c.Width("a"));
    EXPECT_EQ(xs[2], c.Width("a\xC3\xA9"));
    EXPECT_EQ(xs[3], c.Width("a\xC3\xA9" "b"));
    EXPECT_EQ(xs[4], -1);
    // With room for two values the call stops there and returns 2, not the full number.
    EXPECT_EQ(GetTextCharacterExtents(c.dc, "abc", xs, 2), 2);
    // Without a buffer the call returns how many slots are needed: three characters plus one.
    EXPECT_EQ(GetTextCharacterExtents(c.dc, "abc", nullptr, 0), 4);
}

}  // namespace

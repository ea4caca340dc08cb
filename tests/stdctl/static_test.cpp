// STATIC: colour requests, text placement, frames, pictures.
#include <algorithm>
#include <vector>

#include "tests/stdctl/control_fixture.h"

namespace stdctl_test {
namespace {

using StaticTest = ControlTest;

TEST_F(StaticTest, BackgroundComesFromTheColourAnswer) {
    struct Case {
        Answer answer;
        std::uint32_t background;
    } cases[] = {
        {Answer::Brush, Px(kAnswerBrush)},
        {Answer::Hollow, Px(kParentErase)},  // nothing filled: the parent shows
        {Answer::None, 0xC0C0C0},            // no brush: the platform's button face
    };
    for (const auto& c : cases) {
        record_.answer = c.answer;
        // The list is emptied before the control exists, so the requests checked below are this
        // control's and not left over from the previous case.
        record_.colourRequests.clear();
        HWND s = Make("STATIC", "Ab", SS_LEFT, 10, 10, 60, 20, 100);
        ASSERT_FALSE(record_.colourRequests.empty());
        EXPECT_EQ(record_.colourRequests.back().message, WM_CTLCOLORSTATIC);
        EXPECT_EQ(record_.colourRequests.back().from, s);
        // Both probes lie clear of the left-aligned text in the 60 by 20 control. The second is
        // its top right corner pixel, so the fill has to reach the very edge.
        EXPECT_EQ(At(s, 55, 15), c.background);
        EXPECT_EQ(At(s, 59, 0), c.background);
        DestroyWindow(s);
    }
}

TEST_F(StaticTest, TextSitsByItsAlignmentInTheAnswersColour) {
    record_.answer = Answer::Brush;
    struct Case {
        DWORD style;
        int minLeft, maxLeft;  // where the ink starts
    } cases[] = {
        {SS_LEFT, 0, 3},
        {SS_CENTER, 40, 49},
        {SS_RIGHT, 85, 98},
        {SS_LEFTNOWORDWRAP, 0, 3},
        {SS_SIMPLE, 0, 3},
        {SS_RIGHT | SS_CENTERIMAGE, 85, 98},
    };
    // The limits are ranges because glyph widths vary. Ink centred in 100 columns that starts at
    // 40 is about 20 wide, and at 49 about 2. Right-aligned ink starting at 85 is at most 15 wide.
    for (const auto& c : cases) {
        HWND s = Make("STATIC", "Ab", c.style, 0, 0, 100, 30, 100);
        const std::vector<int> ink = InkColumns(s, Px(kAnswerBrush));
        ASSERT_FALSE(ink.empty()) << std::hex << c.style;
        EXPECT_GE(ink.front(), c.minLeft) << std::hex << c.style;
        EXPECT_LE(ink.front(), c.maxLeft) << std::hex << c.style;
        // Text is in the colour the parent set.
        const test::Pixmap p = test::ClientPixels(s);
        // The top row starts at the control's height, 30, and drops to the first row holding a
        // pixel of exactly the text colour. Blended edge pixels are not counted.
        int inked = 0, rowsTop = 30;
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x)
                if (p.At(x, y) == Px(kAnswerText)) {
                    ++inked;
                    rowsTop = std::min(rowsTop, y);
                }
        EXPECT_GT(inked, 10) << std::hex << c.style;
        // Top-aligned, or centred in the 30-pixel height with SS_CENTERIMAGE.
        const bool centred = (c.style & SS_CENTERIMAGE) != 0;
        // Comparing two truth values tests both directions at once: centred text must start at row
        // 8 or lower, and every other style must start above row 8.
        EXPECT_EQ(rowsTop >= 8, centred) << std::hex << c.style << " top " << rowsTop;
        DestroyWindow(s);
    }
}

TEST_F(StaticTest, WordWrapAndPrefixProcessing) {
    record_.answer = Answer::Brush;
    // Wrapped: the second word goes below the first.
    HWND wrapped = Make("STATIC", "Wide Words", SS_LEFT, 0, 0, 40, 40, 100);
    // Same text and same 40-pixel width as the wrapped control, so only the style can account for
    // a difference. It sits at y 50, below the first one's 40 rows, so neither covers the other.
    HWND single = Make("STATIC", "Wide Words", SS_LEFTNOWORDWRAP, 0, 50, 40, 40, 101);
    // Rows are scanned from the top, so the last assignment is the lowest row with a pixel that is
    // not background. A blank control gives -1.
    auto lowestInk = [](HWND h) {
        const test::Pixmap p = test::ClientPixels(h);
        int lowest = -1;
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x)
                if (p.At(x, y) != Px(kAnswerBrush)) lowest = y;
        return lowest;
    };
    // Row 16 separates the two layouts: a single line ends above it, while a second line reaches
    // below it.
    EXPECT_GT(lowestInk(wrapped), 16);
    EXPECT_LT(lowestInk(single), 16);

    // "&&" shows one ampersand, SS_NOPREFIX shows both.
    HWND prefix = Make("STATIC", "&&", SS_LEFT, 0, 100, 40, 20, 102);
    HWND noPrefix = Make("STATIC", "&&", SS_LEFT | SS_NOPREFIX, 0, 130, 40, 20, 103);
    const auto one = InkColumns(prefix, Px(kAnswerBrush));
    const auto two = InkColumns(noPrefix, Px(kAnswerBrush));
    ASSERT_FALSE(one.empty());
    ASSERT_FALSE(two.empty());
    // The last entries are compared as the rightmost ink. If one ampersand ends at column 8, two
    // must reach column 12 or beyond.
    EXPECT_GT(two.back(), one.back() + 3);
}

TEST_F(StaticTest, SetTextRepaintsAndDisabledTextIsGrey) {
    record_.answer = Answer::None;  // platform default: black on button face
    HWND s = Make("STATIC", "", SS_LEFT, 0, 0, 60, 20, 100);
    // With no text the background must be uniform, which proves that ink found later comes from
    // the new text.
    EXPECT_TRUE(InkColumns(s, 0xC0C0C0).empty());
    SetWindowText(s, "Text");
    // Pending paint messages have to run before the pixels are read, or the old picture would be
    // compared.
    test::PumpUntilIdle();
    EXPECT_FALSE(InkColumns(s, 0xC0C0C0).empty());
    EnableWindow(s, FALSE);
    test::PumpUntilIdle();
    const test::Pixmap p = test::ClientPixels(s);
    bool grey = false, black = false;
    // The whole client area is searched for both colours. Finding grey is not enough: one black
    // pixel left from the enabled text fails the test, so the old text must be gone.
    for (std::uint32_t px : p.pixels) {
        grey |= px == 0x808080;
        black |= px == 0x000000;
    }
    EXPECT_TRUE(grey);
    EXPECT_FALSE(black);
}

TEST_F(StaticTest, FramesAndLinesDrawOnlyTheirStrokes) {
    record_.answer = Answer::Brush;  // a brush that frames must not use
    struct Probe {
        int x, y;
        std::uint32_t colour;
    };
    struct Case {
        DWORD style;
        int w, h;
        std::vector<Probe> probes;
    } cases[] = {
        {SS_BLACKFRAME, 20, 10, {{0, 0, 0x000000}, {19, 9, 0x000000}, {10, 5, Px(kParentErase)}}},
        {SS_BLACKFRAME, 20, 1, {{0, 0, 0x000000}, {19, 0, 0x000000}}},  // one unit high: a line
        {SS_GRAYFRAME, 20, 10, {{0, 5, 0x808080}, {10, 5, Px(kParentErase)}}},
        {SS_WHITEFRAME, 20, 10, {{19, 5, 0xFFFFFF}, {10, 5, Px(kParentErase)}}},
        {SS_BLACKRECT, 20, 10, {{10, 5, 0x000000}}},
        {SS_ETCHEDFRAME, 20, 10,
         {{0, 0, 0x808080}, {1, 1, 0xFFFFFF}, {19, 9, 0xFFFFFF}, {18, 8, 0x808080}, {10, 5, Px(kParentErase)}}},
        {SS_ETCHEDHORZ, 20, 4, {{5, 0, 0x808080}, {5, 1, 0xFFFFFF}, {5, 2, Px(kParentErase)}}},
        {SS_ETCHEDVERT, 4, 20, {{0, 5, 0x808080}, {1, 5, 0xFFFFFF}, {2, 5, Px(kParentErase)}}},
    };
    // The etched frame is two outlines one pixel apart: grey touches (0,0) and (18,8), white
    // touches (1,1) and (19,9). Probes expecting the parent's erase colour show that the inside
    // stays unfilled, since the answer's brush would show there.
    for (const auto& c : cases) {
        HWND s = Make("STATIC", "", c.style, 30, 30, c.w, c.h, 100);
        for (const auto& p : c.probes)
            EXPECT_EQ(At(s, p.x, p.y), p.colour) << std::hex << "style " << c.style << " at " << std::dec
                                                << p.x << "," << p.y;
        // Statics let the pointer through to what lies beneath.
        EXPECT_EQ(SendMessage(s, WM_NCHITTEST, 0, 0), HTTRANSPARENT);
        DestroyWindow(s);
        // The next case uses the same spot and may expect the parent's colour in it, so the parent
        // must first repaint what the destroyed control uncovered.
        test::PumpUntilIdle();
    }
}

TEST_F(StaticTest, PicturesSizeThemselvesToTheirImage) {
    // Unequal sides and one odd pixel at the start reveal a swapped or flipped image: upside down,
    // that pixel would land at (0,4) instead of (0,0).
    std::vector<std::uint32_t> pixels(7 * 5, 0x123456);
    pixels[0] = 0xABCDEF;
    HBITMAP bmp = CreateBitmap32(7, 5, pixels.data());
    HWND pic = Make("STATIC", "", SS_BITMAP, 20, 20, 50, 50, 100);
    // The message returns the previous image, and a new control has none, hence 0. The control
    // then shrinks from 50 by 50 to the bitmap's 7 by 5.
    EXPECT_EQ(SendMessage(pic, STM_SETIMAGE, 0, reinterpret_cast<LPARAM>(bmp)), 0);
    test::PumpUntilIdle();
    RECT rc;
    GetClientRect(pic, &rc);
    EXPECT_EQ(rc.right, 7);
    EXPECT_EQ(rc.bottom, 5);
    EXPECT_EQ(At(pic, 0, 0), 0xABCDEFu);
    EXPECT_EQ(At(pic, 6, 4), 0x123456u);
    EXPECT_EQ(SendMessage(pic, STM_GETIMAGE, 0, 0), reinterpret_cast<LRESULT>(bmp));
    DestroyWindow(pic);
    DeleteObject(bmp);  // an image set from outside stays the caller's

    // Each size has its own colour, so the red pixel at (31,31) shows that the large image was
    // drawn and fills the control, which grew from 10 by 10.
    std::vector<std::uint32_t> large(32 * 32, 0xFF0000), small(16 * 16, 0x00FF00);
    HICON icon = CreateIconFromImages(32, 32, large.data(), 16, 16, small.data());
    HWND ico = Make("STATIC", "", SS_ICON, 20, 20, 10, 10, 101);
    // STM_SETICON carries the handle in wParam, whereas STM_SETIMAGE above has the image type
    // there and the handle in lParam.
    SendMessage(ico, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
    test::PumpUntilIdle();
    GetClientRect(ico, &rc);
    EXPECT_EQ(rc.right, 32);
    EXPECT_EQ(rc.bottom, 32);
    EXPECT_EQ(At(ico, 31, 31), 0xFF0000u);
    // The control goes first, so the icon is not destroyed while a window still shows it.
    DestroyWindow(ico);
    DestroyIcon(icon);
}

}  // namespace
}  // namespace stdctl_test

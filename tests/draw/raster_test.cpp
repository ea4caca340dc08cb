// Block transfers: raster operations bitwise on pixel values, masks, overlap
// and clipping; fills and frames.
#include <gtest/gtest.h>

#include "platform/draw/gdi.h"
#include "tests/draw/canvas.h"

namespace {

// Paints into small Canvas bitmaps and compares the resulting pixels, either as numbers or as
// character pictures. S, D and P are the source, destination and pattern values from which the
// raster operation table works out its results with plain C++ operators. Other tests chain several
// transfers or fills on one canvas, so the order of calls decides the outcome. Brushes and bitmaps
// are selected out again before they are deleted.
constexpr std::uint32_t S = 0x00F0A050, D = 0x00336699, P = 0x0000FF3C;
// Inverting a pixel also sets its unused top byte; this mask clears it. For example ~S is
// 0xFF0F5FAF, and the expected pixel is 0x000F5FAF.
constexpr std::uint32_t M = 0x00FFFFFF;

struct RopCase {
    const char* name;
    DWORD rop;
    // The value one pixel must have after S is combined with D under brush P.
    std::uint32_t expected;
};

// 37 pixels per row so vectorised loops also run their scalar tail.
TEST(BitBlt, EachRasterOperationIsBitwiseAndKeepsTheTopByteClear) {
    // The last row has no named constant and combines three operands: P & S is 0x0000A010, and OR
    // with D gives 0x0033E699.
    const RopCase cases[] = {
        {"SRCCOPY", SRCCOPY, S},
        {"SRCAND", SRCAND, S & D},
        {"SRCPAINT", SRCPAINT, S | D},
        {"SRCINVERT", SRCINVERT, S ^ D},
        {"SRCERASE", SRCERASE, S & ~D & M},
        {"NOTSRCCOPY", NOTSRCCOPY, ~S & M},
        {"NOTSRCERASE", NOTSRCERASE, ~(S | D) & M},
        {"MERGEPAINT", MERGEPAINT, (~S | D) & M},
        {"DSTINVERT", DSTINVERT, ~D & M},
        {"PATCOPY", PATCOPY, P},
        {"PATINVERT", PATINVERT, P ^ D},
        {"BLACKNESS", BLACKNESS, 0},
        {"WHITENESS", WHITENESS, M},
        {"DPSao (general path)", 0x00EA02E9, (P & S) | D},
    };
    Canvas src(37, 3, S), dst(37, 3);
    // This brush paints the pixel value P. A colour reference keeps red in its low byte while a
    // pixel keeps it in bits 16 to 23, so the arguments are P's bytes read from the top down.
    HBRUSH brush = CreateSolidBrush(RGB(0x00, 0xFF, 0x3C));
    HGDIOBJ oldBrush = SelectObject(dst.dc, brush);
    for (const RopCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Refilled for each case, because the previous operation overwrote the destination that
        // the next one may read.
        dst.Fill(D);
        ASSERT_TRUE(BitBlt(dst.dc, 0, 0, 37, 3, src.dc, 0, 0, c.rop));
        // ASSERT stops at the first wrong pixel, so a broken operation does not report 111
        // failures.
        for (std::uint32_t p : dst.Pixels()) ASSERT_EQ(p, c.expected);
    }
    SelectObject(dst.dc, oldBrush);
    DeleteObject(brush);
}

TEST(BitBlt, NotOfAPixelIs255MinusEachChannel) {
    Canvas c(1, 1, 0x00102030);
    // DSTINVERT reads only the destination, so no source DC is needed. Per channel, 0x10 becomes
    // 0xEF, 0x20 becomes 0xDF and 0x30 becomes 0xCF.
    BitBlt(c.dc, 0, 0, 1, 1, nullptr, 0, 0, DSTINVERT);
    EXPECT_EQ(c.At(0, 0), 0x00EFDFCFu);
    const RECT one{0, 0, 1, 1};
    // A second inversion must bring back the starting value, which ties InvertRect to the same
    // operation.
    InvertRect(c.dc, &one);
    EXPECT_EQ(c.At(0, 0), 0x00102030u);
}

// The masked-picture recipe: black/white mask pixels select image or
// background, bitwise.
TEST(BitBlt, OneBitMaskSelectsImageWhereWhiteAndBackgroundWhereBlack) {
    // White in columns 1 and 2, so those take the image while columns 0 and 3 keep the background.
    const std::uint32_t maskPx[4] = {0, 0x00FFFFFF, 0x00FFFFFF, 0};
    const std::uint32_t imagePx[4] = {0x00AA0000, 0x0000BB00, 0x000000CC, 0x00DDDDDD};
    HBITMAP maskBmp = CreateBitmap32(4, 1, maskPx);
    HBITMAP imageBmp = CreateBitmap32(4, 1, imagePx);
    HDC mask = CreateCompatibleDC(nullptr), image = CreateCompatibleDC(nullptr);
    HGDIOBJ om = SelectObject(mask, maskBmp), oi = SelectObject(image, imageBmp);
    Canvas background(4, 1, 0x00405060), composite(4, 1, 0x00FFFFFF);

    // Blackens the image where the mask is black, leaving {0, 0xBB00, 0xCC, 0}. This has to happen
    // before the mask is inverted.
    BitBlt(image, 0, 0, 4, 1, mask, 0, 0, SRCAND);
    // The mask is now white in columns 0 and 3, so the next AND keeps the background exactly
    // there.
    BitBlt(mask, 0, 0, 4, 1, nullptr, 0, 0, DSTINVERT);
    BitBlt(background.dc, 0, 0, 4, 1, mask, 0, 0, SRCAND);
    // The composite starts white, so AND copies the background unchanged.
    BitBlt(composite.dc, 0, 0, 4, 1, background.dc, 0, 0, SRCAND);
    // In each column either the image or the background is black by now, so OR picks the other one
    // and never mixes two colours.
    BitBlt(composite.dc, 0, 0, 4, 1, image, 0, 0, SRCPAINT);

    EXPECT_EQ(composite.Pixels(),
              (std::vector<std::uint32_t>{0x00405060, 0x0000BB00, 0x000000CC, 0x00405060}));
    SelectObject(mask, om);
    SelectObject(image, oi);
    DeleteDC(mask);
    DeleteDC(image);
    DeleteObject(maskBmp);
    DeleteObject(imageBmp);
}

TEST(BitBlt, OverlappingCopyWithinOneBitmapDoesNotSmear) {
    struct Shift { int dx, dy; };
    // The four single steps overlap the 2x2 source from each side, so no fixed copy direction
    // suits them all. The shift by (2,2) lands at (4,4), clear of the source.
    for (Shift s : {Shift{1, 0}, Shift{-1, 0}, Shift{0, 1}, Shift{0, -1}, Shift{2, 2}}) {
        SCOPED_TRACE(testing::Message() << s.dx << "," << s.dy);
        Canvas c(6, 6);
        // Each pixel gets its own value, with the row in the upper hex digit and the column in the
        // lower, so a smeared copy cannot match by chance.
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 6; ++x) c.At(x, y) = static_cast<std::uint32_t>(y * 16 + x);
        // A copy from before the transfer is needed, because an overlapping transfer overwrites
        // part of its own source.
        const auto before = c.Pixels();
        BitBlt(c.dc, 2 + s.dx, 2 + s.dy, 2, 2, c.dc, 2, 2, SRCCOPY);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x)
                EXPECT_EQ(c.At(2 + s.dx + x, 2 + s.dy + y), before[(2 + y) * 6 + 2 + x]);
    }
}

TEST(BitBlt, ClipsToDestinationAndSourceBounds) {
    Canvas src(4, 4, 0x00000011), dst(6, 6, 0x00000022);
    // Destination partly off the left/top edge; the source runs out after
    // 3 columns and 4 rows, the first of each falling off the destination.
    BitBlt(dst.dc, -1, -1, 10, 10, src.dc, 1, 0, SRCCOPY);
    // Source pixels reach destination columns -1 to 1 and rows -1 to 2. The bitmap edge leaves
    // columns 0 to 1 and rows 0 to 2, and the rest of the 10x10 request changes nothing.
    EXPECT_EQ(dst.Picture(0x11, 0x22),
              "##....\n"
              "##....\n"
              "##....\n"
              "......\n"
              "......\n"
              "......\n");
}

TEST(Fill, RectanglesFramesAndEdgesCoverExactlyTheirPixels) {
    Canvas c(6, 5, 0);
    HBRUSH ink = CreateSolidBrush(RGB(255, 255, 255));
    // Covers columns 1 to 4 and rows 1 to 3, since right and bottom are exclusive.
    const RECT r{1, 1, 5, 4};
    struct Case {
        const char* name;
        // The lambdas capture nothing and so convert to this plain function pointer. Cases that
        // need no brush leave the parameter unnamed.
        void (*draw)(HDC, const RECT&, HBRUSH);
        const char* picture;
    } cases[] = {
        {"FillRect", [](HDC dc, const RECT& r, HBRUSH b) { FillRect(dc, &r, b); },
         "......\n"
         ".####.\n"
         ".####.\n"
         ".####.\n"
         "......\n"},
        {"FrameRect", [](HDC dc, const RECT& r, HBRUSH b) { FrameRect(dc, &r, b); },
         "......\n"
         ".####.\n"
         ".#..#.\n"
         ".####.\n"
         "......\n"},
        {"PatBlt", [](HDC dc, const RECT& r, HBRUSH b) {
             // PatBlt paints with the DC's selected brush and takes a width and height, here 4 and
             // 3. The old brush goes back so that ink is free to be deleted at the end.
             HGDIOBJ o = SelectObject(dc, b);
             PatBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, PATCOPY);
             SelectObject(dc, o);
         },
         "......\n"
         ".####.\n"
         ".####.\n"
         ".####.\n"
         "......\n"},
        {"FillSolidRect", [](HDC dc, const RECT& r, HBRUSH) { FillSolidRect(dc, &r, RGB(255, 255, 255)); },
         "......\n"
         ".####.\n"
         ".####.\n"
         ".####.\n"
         "......\n"},
        {"hollow brush", [](HDC dc, const RECT& r, HBRUSH) {
             // A hollow brush leaves the pixels as they were.
             FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(NULL_BRUSH)));
         },
         "......\n"
         "......\n"
         "......\n"
         "......\n"
         "......\n"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        c.Fill(0);
        k.draw(c.dc, r, ink);
        EXPECT_EQ(c.Picture(0x00FFFFFF, 0), k.picture);
    }
    DeleteObject(ink);
}

TEST(Fill, Draw3dRectGivesTheFarCornersToTheBottomRightColour) {
    Canvas c(6, 5, 0);
    // The arguments are a position and a size, so the frame covers columns 1 to 4 and rows 1 to 3.
    Draw3dRect(c.dc, 1, 1, 4, 3, RGB(255, 255, 255), RGB(0, 0, 255));
    // '#' top-left colour, '?' bottom-right colour (0x0000FF).
    EXPECT_EQ(c.Picture(0x00FFFFFF, 0),
              "......\n"
              ".###?.\n"
              ".#..?.\n"
              ".????.\n"
              "......\n");
    // The top-right and bottom-left corners belong to two sides each, and the bottom-right colour
    // wins both.
    EXPECT_EQ(c.At(4, 1), 0x000000FFu);
    EXPECT_EQ(c.At(1, 3), 0x000000FFu);
}

TEST(Fill, SystemColourIndexPlusOneWorksAsABrush) {
    Canvas c(2, 2, 0);
    const RECT r{0, 0, 2, 2};
    // FillRect accepts a system colour index plus one in place of a handle; the one keeps index 0
    // distinct from null. No object is created, so nothing is deleted.
    FillRect(c.dc, &r, reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_BTNFACE + 1)));
    EXPECT_EQ(c.At(1, 1), 0x00C0C0C0u);
}

TEST(DrawState, DrawsTheWholeBitmapAtLogicalPositionsAndTilesLineUp) {
    const std::uint32_t tilePx[4] = {1, 2, 3, 4};
    HBITMAP tile = CreateBitmap32(2, 2, tilePx);
    Canvas c(5, 3, 0);
    // Tiling as the backdrop does, with the origin moved as a child would.
    SetWindowOrgEx(c.dc, 1, 1, nullptr);
    // The tiles start at device columns -1, 1 and 3 and rows -1 and 1, which covers the 5x3 canvas
    // without a gap.
    for (int x = 0; x < 6; x += 2)
        for (int y = 0; y < 4; y += 2)
            DrawState(c.dc, nullptr, nullptr, reinterpret_cast<LPARAM>(tile), 0, x, y, 2, 2,
                      DST_BITMAP | DSS_NORMAL);
    EXPECT_EQ(c.Pixels(), (std::vector<std::uint32_t>{4, 3, 4, 3, 4,
                                                       2, 1, 2, 1, 2,
                                                       4, 3, 4, 3, 4}));
    DeleteObject(tile);
}

}  // namespace

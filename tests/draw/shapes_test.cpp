// Outlined and filled shapes, lines, logical origin and clipping.
#include <gtest/gtest.h>

#include "platform/draw/gdi.h"
#include "platform/draw/surface_dc.h"
#include "tests/draw/canvas.h"

namespace {

// Draws shapes and lines on a canvas filled with kGround, a colour none of the drawing here uses,
// so untouched pixels stand out from painted ones. Results are compared as character pictures, as
// single pixels or by mirroring the canvas onto itself. The Origin tests then check how logical
// coordinates become device pixels: the window origin is subtracted, and what falls outside the
// clip or the bitmap is dropped. Origin, clip and selected objects are DC state that lasts from
// call to call, so the order of the calls matters.
constexpr std::uint32_t kBlack = 0, kWhite = 0x00FFFFFF, kGround = 0x00123456;

// '#' pen (black), 'o' brush (white), '.' untouched.
std::string Look(const Canvas& c) {
    std::string s;
    // The newline is added in the loop step, so the last row ends with one too, as the expected
    // pictures do.
    for (int y = 0; y < c.h; ++y, s += '\n')
        for (int x = 0; x < c.w; ++x) {
            const std::uint32_t p = c.px[y * c.w + x];
            // Any other colour shows as '?', so a wrong pixel value cannot pass for pen, brush or
            // ground.
            s += p == kBlack ? '#' : p == kWhite ? 'o' : p == kGround ? '.' : '?';
        }
    return s;
}

TEST(Shapes, PenOutlineOnOutermostPixelsAndNoPenFillsOnePixelLess) {
    struct Case {
        const char* name;
        int pen;    // stock pen
        int brush;  // stock brush
        const char* picture;
    } cases[] = {
        {"pen and brush", BLACK_PEN, WHITE_BRUSH,
         ".......\n"
         ".#####.\n"
         ".#ooo#.\n"
         ".#ooo#.\n"
         ".#####.\n"
         ".......\n"},
        {"pen, hollow brush", BLACK_PEN, NULL_BRUSH,
         ".......\n"
         ".#####.\n"
         ".#...#.\n"
         ".#...#.\n"
         ".#####.\n"
         ".......\n"},
        {"no pen", NULL_PEN, WHITE_BRUSH,
         ".......\n"
         ".oooo..\n"
         ".oooo..\n"
         ".oooo..\n"
         ".......\n"
         ".......\n"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Canvas c(7, 6, kGround);
        SelectObject(c.dc, GetStockObject(k.pen));
        SelectObject(c.dc, GetStockObject(k.brush));
        // With a pen the shape covers columns 1 to 5 and rows 1 to 4. Without one the fill stops a
        // pixel earlier, at column 4 and row 3.
        Rectangle(c.dc, 1, 1, 6, 5);
        EXPECT_EQ(Look(c), k.picture);
        SelectObject(c.dc, GetStockObject(BLACK_PEN));
        SelectObject(c.dc, GetStockObject(WHITE_BRUSH));
    }
}

TEST(Shapes, FreshMemoryDcHasBlackPenWhiteBrushAndClassicTextState) {
    HDC dc = CreateCompatibleDC(nullptr);
    // The tests below that select nothing depend on these defaults for their black outline and
    // white fill.
    EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), GetStockObject(BLACK_PEN));
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(GetTextColor(dc), RGB(0, 0, 0));
    EXPECT_EQ(GetBkColor(dc), RGB(255, 255, 255));
    EXPECT_EQ(GetBkMode(dc), OPAQUE);
    int w = 0, h = 0;
    // A new memory DC already holds a 1x1 bitmap, so a larger one must be selected before drawing
    // anything bigger.
    BitmapPixels(GetDCBitmap(dc), &w, &h);
    EXPECT_EQ(w, 1);
    EXPECT_EQ(h, 1);
    DeleteDC(dc);
}

// Checks that every row of the shape is mirrored left-right and top-bottom.
void ExpectSymmetric(const Canvas& c) {
    // Compares the whole canvas, so the shape must fill it from edge to edge. With a width of 40,
    // column 0 is held against column 39. A failed ASSERT leaves only this helper, not the test
    // that called it.
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
            ASSERT_EQ(c.px[y * c.w + x], c.px[y * c.w + (c.w - 1 - x)]) << x << "," << y;
            ASSERT_EQ(c.px[y * c.w + x], c.px[(c.h - 1 - y) * c.w + x]) << x << "," << y;
        }
}

TEST(Shapes, RoundRectWithEllipseAsHighAsTheRectangleHasHalfCircleEnds) {
    Canvas c(40, 13, kGround);
    // The corner ellipse is 13 pixels high, like the rectangle, so the upper and lower corner arcs
    // meet at row 6 and leave no straight side.
    RoundRect(c.dc, 0, 0, 40, 13, 13, 13);
    ExpectSymmetric(c);
    // Corners stay untouched, the straight edges lie on the outermost rows,
    // and the ends touch the outermost columns only around the middle row.
    EXPECT_EQ(c.At(0, 0), kGround);
    EXPECT_EQ(c.At(20, 0), kBlack);
    EXPECT_EQ(c.At(20, 12), kBlack);
    EXPECT_EQ(c.At(0, 6), kBlack);
    EXPECT_EQ(c.At(39, 6), kBlack);
    EXPECT_EQ(c.At(0, 2), kGround);
    EXPECT_EQ(c.At(1, 6), kWhite);
    EXPECT_EQ(c.At(20, 6), kWhite);
    // The outline is closed: every white pixel has only shape pixels around it.
    for (int y = 0; y < 13; ++y)
        for (int x = 0; x < 40; ++x)
            if (c.At(x, y) == kWhite) {
                // Only the four direct neighbours are checked; a curved outline may step
                // diagonally and still be closed.
                for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
                    ASSERT_NE(c.At(x + dx, y + dy), kGround) << x << "," << y;
            }
}

TEST(Shapes, RoundRectWithoutPenFillsTheSameShapeOnePixelSmaller) {
    Canvas withPen(21, 11, kGround), noPen(21, 11, kGround);
    // White pen and white brush give outline and interior the same colour, so the whole shape can
    // be compared with one that has only a fill.
    SelectObject(withPen.dc, GetStockObject(WHITE_PEN));
    RoundRect(withPen.dc, 0, 0, 20, 10, 10, 10);
    SelectObject(noPen.dc, GetStockObject(NULL_PEN));
    // One larger each way than the call above, because a fill without a pen loses the last column
    // and row. Both shapes then cover columns 0 to 19 and rows 0 to 9.
    RoundRect(noPen.dc, 0, 0, 21, 11, 10, 10);
    EXPECT_EQ(withPen.Pixels(), noPen.Pixels());
    SelectObject(withPen.dc, GetStockObject(BLACK_PEN));
    SelectObject(noPen.dc, GetStockObject(BLACK_PEN));
}

TEST(Shapes, EllipseIsSymmetricAndInsideItsRectangle) {
    Canvas c(15, 9, kGround);
    // Odd sizes give a single middle column, 7, and a single middle row, 4, where the outline must
    // touch the edges.
    Ellipse(c.dc, 0, 0, 15, 9);
    ExpectSymmetric(c);
    EXPECT_EQ(c.At(7, 0), kBlack);
    EXPECT_EQ(c.At(0, 4), kBlack);
    EXPECT_EQ(c.At(7, 4), kWhite);
    EXPECT_EQ(c.At(0, 0), kGround);
}

TEST(Shapes, LineToExcludesTheEndPoint) {
    Canvas c(6, 3, kGround);
    MoveToEx(c.dc, 1, 1, nullptr);
    // Paints columns 1 to 4 but moves the current position to 5, so a following line would start
    // on the pixel left out here.
    LineTo(c.dc, 5, 1);
    EXPECT_EQ(c.Picture(kBlack, kGround),
              "......\n"
              ".####.\n"
              "......\n");
    POINT p;
    // MoveToEx hands back the previous position, which is how the test reads where LineTo ended.
    MoveToEx(c.dc, 0, 0, &p);
    EXPECT_EQ(p.x, 5);
}

// Every primitive goes through the origin and the clip; the fence checks
// both what must change and what must stay.
TEST(Origin, MovedWindowOriginShiftsEveryCallAndTheBitmapEdgeClips) {
    struct Case {
        const char* name;
        // Each function paints logical columns 3 to 12 and rows 2 to 11 in black, so one expected
        // picture serves them all.
        void (*draw)(HDC);
    } cases[] = {
        {"FillRect", [](HDC dc) {
             const RECT r{3, 2, 13, 12};
             FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
         }},
        {"Rectangle", [](HDC dc) {
             // The default pen is black as well, so outline and fill cannot be told apart.
             SelectObject(dc, GetStockObject(BLACK_BRUSH));
             Rectangle(dc, 3, 2, 13, 12);
             SelectObject(dc, GetStockObject(WHITE_BRUSH));
         }},
        {"PatBlt", [](HDC dc) {
             SelectObject(dc, GetStockObject(BLACK_BRUSH));
             PatBlt(dc, 3, 2, 10, 10, PATCOPY);
             SelectObject(dc, GetStockObject(WHITE_BRUSH));
         }},
        {"BitBlt", [](HDC dc) {
             HDC src = CreateCompatibleDC(nullptr);
             HBITMAP b = CreateCompatibleBitmap(src, 10, 10);  // black
             HGDIOBJ o = SelectObject(src, b);
             BitBlt(dc, 3, 2, 10, 10, src, 0, 0, SRCCOPY);
             SelectObject(src, o);
             DeleteObject(b);
             DeleteDC(src);
         }},
        {"FillSolidRect", [](HDC dc) {
             const RECT r{3, 2, 13, 12};
             FillSolidRect(dc, &r, 0);
         }},
        {"SetPixel", [](HDC dc) {
             // Most of these points lie off the 4x4 bitmap and must be ignored one by one.
             for (int y = 2; y < 12; ++y)
                 for (int x = 3; x < 13; ++x) SetPixel(dc, x, y, 0);
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Canvas c(4, 4, kGround);
        // Logical (3,2) lands at device (-1,-1): the shape is cut by the top
        // and left edges and reaches past the right and bottom ones.
        SetWindowOrgEx(c.dc, 2, 1, nullptr);
        // The offset adds to the origin already set: (2,1) becomes (4,3), which puts logical (3,2)
        // at (-1,-1). The shape then reaches device column and row 8, past the whole bitmap.
        OffsetWindowOrgEx(c.dc, 2, 2, nullptr);
        k.draw(c.dc);
        EXPECT_EQ(c.Picture(kBlack, kGround), "####\n####\n####\n####\n");
        // A second call further right is clipped to the columns it reaches.
        c.Fill(kGround);
        // Set back to zero first because the next call is relative. The rows would still hit the
        // bitmap; only the column shift keeps the shape off it.
        SetWindowOrgEx(c.dc, 0, 0, nullptr);
        OffsetWindowOrgEx(c.dc, -1, 0, nullptr);  // logical 3 -> device 4: off the bitmap
        k.draw(c.dc);
        EXPECT_EQ(c.Picture(kBlack, kGround), "....\n....\n....\n....\n");
    }
}

TEST(Origin, SurfaceDcDrawsOnlyInsideItsClipFromItsDeviceOrigin) {
    HBITMAP backing = CreateBitmap32(8, 6, nullptr);
    // This pointer is read after the DC is destroyed, which works because the bitmap lives on
    // until it is deleted at the end.
    std::uint32_t* px = BitmapPixels(backing, nullptr, nullptr);
    // The clip is given in device pixels, columns 2 to 5 and rows 1 to 4, and logical (0,0) lies
    // at device (3,2).
    HDC dc = CreateSurfaceDC(backing, RECT{2, 1, 6, 5}, POINT{3, 2});
    // Larger than the clip on all four sides, so only the clip can limit the fill.
    const RECT all{-10, -10, 10, 10};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SetPixel(dc, 0, 0, RGB(255, 0, 0));
    RECT box;
    // The box comes back in logical coordinates, with the device origin subtracted: 2 - 3 is -1 on
    // the left and 6 - 3 is 3 on the right.
    EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
    EXPECT_EQ(box.left, -1);
    EXPECT_EQ(box.top, -1);
    EXPECT_EQ(box.right, 3);
    EXPECT_EQ(box.bottom, 3);
    EXPECT_FALSE(DeleteObject(backing));  // still the DC's target
    // Releases the hold on the bitmap without deleting it; the delete below succeeds.
    DestroySurfaceDC(dc);
    std::string look;
    for (int y = 0; y < 6; ++y, look += '\n')
        for (int x = 0; x < 8; ++x) look += px[y * 8 + x] == 0xFF0000 ? 'r' : px[y * 8 + x] ? '#' : '.';
    EXPECT_EQ(look,
              "........\n"
              "..####..\n"
              "..#r##..\n"
              "..####..\n"
              "..####..\n"
              "........\n");
    EXPECT_TRUE(DeleteObject(backing));
}

TEST(Origin, IntersectAndExcludeClipNarrowTheClipBox) {
    Canvas c(10, 10, kGround);
    SetWindowOrgEx(c.dc, 1, 1, nullptr);
    // With the origin at (1,1) this is device {1,1,19,19}, which the bitmap cuts to {1,1,10,10},
    // or logical {2,2,11,11}.
    EXPECT_EQ(IntersectClipRect(c.dc, 2, 2, 20, 20), SIMPLEREGION);
    // The excluded strip takes away the left part over the full height, so what remains is still
    // one rectangle, starting at logical 5.
    EXPECT_EQ(ExcludeClipRect(c.dc, 2, 2, 5, 20), SIMPLEREGION);  // spans the height: cut
    RECT box;
    GetClipBox(c.dc, &box);
    EXPECT_EQ(box.left, 5);
    EXPECT_EQ(box.top, 2);
    EXPECT_EQ(box.right, 11);
    EXPECT_EQ(box.bottom, 11);
    // The clip stays in device space when the origin moves afterwards.
    SetWindowOrgEx(c.dc, 0, 0, nullptr);
    const RECT all{0, 0, 10, 10};
    FillRect(c.dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    // The clip's left edge was logical 5 under the old origin, so it stays at device column 4 and
    // column 3 is not painted.
    EXPECT_EQ(c.At(3, 5), kGround);
    EXPECT_EQ(c.At(4, 5), kBlack);
    // Device pixel (0,0) lies outside the remaining clip, so the intersection is empty.
    EXPECT_EQ(IntersectClipRect(c.dc, 0, 0, 1, 1), NULLREGION);
}

TEST(Origin, SaveAndRestoreBringBackOriginClipObjectsAndColours) {
    Canvas c(4, 4, kGround);
    const int level = SaveDC(c.dc);
    SetWindowOrgEx(c.dc, 2, 2, nullptr);
    IntersectClipRect(c.dc, 2, 2, 3, 3);
    SelectObject(c.dc, GetStockObject(NULL_PEN));
    SetTextColor(c.dc, RGB(1, 2, 3));
    SetBkMode(c.dc, TRANSPARENT);
    // A second level is pushed so that restoring to the first has to drop both. That is why the
    // last RestoreDC finds nothing.
    SaveDC(c.dc);
    ASSERT_TRUE(RestoreDC(c.dc, level));
    POINT org;
    GetWindowOrgEx(c.dc, &org);
    EXPECT_EQ(org.x, 0);
    RECT box;
    GetClipBox(c.dc, &box);
    // The box spans the full canvas width again, so the narrowed clip is gone as well.
    EXPECT_EQ(box.right, 4);
    EXPECT_EQ(GetCurrentObject(c.dc, OBJ_PEN), GetStockObject(BLACK_PEN));
    EXPECT_EQ(GetTextColor(c.dc), RGB(0, 0, 0));
    EXPECT_EQ(GetBkMode(c.dc), OPAQUE);
    EXPECT_FALSE(RestoreDC(c.dc, -1));  // nothing left to restore
}

}  // namespace

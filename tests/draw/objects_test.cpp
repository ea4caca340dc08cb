// Object lifetime: selection, refused deletes, stock objects, live counts;
// system colours and rectangle helpers.
#include <gtest/gtest.h>

#include "platform/draw/gdi.h"
#include "platform/draw/service.h"
#include "tests/draw/canvas.h"

namespace {

// Follows GDI handles through their life and uses GdiLiveObjectCount as the leak check. The
// counting tests read the total first and compare against that start value, so objects alive
// elsewhere do not matter. An object must be selected out of a DC before it can be deleted, which
// is why the handles returned by SelectObject are kept and put back. The later tests draw through
// a Canvas and read its pixels to check icons and system colour brushes, or compare RECT values
// directly.
TEST(Objects, SelectReturnsTheReplacedObjectAndSelectedObjectsCannotBeDeleted) {
    const int start = GdiLiveObjectCount();
    HDC dc = CreateCompatibleDC(nullptr);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
    HBRUSH brush = CreateSolidBrush(RGB(4, 5, 6));
    HBITMAP bmp = CreateCompatibleBitmap(dc, 3, 3);
    // The DC counts as an object beside the pen, brush and bitmap. The bitmap a new DC starts with
    // adds nothing.
    EXPECT_EQ(GdiLiveObjectCount(), start + 4);

    HGDIOBJ oldPen = SelectObject(dc, pen);
    EXPECT_EQ(oldPen, GetStockObject(BLACK_PEN));
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    HGDIOBJ oldBmp = SelectObject(dc, bmp);
    // The stock pen displaces the test's pen, whose handle must come back. The next line selects
    // it again so that it is in use when the deletes are tried.
    EXPECT_EQ(SelectObject(dc, GetStockObject(NULL_PEN)), pen);
    SelectObject(dc, pen);

    // A refused delete writes a message to stderr. Capturing it keeps the test log quiet and lets
    // the test require some text, though not one message per refusal.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(DeleteObject(pen));
    EXPECT_FALSE(DeleteObject(brush));
    EXPECT_FALSE(DeleteObject(bmp));
    EXPECT_NE(testing::internal::GetCapturedStderr(), "");

    // Held by a saved state is still held.
    SaveDC(dc);
    // With the old pen current, only the state pushed by SaveDC still refers to the pen. RestoreDC
    // pops that state and makes the pen current again, so it has to be deselected a second time
    // below.
    SelectObject(dc, oldPen);
    EXPECT_FALSE(DeleteObject(pen));
    RestoreDC(dc, -1);

    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldBmp);
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_TRUE(DeleteObject(brush));
    EXPECT_TRUE(DeleteObject(bmp));
    EXPECT_FALSE(DeleteObject(bmp));  // already gone: refused, not a crash
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_EQ(GdiLiveObjectCount(), start);
}

TEST(Objects, StockObjectsNeverCountAndNeverDie) {
    const int start = GdiLiveObjectCount();
    for (int i : {WHITE_BRUSH, NULL_BRUSH, BLACK_PEN, NULL_PEN, DEFAULT_GUI_FONT, SYSTEM_FONT}) {
        HGDIOBJ o = GetStockObject(i);
        ASSERT_NE(o, nullptr);
        // Deleting a stock object reports success but leaves it in place, as the next lookup
        // returns the same handle.
        EXPECT_TRUE(DeleteObject(o));
        EXPECT_EQ(GetStockObject(i), o);
    }
    EXPECT_TRUE(DeleteObject(GetSysColorBrush(COLOR_BTNFACE)));
    EXPECT_EQ(GdiLiveObjectCount(), start);
}

TEST(Objects, LiveCountReturnsToStartAfterAPaintLikeSequence) {
    const int start = GdiLiveObjectCount();
    {
        // The canvas is created after the count was read and inside its own block, so its
        // destructor has run before the final count is taken.
        Canvas target(30, 20);
        HDC mem = CreateCompatibleDC(target.dc);
        HBITMAP bmp = CreateCompatibleBitmap(target.dc, 30, 20);
        HGDIOBJ oldBmp = SelectObject(mem, bmp);
        HBRUSH brush = CreateSolidBrush(GetSysColor(COLOR_3DLIGHT));
        HPEN pen = CreatePen(PS_SOLID, 0, RGB(0, 0, 0));
        HFONT font = CreatePointFont(80, "MS Sans Serif");
        HGDIOBJ oldBrush = SelectObject(mem, brush);
        HGDIOBJ oldPen = SelectObject(mem, pen);
        HGDIOBJ oldFont = SelectObject(mem, font);
        RoundRect(mem, 0, 0, 30, 20, 20, 20);
        RECT r{0, 0, 30, 20};
        DrawText(mem, "&Go", -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        BitBlt(target.dc, 0, 0, 30, 20, mem, 0, 0, SRCCOPY);
        // Deselect first: a delete refused for a selected object would leave the count above
        // start.
        SelectObject(mem, oldFont);
        SelectObject(mem, oldPen);
        SelectObject(mem, oldBrush);
        SelectObject(mem, oldBmp);
        DeleteObject(font);
        DeleteObject(pen);
        DeleteObject(brush);
        DeleteObject(bmp);
        DeleteDC(mem);
    }
    EXPECT_EQ(GdiLiveObjectCount(), start);
}

TEST(Objects, BitmapsReportTheirSizeAndPixels) {
    const std::uint32_t px[2] = {0xFF112233, 0x00445566};
    HBITMAP b = CreateBitmap32(2, 1, px);
    BITMAP bm;
    // The return value is the number of bytes written. The ASSERT stops the test before it reads a
    // bm that was not filled.
    ASSERT_EQ(GetObject(b, sizeof bm, &bm), static_cast<int>(sizeof bm));
    EXPECT_EQ(bm.bmWidth, 2);
    EXPECT_EQ(bm.bmHeight, 1);
    EXPECT_EQ(BitmapPixels(b, nullptr, nullptr)[0], 0x00112233u);  // top byte cleared
    // A zero width yields a null handle, not an empty bitmap.
    EXPECT_EQ(CreateCompatibleBitmap(nullptr, 0, 5), nullptr);
    DeleteObject(b);
}

TEST(Icons, DrawIconExPicksTheImageForTheSizeAndScalesOthers) {
    // The two greys tell which image was drawn, and the single red pixel marks the large image's
    // top-left corner.
    std::vector<std::uint32_t> large(32 * 32, 0x00AAAAAA), small(16 * 16, 0x00555555);
    large[0] = 0x00FF0000;
    Canvas c(70, 40, 0);
    // Read after the canvas exists, so only the icon is measured. It counts once although it holds
    // two images.
    const int start = GdiLiveObjectCount();
    HICON icon = CreateIconFromImages(32, 32, large.data(), 16, 16, small.data());
    EXPECT_EQ(GdiLiveObjectCount(), start + 1);
    DrawIconEx(c.dc, 0, 0, icon, 0, 0);    // large at its own size
    DrawIconEx(c.dc, 40, 0, icon, 16, 16);  // small
    DrawIconEx(c.dc, 60, 0, icon, 8, 8);    // the small one, shrunk
    EXPECT_EQ(c.At(0, 0), 0x00FF0000u);
    EXPECT_EQ(c.At(31, 31), 0x00AAAAAAu);
    // Column 32 is the first one past the large image, which covers columns 0 to 31.
    EXPECT_EQ(c.At(32, 0), 0u);
    EXPECT_EQ(c.At(40, 0), 0x00555555u);
    EXPECT_EQ(c.At(55, 15), 0x00555555u);
    EXPECT_EQ(c.At(67, 7), 0x00555555u);
    // The shrunk image covers columns 60 to 67, so 68 must stay black.
    EXPECT_EQ(c.At(68, 0), 0u);
    EXPECT_TRUE(DestroyIcon(icon));
    EXPECT_FALSE(DestroyIcon(icon));
    EXPECT_EQ(GdiLiveObjectCount(), start);
}

// The classic colours are held by what they paint: the face and the light
// fill by the painting and kit button tests, the selection and the active
// caption's navy (which also tells a colour reference from a pixel) by the
// edit and frame tests. This one has no pixel test of its own.
TEST(System, ClassicColoursAreColourReferences) {
    EXPECT_EQ(GetSysColor(COLOR_INACTIVECAPTIONTEXT), RGB(192, 192, 192));
    EXPECT_EQ(GetSystemMetrics(SM_CXEDGE), 2);
    EXPECT_EQ(GetSystemMetrics(SM_CYCAPTION), 18);

    // A changed colour reaches its brush too.
    draw::SetSysColor(COLOR_BTNSHADOW, RGB(1, 2, 3));
    Canvas c(1, 1);
    const RECT r{0, 0, 1, 1};
    FillRect(c.dc, &r, GetSysColorBrush(COLOR_BTNSHADOW));
    EXPECT_EQ(c.At(0, 0), 0x00010203u);
    // The colour table outlives the test, so the grey is put back for whatever runs next in this
    // process.
    draw::SetSysColor(COLOR_BTNSHADOW, RGB(128, 128, 128));
}

TEST(Rects, HelpersTreatRightAndBottomAsExclusive) {
    const RECT r{0, 0, 10, 5};
    EXPECT_TRUE(PtInRect(&r, POINT{9, 4}));
    EXPECT_FALSE(PtInRect(&r, POINT{10, 4}));
    EXPECT_FALSE(PtInRect(&r, POINT{9, 5}));
    RECT out;
    const RECT touching{10, 0, 20, 5};
    // The rectangles share only the edge x = 10, which lies outside r, so the intersection has no
    // width and out becomes empty.
    EXPECT_FALSE(IntersectRect(&out, &r, &touching));
    EXPECT_TRUE(IsRectEmpty(&out));
    const RECT empty{3, 3, 3, 9};
    // An empty rectangle adds nothing to a union, even though its bottom of 9 lies below r's 5.
    EXPECT_TRUE(UnionRect(&out, &r, &empty));
    EXPECT_TRUE(EqualRect(&out, &r));
    // Inflating {0,0,10,5} by (1,2) gives {-1,-2,11,7}; the offset then gives {0,-1,12,8}.
    InflateRect(&out, 1, 2);
    OffsetRect(&out, 1, 1);
    EXPECT_TRUE(EqualRect(&out, std::data({RECT{0, -1, 12, 8}})));
}

}  // namespace

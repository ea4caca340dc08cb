// Drawing-object wrappers: what they select, where they draw, what they release.
#include "tests/framework/fixture.h"

namespace {

// Compares the number of live drawing objects before and after an inner block, so every wrapper's
// destructor has run when the second count is taken.
TEST(FrameworkGdi, WrappersReleaseEverythingTheyMade) {
    const int before = GdiLiveObjectCount();
    {
        CDC dc;
        ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
        CBitmap bmp;
        ASSERT_TRUE(bmp.CreateCompatibleBitmap(&dc, 8, 8));
        CBrush brush(RGB(1, 2, 3));
        CPen pen(PS_SOLID, 0, RGB(4, 5, 6));
        CFont font;
        ASSERT_TRUE(font.CreatePointFont(80, "MS Sans Serif"));
        CBitmap* oldBmp = dc.SelectObject(&bmp);
        CBrush* oldBrush = dc.SelectObject(&brush);
        CPen* oldPen = dc.SelectObject(&pen);
        CFont* oldFont = dc.SelectObject(&font);
        dc.Rectangle(0, 0, 8, 8);
        // The original objects go back in before the block ends, because a drawing object should
        // not be deleted while it is still selected into a device context.
        dc.SelectObject(oldBmp);
        dc.SelectObject(oldBrush);
        dc.SelectObject(oldPen);
        dc.SelectObject(oldFont);
        // Shows that the count really rises while the wrappers live; otherwise the equality below
        // would prove nothing.
        EXPECT_GT(GdiLiveObjectCount(), before);
    }
    EXPECT_EQ(GdiLiveObjectCount(), before);
}

TEST(FrameworkGdi, SelectingGivesBackTheReplacedObject) {
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    CBitmap first, second;
    ASSERT_TRUE(first.CreateCompatibleBitmap(&dc, 4, 4));
    ASSERT_TRUE(second.CreateCompatibleBitmap(&dc, 6, 2));
    CBitmap* original = dc.SelectObject(&first);
    // A new memory context already has a default bitmap selected, so even the first selection
    // returns something.
    ASSERT_NE(original, nullptr);
    EXPECT_EQ(dc.SelectObject(&second), &first);  // the program's own wrapper
    EXPECT_EQ(dc.SelectObject(original), &second);
    BITMAP bm;
    ASSERT_GT(second.GetBitmap(&bm), 0);
    // Width and height differ, so swapped values would show.
    EXPECT_EQ(bm.bmWidth, 6);
    EXPECT_EQ(bm.bmHeight, 2);
    CGdiObject* stock = dc.SelectStockObject(NULL_BRUSH);
    EXPECT_TRUE(stock->IsKindOf(RUNTIME_CLASS(CBrush)));
}

TEST(FrameworkGdi, TheLogicalOriginShiftsDrawing) {
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    CBitmap bmp;
    ASSERT_TRUE(bmp.CreateCompatibleBitmap(&dc, 10, 10));
    CBitmap* old = dc.SelectObject(&bmp);
    // The call returns the origin it replaced, not the new one.
    EXPECT_EQ(dc.OffsetWindowOrg(3, 2), CPoint(0, 0));
    EXPECT_EQ(dc.GetWindowOrg(), CPoint(3, 2));
    dc.FillSolidRect(3, 2, 1, 1, RGB(255, 0, 0));  // logical 3,2 is device 0,0
    EXPECT_EQ(dc.SetWindowOrg(0, 0), CPoint(3, 2));
    EXPECT_EQ(dc.GetPixel(0, 0), RGB(255, 0, 0));
    // The neighbouring pixel stays black, so the fill covered exactly one pixel.
    EXPECT_EQ(dc.GetPixel(1, 0), RGB(0, 0, 0));
    dc.SelectObject(old);
}

TEST(FrameworkGdi, RectangleHelpers) {
    CRect r(10, 20, 50, 60);
    EXPECT_EQ(r.Width(), 40);
    EXPECT_EQ(r.Height(), 40);
    // Each side moves inwards: left 10+1, top 20+2, right 50-1, bottom 60-2.
    r.DeflateRect(1, 2);
    EXPECT_EQ(r, CRect(11, 22, 49, 58));
    r.OffsetRect(-11, -22);
    EXPECT_EQ(r.TopLeft(), CPoint(0, 0));
    // The rectangle is now 0,0 to 38,36, so 37,35 is the last point inside.
    EXPECT_TRUE(r.PtInRect(CPoint(37, 35)));
    EXPECT_FALSE(r.PtInRect(CPoint(38, 35)));  // right edge excluded
    CRect none;
    // The two only share the edge at x = 5. The overlap has no width, so the call reports false
    // and clears the result.
    EXPECT_FALSE(none.IntersectRect(CRect(0, 0, 5, 5), CRect(5, 0, 9, 5)));
    EXPECT_TRUE(none.IsRectNull());
}

}  // namespace

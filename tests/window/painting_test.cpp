// Deferred painting, its order, UpdateWindow, non-client edges and the
// reach of device contexts.
#include "tests/window/fixtures.h"

using namespace fixture;

namespace {

// Drives real windows through the paint cycle and checks the result in two ways: the order of
// messages in a MessageLog and the colours read back with ClientPixel. Invalidating only marks an
// area, so a test either pumps until idle or calls UpdateWindow before it looks at pixels. Tests
// on plain windows install a Probe that paints in known colours, or draw through GetDC. Tests on
// dialogs queue their checks with WhenIdle and then call RunModal, which blocks until the queued
// step presses Escape.
class PaintingTest : public WindowTest {};

// Written as ClientPixel reports colours, 0xRRGGBB, which is the reverse of the COLORREF byte
// order that RGB() builds. These two values read the same either way, but red and blue do not.
constexpr std::uint32_t kFace = 0xC0C0C0, kWhite = 0xFFFFFF;

TEST_F(PaintingTest, AStaticHiddenShownAndRetitledPaintsOnceOnAnErasedBackground) {
    Script s;
    // Queued before RunModal because that call does not return while the dialog is open. The
    // closing Escape is what lets the test go on.
    test::WhenIdle([] {
        HWND dlg = test::FindTopLevel("Every Kind");
        HWND label = GetDlgItem(dlg, kLabel);
        test::MessageLog log;
        ShowWindow(label, SW_HIDE);
        ShowWindow(label, SW_SHOW);
        SetWindowText(label, "Other");
        EXPECT_EQ(log.Count(WM_PAINT), 0);  // nothing before the loop is idle
        test::PumpUntilIdle();
        EXPECT_EQ(log.Count(label, WM_PAINT), 1);
        // The dialog erased the label's area before the label painted.
        std::size_t erase = 0, paint = 0;
        // Positions are stored as index + 1 so that 0 can mean "not seen": an erase in the first
        // log entry gives 1. The first erase is kept, and the count above has already fixed the
        // label's paints at one.
        const auto& e = log.Entries();
        for (std::size_t i = 0; i < e.size(); ++i) {
            if (e[i].hwnd == dlg && e[i].message == WM_ERASEBKGND && !erase) erase = i + 1;
            if (e[i].hwnd == label && e[i].message == WM_PAINT) paint = i + 1;
        }
        EXPECT_GT(erase, 0u);
        EXPECT_GT(paint, erase);
        test::KeyPress(VK_ESCAPE);
    });
    RunModal(kEveryKind, s);
}

TEST_F(PaintingTest, UpdateWindowPaintsBeforeItReturns) {
    HWND top = MakeTopLevel("T", 10, 10, 100, 100);
    HWND child = MakeChild(top, "QTEST", 1, 10, 10, 40, 40);
    test::PumpUntilIdle();
    bool red = false;
    // The first pump has already used up the initial paint, so this handler runs only for the
    // invalidation below. BeginPaint also validates the area; without it the child would stay due
    // for painting.
    Probe() = [&](HWND h, UINT msg, WPARAM, LPARAM, LRESULT*) {
        if (h != child || msg != WM_PAINT) return false;
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        RECT r{0, 0, 40, 40};
        FillSolidRect(dc, &r, red ? RGB(255, 0, 0) : RGB(255, 255, 255));
        EndPaint(h, &ps);
        return true;
    };
    red = true;
    InvalidateRect(child, nullptr, TRUE);
    // The old pixel still shows, which proves that InvalidateRect alone draws nothing.
    EXPECT_EQ(test::ClientPixel(child, 5, 5), kWhite);
    UpdateWindow(child);
    // RGB(255, 0, 0) is the COLORREF 0x0000FF, yet the pixel reads 0xFF0000 because ClientPixel
    // puts red in the high byte.
    EXPECT_EQ(test::ClientPixel(child, 5, 5), 0xFF0000u);
    EXPECT_EQ(test::ClientPixel(top, 5, 5), kWhite);  // the parent's class brush around it
}

TEST_F(PaintingTest, ParentsPaintBeforeChildrenAndTheFirstSiblingEndsOnTop) {
    HWND top = MakeTopLevel("T", 10, 10, 100, 100);
    HWND a = MakeChild(top, "QTEST", 1, 0, 0, 50, 50);
    // The first child covers 0 to 50 and this one 25 to 75 on both axes, so they share 25 to 50.
    // Of the points probed below, 30,30 lies in both, 60,60 only in this one and 90,10 in neither.
    HWND b = MakeChild(top, "QTEST", 2, 25, 25, 50, 50);
    test::PumpUntilIdle();
    auto fill = [](HWND h, COLORREF c) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        RECT r;
        GetClientRect(h, &r);
        FillSolidRect(dc, &r, c);
        EndPaint(h, &ps);
    };
    Probe() = [&](HWND h, UINT msg, WPARAM, LPARAM, LRESULT*) {
        if (msg != WM_PAINT) return false;
        if (h == a) fill(h, RGB(255, 0, 0));
        else if (h == b) fill(h, RGB(0, 0, 255));
        else fill(h, RGB(0, 255, 0));
        return true;
    };
    test::MessageLog log;
    InvalidateRect(top, nullptr, TRUE);
    test::PumpUntilIdle();
    std::vector<HWND> painted;
    for (const auto& m : log.Entries())
        if (m.message == WM_PAINT) painted.push_back(m.hwnd);
    // Siblings paint from the bottom of the z-order up. The first created child is topmost, so it
    // paints last and its red survives in the overlap.
    EXPECT_EQ(painted, (std::vector<HWND>{top, b, a}));
    EXPECT_EQ(test::ClientPixel(top, 30, 30), 0xFF0000u);  // a over b
    EXPECT_EQ(test::ClientPixel(top, 60, 60), 0x0000FFu);
    EXPECT_EQ(test::ClientPixel(top, 90, 10), 0x00FF00u);
}

TEST_F(PaintingTest, BorderedEditsGetTheSunkenEdgeAndRepaintAfterIt) {
    Script s;
    test::WhenIdle([] {
        HWND dlg = test::FindTopLevel("Simple");
        HWND edit = GetDlgItem(dlg, kEdit1);
        // The edit ends up with the extended edge style in place of WS_BORDER, so its frame is two
        // pixels wide, not one.
        EXPECT_TRUE(GetWindowLongPtr(edit, GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
        EXPECT_FALSE(GetWindowLongPtr(edit, GWL_STYLE) & WS_BORDER);
        RECT wr, cr;
        GetWindowRect(edit, &wr);
        GetClientRect(edit, &cr);
        // Two pixels of edge on the left and two on the right make the 4; the next line checks the
        // same for the height.
        EXPECT_EQ(cr.right, wr.right - wr.left - 4);
        EXPECT_EQ(cr.bottom, wr.bottom - wr.top - 4);
        // Outer ring shadow then highlight, inner ring dark shadow then light.
        EXPECT_EQ(test::ClientPixel(edit, -2, -2), 0x808080u);
        EXPECT_EQ(test::ClientPixel(edit, -1, -1), 0x000000u);
        // The client ends before cr.right, so cr.right is the inner ring and cr.right + 1 the
        // outer one. At the top left, -1 is inner and -2 outer.
        EXPECT_EQ(test::ClientPixel(edit, cr.right + 1, cr.bottom + 1), 0xFFFFFFu);
        EXPECT_EQ(test::ClientPixel(edit, cr.right, cr.bottom), 0xDFDFDFu);
        // The parent repainting over the border brings the edit's paint after it.
        test::MessageLog log;
        // A single pixel in the edit's outer corner, outside its client area. The edit must still
        // paint once, although no part of its client was invalidated.
        RECT overBorder{wr.left, wr.top, wr.left + 1, wr.top + 1};
        // InvalidateRect wants the dialog's client coordinates while GetWindowRect gave screen
        // ones. A null source window means the screen, and the RECT is converted as its two corner
        // points.
        MapWindowPoints(nullptr, dlg, reinterpret_cast<POINT*>(&overBorder), 2);
        InvalidateRect(dlg, &overBorder, TRUE);
        test::PumpUntilIdle();
        EXPECT_EQ(log.Count(edit, WM_PAINT), 1);
        test::KeyPress(VK_ESCAPE);
    });
    RunModal(kSimple, s);
}

TEST_F(PaintingTest, DeviceContextsClipToTheClientUnlessTheClassAsksForTheParents) {
    WNDCLASS wc;
    wc.style = CS_PARENTDC;
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "QPARENTDC";
    RegisterClass(&wc);
    HWND top = MakeTopLevel("T", 10, 10, 100, 100);
    HWND own = MakeChild(top, "QTEST", 1, 10, 10, 30, 30, 0, WS_EX_CLIENTEDGE);
    HWND wide = MakeChild(top, "QPARENTDC", 2, 50, 10, 30, 30, 0, WS_EX_CLIENTEDGE);
    test::PumpUntilIdle();
    for (HWND h : {own, wide}) {
        HDC dc = GetDC(h);
        // A 30 pixel window with a 2 pixel edge has a 26 pixel client, so in client coordinates
        // the window runs from -2 to 26 + 2 = 28.
        RECT r{-2, -2, 28, 28};  // the whole window, border included
        FillSolidRect(dc, &r, RGB(255, 0, 0));
        ReleaseDC(h, dc);
    }
    EXPECT_EQ(test::ClientPixel(own, 0, 0), 0xFF0000u);
    EXPECT_EQ(test::ClientPixel(own, -1, -1), 0x000000u);  // the border stays
    // The same fill reaches this window's border, because a CS_PARENTDC context is not clipped to
    // the window's own client.
    EXPECT_EQ(test::ClientPixel(wide, -1, -1), 0xFF0000u);
    EXPECT_EQ(test::ClientPixel(wide, -2, -2), 0xFF0000u);
    EXPECT_EQ(test::ClientPixel(top, 5, 5), kWhite);
}

TEST_F(PaintingTest, DialogsEraseWithTheButtonFaceAndAPaintLeavesNoDrawingObjectBehind) {
    int before = GdiLiveObjectCount();
    Script s;
    test::WhenIdle([] {
        HWND dlg = test::FindTopLevel("Every Kind");
        EXPECT_EQ(test::ClientPixel(dlg, 2, 2), kFace);
        InvalidateRect(dlg, nullptr, TRUE);
        // Counted while the dialog is open and before the pump, so objects the dialog itself holds
        // appear on both sides and only a leak from painting would show.
        int during = GdiLiveObjectCount();
        test::PumpUntilIdle();
        EXPECT_EQ(GdiLiveObjectCount(), during);
        test::KeyPress(VK_ESCAPE);
    });
    RunModal(kEveryKind, s);
    EXPECT_EQ(GdiLiveObjectCount(), before);
}

}  // namespace

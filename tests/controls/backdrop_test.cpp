// The backdrop dialog: tiling, colour mode and its answers to colour requests.
#include "tests/controls/kit_fixture.h"

namespace kit {
namespace {

using BackdropTest = KitTest;

int CountOff(const test::Pixmap& px, auto&& expected) {
    int wrong = 0;
    for (int y = 0; y < px.height; ++y)
        for (int x = 0; x < px.width; ++x) wrong += px.At(x, y) != expected(x, y);
    return wrong;
}

TEST_F(BackdropTest, TilesTheWholeClientAreaFromTheOrigin) {
    CEmptyDialog& dlg = Open<CEmptyDialog>(true);
    const test::Pixmap px = test::ClientPixels(dlg.GetSafeHwnd());
    ASSERT_GT(px.width, kTileW);
    ASSERT_GT(px.height, kTileH);
    // Every pixel, so the cut-off last column and row are covered too.
    EXPECT_EQ(CountOff(px, Backdrop), 0);
}

// A child's surface whose origin is moved to (x0, y0) receives the pattern
// that lies under it on the dialog: seams line up.
TEST_F(BackdropTest, ShiftedSurfaceReceivesThePatternUnderIt) {
    CEmptyDialog& dlg = Open<CEmptyDialog>(true);
    const CRect client = Client(dlg);
    constexpr int kW = 30, kH = 20;
    const CPoint origins[] = {{0, 0}, {5, 3}, {kTileW, kTileH}, {27, 50},
                              {client.right - kW, client.bottom - kH}};
    for (const CPoint& org : origins) {
        SCOPED_TRACE(testing::Message() << "origin " << org.x << "," << org.y);
        MemoryCanvas canvas(kW, kH);
        canvas.Dc().OffsetWindowOrg(org.x, org.y);
        EXPECT_NE(dlg.SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(canvas.Hdc())), 0);
        int wrong = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) wrong += canvas.At(x, y) != Backdrop(org.x + x, org.y + y);
        EXPECT_EQ(wrong, 0);
    }
}

TEST_F(BackdropTest, ColourFillsWithoutTileAndOnlyDecidesTheBrushWithOne) {
    for (bool bTile : {false, true}) {
        SCOPED_TRACE(bTile ? "tile and colour" : "colour only");
        test::Reset();
        CEmptyDialog& dlg = Open<CEmptyDialog>(bTile);
        dlg.SetBackgroundColor(RGB(10, 200, 30));
        test::PumpUntilIdle();
        const test::Pixmap px = test::ClientPixels(dlg.GetSafeHwnd());
        if (bTile)
            EXPECT_EQ(CountOff(px, Backdrop), 0);
        else
            EXPECT_EQ(CountOff(px, [](int, int) { return 0x0AC81Eu; }), 0);

        // The general colour answer hands out the colour's brush.
        MemoryCanvas canvas(4, 4);
        const auto brush = dlg.SendMessage(WM_CTLCOLORDLG, reinterpret_cast<WPARAM>(canvas.Hdc()),
                                           reinterpret_cast<LPARAM>(dlg.GetSafeHwnd()));
        ASSERT_TRUE(dlg.m_pBackgroundBrush);
        EXPECT_EQ(reinterpret_cast<HGDIOBJ>(brush), dlg.m_pBackgroundBrush->GetSafeHandle());
        EXPECT_EQ(canvas.Dc().GetTextColor(), RGB(0, 0, 0));
        EXPECT_EQ(canvas.Dc().GetBkMode(), TRANSPARENT);
    }
}

TEST_F(BackdropTest, SecondColourReleasesTheFirstBrush) {
    CEmptyDialog& dlg = Open<CEmptyDialog>(true);
    dlg.SetBackgroundColor(RGB(1, 2, 3));
    const int held = GdiLiveObjectCount();
    dlg.SetBackgroundColor(RGB(4, 5, 6));
    EXPECT_EQ(GdiLiveObjectCount(), held);
}

TEST_F(BackdropTest, DestructionReleasesTileAndBrush) {
    int held = 0;
    {
        CEmptyDialog dlg(true);
        ASSERT_TRUE(dlg.Create(kEmptyDialog, nullptr));
        dlg.SetBackgroundColor(RGB(1, 2, 3));
        dlg.DestroyWindow();
        held = GdiLiveObjectCount();
    }
    EXPECT_EQ(GdiLiveObjectCount(), held - 2);
}

// Who answers which colour request. The surface starts with red text and
// opaque mode, so a handler that leaves them alone is visible.
struct ColourCase {
    const char* name;
    bool bCalc;       // the dialog whose table skips the backdrop's
    UINT message;
    int childId;
    enum { Hollow, Tint, Standard } brush;
    COLORREF text;    // text colour afterwards
    int bkMode;       // background mode afterwards
};

void PrintTo(const ColourCase& c, std::ostream* os) { *os << c.name; }

class BackdropColourTest : public KitTest, public testing::WithParamInterface<ColourCase> {};

TEST_P(BackdropColourTest, Answer) {
    const ColourCase& c = GetParam();
    CBackdropDialog* dlg = nullptr;
    HBRUSH tint = nullptr;
    if (c.bCalc) {
        CCalcDialog& calc = Open<CCalcDialog>();
        tint = static_cast<HBRUSH>(calc.m_editTinted.m_pTintBrush->GetSafeHandle());
        dlg = &calc;
    } else {
        dlg = &Open<CKitDialog>();
    }
    MemoryCanvas canvas(4, 4);
    canvas.Dc().SetTextColor(RGB(255, 0, 0));
    canvas.Dc().SetBkMode(OPAQUE);
    const HWND child = ::GetDlgItem(dlg->GetSafeHwnd(), c.childId);
    ASSERT_NE(child, nullptr);
    const auto brush = reinterpret_cast<HBRUSH>(dlg->SendMessage(
        c.message, reinterpret_cast<WPARAM>(canvas.Hdc()), reinterpret_cast<LPARAM>(child)));

    const HBRUSH hollow = static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
    switch (c.brush) {
    case ColourCase::Hollow: EXPECT_EQ(brush, hollow); break;
    case ColourCase::Tint: EXPECT_EQ(brush, tint); break;
    case ColourCase::Standard:
        EXPECT_NE(brush, nullptr);
        EXPECT_NE(brush, hollow);
        break;
    }
    EXPECT_EQ(canvas.Dc().GetTextColor(), c.text);
    EXPECT_EQ(canvas.Dc().GetBkMode(), c.bkMode);
}

// The label child would set black text if it were asked: red staying red
// shows that static requests never reach it.
INSTANTIATE_TEST_SUITE_P(
    Requests, BackdropColourTest,
    testing::Values(
        ColourCase{"StaticInKit", false, WM_CTLCOLORSTATIC, kLabelId, ColourCase::Hollow,
                   RGB(255, 0, 0), TRANSPARENT},
        ColourCase{"StaticInCalc", true, WM_CTLCOLORSTATIC, kLabelId, ColourCase::Hollow,
                   RGB(255, 0, 0), TRANSPARENT},
        ColourCase{"DisabledEditInCalc", true, WM_CTLCOLORSTATIC, kDisabledTintedEditId,
                   ColourCase::Hollow, RGB(255, 0, 0), TRANSPARENT},
        ColourCase{"ButtonInKit", false, WM_CTLCOLORBTN, kButtonId, ColourCase::Hollow,
                   RGB(0, 0, 0), TRANSPARENT},
        ColourCase{"TintedEditInCalc", true, WM_CTLCOLOREDIT, kTintedEditId, ColourCase::Tint,
                   RGB(255, 0, 0), OPAQUE},
        ColourCase{"PlainEditInCalc", true, WM_CTLCOLOREDIT, kPlainEditId, ColourCase::Standard,
                   RGB(0, 0, 0), OPAQUE}),
    [](const testing::TestParamInfo<ColourCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kit

// The flat edit box: frame rectangles and colours, hover and focus tracking,
// and the tint given through the colour answer.
#include <functional>

#include "tests/controls/kit_fixture.h"

namespace kit {
namespace {

class FlatEditTest : public KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        dlg = &Open<CCalcDialog>();
    }
    // Colour of the frame's outer ring, left of the client area.
    static std::uint32_t Frame(CWnd& edit) {
        return test::ClientPixel(edit.GetSafeHwnd(), -2, Client(edit).Height() / 2);
    }
    CCalcDialog* dlg = nullptr;
};

// The two rings along the outer rectangle (client grown by the edge and any
// scroll bar) are grey at rest; the pixel beyond each side and the client
// area are not part of the frame.
struct RingCase {
    const char* name;
    int id;
    int growLeft, growRight, growBottom;  // beyond the 2-pixel edge
};

void PrintTo(const RingCase& c, std::ostream* os) { *os << c.name; }

class FlatEditRingTest : public FlatEditTest, public testing::WithParamInterface<RingCase> {};

TEST_P(FlatEditRingTest, FrameAtTheOuterRectangle) {
    const RingCase& c = GetParam();
    CWnd* edit = dlg->GetDlgItem(c.id);
    ASSERT_NE(edit, nullptr);
    const HWND hwnd = edit->GetSafeHwnd();
    const CRect client = Client(*edit);
    const CRect outer(-2 - c.growLeft, -2, client.right + 2 + c.growRight,
                      client.bottom + 2 + c.growBottom);
    const int midX = (outer.left + outer.right) / 2, midY = (outer.top + outer.bottom) / 2;
    for (int ring = 0; ring < 2; ++ring) {
        SCOPED_TRACE(ring);
        const CRect r(outer.left + ring, outer.top + ring, outer.right - ring, outer.bottom - ring);
        const CPoint onRing[] = {{r.left, r.top},         {r.right - 1, r.top},   {r.left, r.bottom - 1},
                                 {r.right - 1, r.bottom - 1}, {midX, r.top},      {midX, r.bottom - 1},
                                 {r.left, midY},          {r.right - 1, midY}};
        for (const CPoint& p : onRing)
            EXPECT_EQ(test::ClientPixel(hwnd, p.x, p.y), kFrameGrey) << p.x << "," << p.y;
    }
    const CPoint beyond[] = {{outer.left - 1, midY}, {outer.right, midY}, {midX, outer.top - 1},
                             {midX, outer.bottom}};
    for (const CPoint& p : beyond)
        EXPECT_NE(test::ClientPixel(hwnd, p.x, p.y), kFrameGrey) << p.x << "," << p.y;
    EXPECT_NE(test::ClientPixel(hwnd, client.right / 2, client.bottom / 2), kFrameGrey);
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, FlatEditRingTest,
    testing::Values(RingCase{"Plain", kPlainEditId, 0, 0, 0},
                    RingCase{"RightScrollBar", kVScrollEditId, 0, 16, 0},
                    RingCase{"LeftScrollBar", kLeftVScrollEditId, 16, 0, 0},
                    RingCase{"HorizontalScrollBar", kHScrollEditId, 0, 0, 16}),
    [](const testing::TestParamInfo<RingCase>& info) { return std::string(info.param.name); });

// Hover and focus, one step after the other, as the frame's state table.
TEST_F(FlatEditTest, HoverAndFocusTransitions) {
    ProbeEdit& box = dlg->m_editPlain;
    ProbeEdit& other = dlg->m_editTinted;
    const HWND hwnd = box.GetSafeHwnd();
    const CRect client = Client(box);
    const int y = client.Height() / 2;
    struct Step {
        const char* name;
        std::function<void()> input;
        std::uint32_t frame;
        bool captured;
    } steps[] = {
        {"at rest", [] {}, kFrameGrey, false},
        {"enter", [&] { test::MouseMove(hwnd, 5, y); }, kBlack, true},
        {"move inside", [&] { test::MouseMove(hwnd, 8, y); }, kBlack, true},
        {"leave", [&] { test::MouseMove(hwnd, -10, y); }, kFrameGrey, false},
        {"enter again", [&] { test::MouseMove(hwnd, 5, y); }, kBlack, true},
        // A modal window takes the capture; the move outside never comes.
        {"message box opened from the keyboard",
         [&] {
             test::WhenIdle([] { test::KeyPress(VK_RETURN); });
             ::MessageBox(dlg->GetSafeHwnd(), "text", "box", MB_OK);
         },
         kFrameGrey, false},
        {"enter after it", [&] { test::MouseMove(hwnd, 6, y); }, kBlack, true},
        {"click gives focus", [&] { test::Click(hwnd, 5, y); }, kBlack, false},
        {"focused, pointer leaves", [&] { test::MouseMove(hwnd, -10, y); }, kBlack, false},
        {"focus moves on", [&] { other.SetFocus(); test::PumpUntilIdle(); }, kFrameGrey, false},
        {"focus comes back", [&] { box.SetFocus(); test::PumpUntilIdle(); }, kBlack, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.input();
        EXPECT_EQ(Frame(box), s.frame);
        EXPECT_EQ(::GetCapture() == hwnd, s.captured);
    }
    EXPECT_EQ(Frame(other), kFrameGrey);
}

TEST_F(FlatEditTest, DisabledBoxIgnoresThePointer) {
    const HWND hwnd = dlg->m_editDisabled.GetSafeHwnd();
    test::MouseMove(hwnd, 5, 5);
    EXPECT_EQ(Frame(dlg->m_editDisabled), kFrameGrey);
    EXPECT_NE(::GetCapture(), hwnd);
}

// An enabled tinted box shows its tint; a plain one the window colour; a
// disabled tinted one the backdrop, since the dialog answers static requests.
TEST_F(FlatEditTest, BackgroundByColourAnswer) {
    struct Case {
        ProbeEdit* box;
        const char* name;
        bool backdrop;
        std::uint32_t fill;  // when not the backdrop
    };
    const Case cases[] = {{&dlg->m_editTinted, "tinted", false, kTintPixel},
                          {&dlg->m_editPlain, "plain", false, kWhite},
                          {&dlg->m_editDisabled, "disabled tinted", true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CRect client = Client(*c.box);
        const CPoint pos = PositionInParent(*c.box);
        const int x = client.right - 3, y = client.bottom / 2;
        EXPECT_EQ(test::ClientPixel(c.box->GetSafeHwnd(), x, y),
                  c.backdrop ? Backdrop(pos.x + x, pos.y + y) : c.fill);
    }
}

TEST_F(FlatEditTest, NewTintReplacesTheOldBrush) {
    ProbeEdit& box = dlg->m_editTinted;
    const int held = GdiLiveObjectCount();
    box.SetBackgroundColor(RGB(0, 0, 255));
    EXPECT_EQ(GdiLiveObjectCount(), held);
    test::PumpUntilIdle();
    const CRect client = Client(box);
    EXPECT_EQ(test::ClientPixel(box.GetSafeHwnd(), client.right - 3, client.bottom / 2), 0x0000FFu);
}

TEST_F(FlatEditTest, PaintsLeaveNothingBehind) {
    for (CWnd* box : {static_cast<CWnd*>(&dlg->m_editTinted), static_cast<CWnd*>(&dlg->m_editPlain),
                      static_cast<CWnd*>(&dlg->m_editDisabled)})
        Repaint(*box);
    const int before = GdiLiveObjectCount();
    test::MouseMove(dlg->m_editPlain.GetSafeHwnd(), 5, 5);
    test::MouseMove(dlg->m_editPlain.GetSafeHwnd(), -10, 5);
    EXPECT_EQ(GdiLiveObjectCount(), before);
}

}  // namespace
}  // namespace kit

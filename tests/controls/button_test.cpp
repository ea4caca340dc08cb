// The bitmap push button: its look in the program's configuration (shape 2,
// transparent face), its tracking state machine and its click commands.
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "tests/controls/kit_fixture.h"

namespace kit {
namespace {

class ButtonTest : public KitTest {
public:
    void SetUp() override {
        KitTest::SetUp();
        dlg = &Open<CKitDialog>();
        btn = &dlg->m_btn;
        hwnd = btn->GetSafeHwnd();
        const CRect rc = Client(*btn);
        w = rc.Width();
        h = rc.Height();
        pos = PositionInParent(*btn);
        ASSERT_GT(pos.x, 10);  // room to move out to the left onto the dialog
    }

    void MoveIn(unsigned mods = 0) { test::MouseMove(hwnd, h / 2 + (toggle ^= 1), h / 2, mods); }
    void MoveOut(unsigned mods = 0) { test::MouseMove(hwnd, -8, h / 2, mods); }
    test::Pixmap Look() const { return test::ClientPixels(hwnd); }
    // The button's background pixel at a point of its client area.
    std::uint32_t Texture(int x, int y) const { return Backdrop(pos.x + x, pos.y + y); }

    CKitDialog* dlg = nullptr;
    ProbeButton* btn = nullptr;
    HWND hwnd = nullptr;
    int w = 0, h = 0;
    CPoint pos;
    int toggle = 0;
};

// Shape 2, transparent face, at rest: a black rounded outline, the dialog's
// texture everywhere else (seams lined up with the dialog's) and the caption
// centred. Hot: every pixel inside the outline inverted, the outline black.
TEST_F(ButtonTest, RestAndHotLookOfTheProgramsConfiguration) {
    const test::Pixmap rest = Look();
    ASSERT_EQ(rest.width, w);
    const CPoint outline[] = {{w / 2, 0}, {w / 2, h - 1}, {0, h / 2}, {w - 1, h / 2}};
    for (const CPoint& p : outline) EXPECT_EQ(rest.At(p.x, p.y), kBlack) << p.x << "," << p.y;
    const CPoint corners[] = {{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}};
    for (const CPoint& p : corners) EXPECT_EQ(rest.At(p.x, p.y), Texture(p.x, p.y));

    // Texture from one pixel inside the outline; caption pixels are the only
    // others, black, and centred.
    int left = w, right = 0, top = h, bottom = 0, textureOff = 0;
    for (int y = 2; y < h - 2; ++y)
        for (int x = h / 2; x < w - h / 2; ++x) {
            if (rest.At(x, y) == Texture(x, y)) continue;
            textureOff += rest.At(x, y) != kBlack;
            left = std::min(left, x);
            right = std::max(right, x + 1);
            top = std::min(top, y);
            bottom = std::max(bottom, y + 1);
        }
    for (int x = h / 2; x < w - h / 2; ++x) {
        EXPECT_EQ(rest.At(x, 1), Texture(x, 1)) << x;
        EXPECT_EQ(rest.At(x, h - 2), Texture(x, h - 2)) << x;
    }
    EXPECT_EQ(textureOff, 0);
    ASSERT_LT(left, right) << "no caption drawn";
    EXPECT_NEAR(left + right, w, 3);
    EXPECT_NEAR(top + bottom, h, 3);

    MoveIn();
    ASSERT_TRUE(btn->m_bHot);
    const test::Pixmap hot = Look();
    int neither = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            neither += hot.At(x, y) != rest.At(x, y) && hot.At(x, y) != Inverse(rest.At(x, y));
    EXPECT_EQ(neither, 0);
    // Fences across the middle: the ends stay, everything between inverts.
    for (int x = 0; x < w; ++x) {
        const bool inside = x > 0 && x < w - 1;
        EXPECT_EQ(hot.At(x, h / 2), inside ? Inverse(rest.At(x, h / 2)) : kBlack) << x;
    }
    for (int y = 0; y < h; ++y) {
        const bool inside = y > 0 && y < h - 1;
        EXPECT_EQ(hot.At(w / 2, y), inside ? Inverse(rest.At(w / 2, y)) : kBlack) << y;
    }
    for (const CPoint& p : corners) EXPECT_EQ(hot.At(p.x, p.y), rest.At(p.x, p.y));
    EXPECT_EQ(btn->leakedObjects, 0);
}

TEST_F(ButtonTest, DisabledCaptionIsEngraved) {
    btn->EnableWindow(FALSE);
    Repaint(*btn);
    const test::Pixmap px = Look();
    int shadows = 0, highlights = 0, black = 0, unpaired = 0;
    for (int y = 2; y < h - 2; ++y)
        for (int x = h / 2; x < w - h / 2; ++x) {
            const std::uint32_t c = px.At(x, y);
            black += c == kBlack;
            highlights += c == kHighlight;
            if (c != kShadow) continue;
            ++shadows;
            // The highlight copy lies one pixel down and right, unless more
            // shadow text covers it.
            const std::uint32_t below = px.At(x + 1, y + 1);
            unpaired += below != kHighlight && below != kShadow;
        }
    EXPECT_GT(shadows, 0);
    EXPECT_GT(highlights, 0);
    EXPECT_EQ(unpaired, 0);
    EXPECT_EQ(black, 0);
    EXPECT_EQ(btn->leakedObjects, 0);
}

// The tracking state machine, one row per transition: the inputs that lead to
// the starting state, then the event, then the state, the capture, whether
// it repainted and whether the inside shows inverted.
struct Track {
    bool hot, pressed, down, captured;
};
struct TransitionCase {
    const char* name;
    std::function<void(ButtonTest&)> from;
    std::function<void(ButtonTest&)> event;
    Track to;
    bool repaint;
    int clicks = 0;
};

void PrintTo(const TransitionCase& c, std::ostream* os) { *os << c.name; }

class ButtonTransitionTest : public ButtonTest, public testing::WithParamInterface<TransitionCase> {
public:
    // Starting states, reached by real input.
    static void Rest(ButtonTest&) {}
    static void Hover(ButtonTest& t) { t.MoveIn(); }
    static void LeftWithKey(ButtonTest& t) { t.MoveIn(); t.MoveOut(test::kShift); }
    static void Pressed(ButtonTest& t) { t.MoveIn(); test::MouseDown(t.hwnd, 5, t.h / 2); }
    static void DraggedOut(ButtonTest& t) { Pressed(t); t.MoveOut(); }
    static void DoubleClickPress(ButtonTest& t) {
        t.MoveIn();
        test::MouseDown(t.hwnd, t.h / 2, t.h / 2);
        test::MouseUp(t.hwnd, t.h / 2, t.h / 2);
        test::SetInputGap(10);
        test::MouseDown(t.hwnd, t.h / 2, t.h / 2);
    }
    static void HoverThenDoubleClick(ButtonTest& t) {
        t.MoveIn();
        test::MouseDown(t.hwnd, t.h / 2, t.h / 2);
        test::MouseUp(t.hwnd, t.h / 2, t.h / 2);
        t.MoveIn();  // hover again: the capture is taken
        test::SetInputGap(10);
        test::MouseDown(t.hwnd, t.h / 2, t.h / 2);
    }
    // A message box opened and answered from the keyboard: opening it takes
    // the pointer capture away, and the pointer never moved.
    static void ModalByKeyboard(ButtonTest& t) {
        test::WhenIdle([] { test::KeyPress(VK_RETURN); });
        ::MessageBox(t.dlg->GetSafeHwnd(), "text", "box", MB_OK);
    }
    static void HoverThenModal(ButtonTest& t) { Hover(t); ModalByKeyboard(t); }
    static void CaptureTakenByTheDialog(ButtonTest& t) { ::SetCapture(t.dlg->GetSafeHwnd()); }
};

TEST_P(ButtonTransitionTest, Row) {
    const TransitionCase& c = GetParam();
    const test::Pixmap rest = Look();
    c.from(*this);
    btn->draws = 0;
    dlg->clicks = 0;
    c.event(*this);

    EXPECT_EQ(!!btn->m_bHot, c.to.hot);
    EXPECT_EQ(!!btn->m_bPressed, c.to.pressed);
    EXPECT_EQ(!!btn->m_bLButtonDown, c.to.down);
    EXPECT_EQ(!!btn->m_bCaptured, c.to.captured);
    // The capture the button holds is real; while a press it did not capture
    // for is in progress, the platform's own button may hold one.
    if (c.to.captured || !c.to.down) {
        EXPECT_EQ(::GetCapture() == hwnd, c.to.captured);
    }
    if (c.repaint) {
        EXPECT_GE(btn->draws, 1);
    } else {
        EXPECT_EQ(btn->draws, 0);
    }
    EXPECT_EQ(dlg->clicks, c.clicks);
    // The look follows m_bHot for the flat shapes.
    const std::uint32_t face = Look().At(h / 2, h / 2);
    EXPECT_EQ(face, c.to.hot ? Inverse(rest.At(h / 2, h / 2)) : rest.At(h / 2, h / 2));
    EXPECT_EQ(btn->leakedObjects, 0);
}

using T = ButtonTransitionTest;
constexpr Track kRest{false, false, false, false}, kHover{true, false, false, true},
    kLeftWithKey{false, false, false, true}, kPressed{true, true, true, true},
    kDraggedOut{true, false, true, true}, kDoubleClickPress{true, true, true, false};

INSTANTIATE_TEST_SUITE_P(
    Table, ButtonTransitionTest,
    testing::Values(
        TransitionCase{"RestMoveInside", T::Rest, [](ButtonTest& t) { t.MoveIn(); }, kHover, true},
        TransitionCase{"HoverMoveInside", T::Hover, [](ButtonTest& t) { t.MoveIn(); }, kHover, false},
        TransitionCase{"HoverLeave", T::Hover, [](ButtonTest& t) { t.MoveOut(); }, kRest, true},
        TransitionCase{"HoverLeaveWithShift", T::Hover,
                       [](ButtonTest& t) { t.MoveOut(test::kShift); }, kLeftWithKey, true},
        TransitionCase{"HoverLeaveWithCtrl", T::Hover,
                       [](ButtonTest& t) { t.MoveOut(test::kCtrl); }, kLeftWithKey, true},
        TransitionCase{"LeftWithKeyMoveOutsideFree", T::LeftWithKey,
                       [](ButtonTest& t) { t.MoveOut(); }, kRest, true},
        TransitionCase{"LeftWithKeyMoveInside", T::LeftWithKey, [](ButtonTest& t) { t.MoveIn(); },
                       kHover, true},
        TransitionCase{"RestPress", T::Rest,
                       [](ButtonTest& t) { test::MouseDown(t.hwnd, 5, t.h / 2); }, kPressed, true},
        TransitionCase{"HoverPress", T::Hover,
                       [](ButtonTest& t) { test::MouseDown(t.hwnd, 5, t.h / 2); }, kPressed, true},
        // The capture held after leaving with Shift takes a press anywhere.
        TransitionCase{"LeftWithKeyPressOnTheDialog", T::LeftWithKey,
                       [](ButtonTest& t) { test::MouseDown(t.hwnd, -8, t.h / 2); }, kPressed, true},
        TransitionCase{"PressedMoveInside", T::Pressed, [](ButtonTest& t) { t.MoveIn(); }, kPressed,
                       false},
        TransitionCase{"PressedDragOut", T::Pressed, [](ButtonTest& t) { t.MoveOut(); }, kDraggedOut,
                       true},
        TransitionCase{"DraggedOutDragBack", T::DraggedOut, [](ButtonTest& t) { t.MoveIn(); },
                       kPressed, true},
        TransitionCase{"PressedReleaseInside", T::Pressed,
                       [](ButtonTest& t) { test::MouseUp(t.hwnd, 5, t.h / 2); }, kRest, true, 1},
        TransitionCase{"DraggedOutReleaseOutside", T::DraggedOut,
                       [](ButtonTest& t) { test::MouseUp(t.hwnd, -8, t.h / 2); }, kRest, true, 0},
        TransitionCase{"LeftWithKeyPressAndReleaseOnTheDialog", T::LeftWithKey,
                       [](ButtonTest& t) {
                           test::MouseDown(t.hwnd, -8, t.h / 2);
                           test::MouseUp(t.hwnd, -8, t.h / 2);
                       },
                       kRest, true, 0},
        TransitionCase{"RestDoubleClick", T::Rest, T::DoubleClickPress, kDoubleClickPress, true, 1},
        TransitionCase{"HoverDoubleClick", T::Rest, T::HoverThenDoubleClick, kPressed, true, 1},
        TransitionCase{"DoubleClickPressMoveInside", T::DoubleClickPress,
                       [](ButtonTest& t) { t.MoveIn(); }, kPressed, true},
        TransitionCase{"DoubleClickPressRelease", T::DoubleClickPress,
                       [](ButtonTest& t) { test::MouseUp(t.hwnd, t.h / 2, t.h / 2); }, kRest, true,
                       0},
        // Losing the capture to someone else returns to rest at once, and the
        // next move inside is an ordinary entry again.
        TransitionCase{"HoverLosesTheCaptureToAModal", T::Hover, T::ModalByKeyboard, kRest, true},
        TransitionCase{"PressedLosesTheCapture", T::Pressed, T::CaptureTakenByTheDialog, kRest, true},
        TransitionCase{"DoubleClickPressLosesTheCapture", T::DoubleClickPress,
                       T::CaptureTakenByTheDialog, kRest, true},
        TransitionCase{"LeftWithKeyLosesTheCapture", T::LeftWithKey, T::CaptureTakenByTheDialog, kRest,
                       false},
        TransitionCase{"AfterALostCaptureMoveInside", T::HoverThenModal,
                       [](ButtonTest& t) { t.MoveIn(); }, kHover, true}),
    [](const testing::TestParamInfo<TransitionCase>& info) { return std::string(info.param.name); });

// The other shapes and the opaque face, by fence pixels in the rest, hot and
// pressed states: where the frame lies, what the face covers, which shapes
// invert and which show the rim.
constexpr std::uint32_t kTexture = 0xFF000000;  // the dialog's texture under the pixel
constexpr std::uint32_t kFace = 0xC0C0C0, kLight = 0xDFDFDF;
enum class Px { TopLeft, TopRight, BottomLeft, BottomRight, Top, Row1, Bottom2, Left, Face };
enum class State { Rest, Hot, Pressed };
struct ShapeCase {
    const char* name;
    int shape;
    bool transparent, outlineAtRest;
    State state;
    std::vector<std::pair<Px, std::uint32_t>> expected;
};
void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }

class ButtonShapeTest : public ButtonTest, public testing::WithParamInterface<ShapeCase> {};

TEST_P(ButtonShapeTest, FencePixels) {
    const ShapeCase& c = GetParam();
    btn->m_nShape = c.shape;
    btn->m_bTransparent = c.transparent;
    btn->m_bOutlineAtRest = c.outlineAtRest;
    Repaint(*btn);
    if (c.state != State::Rest) MoveIn();
    if (c.state == State::Pressed) test::MouseDown(hwnd, w / 2, h - 1);
    const test::Pixmap px = Look();
    for (const auto& [where, colour] : c.expected) {
        CPoint p;
        switch (where) {
        case Px::TopLeft: p = {0, 0}; break;
        case Px::TopRight: p = {w - 1, 0}; break;
        case Px::BottomLeft: p = {0, h - 1}; break;
        case Px::BottomRight: p = {w - 1, h - 1}; break;
        case Px::Top: p = {w / 2, 0}; break;
        case Px::Row1: p = {w / 2, 1}; break;
        case Px::Bottom2: p = {w / 2, h - 2}; break;
        case Px::Left: p = {0, h / 2}; break;
        case Px::Face: p = {h / 2, h / 2}; break;
        }
        const std::uint32_t want = colour == kTexture ? Texture(p.x, p.y) : colour;
        EXPECT_EQ(px.At(p.x, p.y), want) << "at " << p.x << "," << p.y;
    }
    EXPECT_EQ(btn->leakedObjects, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, ButtonShapeTest,
    testing::Values(
        ShapeCase{"SunkenRectangle", 0, false, true, State::Rest,
                  {{Px::TopLeft, kShadow}, {Px::Top, kShadow}, {Px::Left, kShadow},
                   {Px::TopRight, kHighlight}, {Px::BottomLeft, kHighlight},
                   {Px::BottomRight, kHighlight}, {Px::Face, kFace}}},
        ShapeCase{"SunkenRectangleHot", 0, false, true, State::Hot,
                  {{Px::TopLeft, kShadow}, {Px::BottomRight, kHighlight}, {Px::Face, Inverse(kFace)}}},
        ShapeCase{"BlackRectangle", 1, true, true, State::Rest,
                  {{Px::TopLeft, kBlack}, {Px::BottomRight, kBlack}, {Px::Row1, kTexture},
                   {Px::Face, kTexture}}},
        ShapeCase{"OpaqueRoundedOutline", 2, false, true, State::Rest,
                  {{Px::Top, kBlack}, {Px::TopLeft, kTexture}, {Px::Bottom2, kShadow},
                   {Px::Face, kFace}}},
        ShapeCase{"OutlineAtRest", 3, true, true, State::Rest,
                  {{Px::Top, kBlack}, {Px::Row1, kTexture}, {Px::Face, kTexture}}},
        ShapeCase{"NothingAtRest", 3, true, false, State::Rest,
                  {{Px::Top, kTexture}, {Px::Left, kTexture}, {Px::Face, kTexture}}},
        ShapeCase{"RaisedRimWhenHot", 3, true, false, State::Hot,
                  {{Px::Top, kHighlight}, {Px::Row1, kLight}, {Px::Bottom2, kShadow},
                   {Px::Face, kTexture}}},
        ShapeCase{"RaisedRim", 4, true, true, State::Rest,
                  {{Px::Top, kHighlight}, {Px::Row1, kLight}, {Px::Bottom2, kShadow},
                   {Px::TopLeft, kTexture}, {Px::Face, kTexture}}},
        ShapeCase{"SunkenRimWhenPressed", 4, true, true, State::Pressed,
                  {{Px::Top, kShadow}, {Px::Row1, kLight}, {Px::Bottom2, kHighlight},
                   {Px::Face, kTexture}}},
        ShapeCase{"UnknownShapeHasNoFrameAndNoInversion", 7, false, true, State::Hot,
                  {{Px::Top, kTexture}, {Px::TopLeft, kTexture}, {Px::Row1, kFace},
                   {Px::Face, kFace}}}),
    [](const testing::TestParamInfo<ShapeCase>& info) { return std::string(info.param.name); });

// One click command per click and per double click; the double click adds
// one double-click notification. The click arrives with the rest look on
// the screen although the pointer is still over the button.
TEST_F(ButtonTest, ClickCommands) {
    MoveOut();
    const test::Pixmap rest = Look();

    test::Click(hwnd, w / 2, h / 2);
    EXPECT_EQ(dlg->clicks, 1);
    EXPECT_EQ(dlg->doubleClicks, 0);
    EXPECT_EQ(dlg->buttonAtClick.pixels, rest.pixels);
    EXPECT_EQ(Look().pixels, rest.pixels);

    MoveOut();
    dlg->clicks = 0;
    test::DoubleClick(hwnd, w / 2, h / 2);
    EXPECT_EQ(dlg->clicks, 1);
    EXPECT_EQ(dlg->doubleClicks, 1);
    EXPECT_EQ(btn->leakedObjects, 0);
}

}  // namespace
}  // namespace kit

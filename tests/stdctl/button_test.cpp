// BUTTON: colour and owner-draw requests, press tracking with the capture,
// clicks and double clicks, check boxes and radio groups, looks.
#include <algorithm>
#include <vector>

#include "tests/stdctl/control_fixture.h"

namespace stdctl_test {
namespace {

using ButtonTest = ControlTest;

// BM_GETSTATE packs the check state, the pushed bit and the focus bit into one value, so the mask
// is needed: a checked or focused button that is not pressed would otherwise read as pushed.
bool Pushed(HWND b) { return (SendMessage(b, BM_GETSTATE, 0, 0) & BST_PUSHED) != 0; }
LRESULT Checked(HWND b) { return SendMessage(b, BM_GETCHECK, 0, 0); }
// InvalidateRect merely marks the area as due for painting, with its background to be erased.
// UpdateWindow then has the paint done at once, so pixels read right after this call are fresh.
void RepaintNow(HWND h) {
    InvalidateRect(h, nullptr, TRUE);
    UpdateWindow(h);
}

// Each row is checked straight after Make with no pumping in between, so the test relies on the
// button having asked for its colours by the time Make returns.
TEST_F(ButtonTest, ColourRequestKindPerButtonType) {
    struct Case {
        DWORD style;
        UINT request;
    } cases[] = {
        {BS_PUSHBUTTON, WM_CTLCOLORBTN},   {BS_DEFPUSHBUTTON, WM_CTLCOLORBTN},
        {BS_OWNERDRAW, WM_CTLCOLORBTN},    {BS_AUTOCHECKBOX, WM_CTLCOLORSTATIC},
        {BS_CHECKBOX, WM_CTLCOLORSTATIC},  {BS_AUTORADIOBUTTON, WM_CTLCOLORSTATIC},
        {BS_RADIOBUTTON, WM_CTLCOLORSTATIC}, {BS_GROUPBOX, WM_CTLCOLORSTATIC},
    };
    for (const auto& c : cases) {
        // Without this clear, a request left by the previous row could satisfy the back() checks
        // of a button that asked for nothing.
        record_.colourRequests.clear();
        HWND b = Make("BUTTON", "Go", c.style, 10, 10, 80, 24, 200);
        ASSERT_FALSE(record_.colourRequests.empty()) << c.style;
        EXPECT_EQ(record_.colourRequests.back().message, c.request) << c.style;
        EXPECT_EQ(record_.colourRequests.back().from, b) << c.style;
        DestroyWindow(b);
        // The rows reuse one position and one id, so work still queued from the destroyed button
        // is run off before the next is made.
        test::PumpUntilIdle();
    }
}

TEST_F(ButtonTest, OwnerDrawRequestCarriesTheItemAndTheAnswersColours) {
    record_.answer = Answer::Brush;
    HWND b = Make("BUTTON", "Go", BS_OWNERDRAW, 10, 10, 80, 24, 201);
    ASSERT_FALSE(record_.drawItems.empty());
    {
        // Keep d inside this block. The press below adds entries to drawItems, and a reference
        // held across that growth may no longer be valid.
        const DRAWITEMSTRUCT& d = record_.drawItems.back();
        EXPECT_EQ(d.CtlType, ODT_BUTTON);
        EXPECT_EQ(d.CtlID, 201u);
        EXPECT_EQ(d.itemAction, ODA_DRAWENTIRE);
        EXPECT_EQ(d.itemState, 0u);
        EXPECT_EQ(d.hwndItem, b);
        EXPECT_EQ(d.rcItem.left, 0);
        EXPECT_EQ(d.rcItem.top, 0);
        EXPECT_EQ(d.rcItem.right, 80);
        EXPECT_EQ(d.rcItem.bottom, 24);
        // The paint DC carries what the parent set in its colour answer.
        EXPECT_EQ(record_.drawItemTextColors.back(), kAnswerText);
        EXPECT_EQ(At(b, 40, 12), Px(kOwnerFace));
    }
    // Every owner-draw request follows a colour request of the button kind.
    test::MessageLog log;
    test::MouseDown(b, 40, 12);
    // Here -1 stands for "not seen". The loop leaves the position of the last message of each
    // kind, so the assertion after it demands a draw request from this press, and the comparison
    // then orders the last of each.
    int lastColour = -1, lastDraw = -1;
    const auto& entries = log.Entries();
    for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
        // The log can hold messages for other windows too, such as the mouse press on the button;
        // the two requests looked for go to the parent.
        if (entries[i].hwnd != parent_) continue;
        if (entries[i].message == WM_CTLCOLORBTN) lastColour = i;
        if (entries[i].message == WM_DRAWITEM) lastDraw = i;
    }
    ASSERT_GE(lastDraw, 0);
    EXPECT_LT(lastColour, lastDraw);
    // Equality, not a bit test: the press must give selected and focus with no other state. The
    // release below drops selected and keeps the focus.
    EXPECT_EQ(record_.drawItems.back().itemState, ODS_SELECTED | ODS_FOCUS);
    EXPECT_EQ(At(b, 40, 12), Px(kOwnerFacePushed));
    test::MouseUp(b, 40, 12);
    EXPECT_EQ(record_.drawItems.back().itemState, static_cast<UINT>(ODS_FOCUS));
    EnableWindow(b, FALSE);
    test::PumpUntilIdle();
    // A single bit is tested here, since what else the state holds after disabling, such as the
    // focus, is left open.
    EXPECT_TRUE(record_.drawItems.back().itemState & ODS_DISABLED);
}

// The press as a transition table: each row is one input and what the
// button shows and holds afterwards.
TEST_F(ButtonTest, PressTrackingWithCaptureAndOneClickOnRelease) {
    // Push, owner-draw and automatic check box buttons run the same script, so a change to the
    // press tracking of one type has to keep to the same table as the others.
    for (DWORD style : {BS_PUSHBUTTON, BS_OWNERDRAW, BS_AUTOCHECKBOX}) {
        HWND b = Make("BUTTON", "Go", style, 50, 50, 80, 24, 202);
        enum Input { Down, MoveOut, MoveIn, UpIn, UpOut };
        struct Row {
            Input input;
            bool pushed, captured;
            // A running total since the clear below, not the clicks of this row. The first
            // release, inside, takes it from 0 to 1; the second press ends outside and leaves it
            // at 1.
            std::size_t clicks;
        } script[] = {
            {Down, true, true, 0},   {MoveOut, false, true, 0}, {MoveIn, true, true, 0},
            {UpIn, false, false, 1}, {Down, true, true, 1},     {MoveOut, false, true, 1},
            {UpOut, false, false, 1},
        };
        record_.commands.clear();
        for (const Row& row : script) {
            switch (row.input) {
                case Down: test::MouseDown(b, 40, 12); break;
                // The button is 80 wide, so x = 120 is outside it. The capture stays, which is how
                // the button can still learn of the pointer coming back or of a release out there.
                case MoveOut: test::MouseMove(b, 120, 12, 0); break;
                case MoveIn: test::MouseMove(b, 41, 12); break;
                case UpIn: test::MouseUp(b, 41, 12); break;
                case UpOut: test::MouseUp(b, 120, 12); break;
            }
            // The number printed after "row" is the Input value, from 0 for Down to 4 for UpOut,
            // not the position in the script; Down and MoveOut each occur twice.
            EXPECT_EQ(Pushed(b), row.pushed) << "style " << style << " row " << row.input;
            EXPECT_EQ(GetCapture() == b, row.captured) << "style " << style << " row " << row.input;
            EXPECT_EQ(record_.CommandCodes(202).size(), row.clicks) << "style " << style;
        }
        // This counts commands from any control and of any code, so it also rules out extra
        // notifications that the count by id 202 would miss.
        ASSERT_EQ(record_.commands.size(), 1u);
        EXPECT_EQ(record_.commands[0].code, BN_CLICKED);
        EXPECT_EQ(record_.commands[0].from, b);
        // The capture is gone before the click is reported.
        EXPECT_EQ(record_.commands[0].captureAtCommand, nullptr);
        // A click gives the button the focus.
        EXPECT_EQ(GetFocus(), b);
        DestroyWindow(b);
        test::PumpUntilIdle();
    }
}

TEST_F(ButtonTest, DoubleClickReportsOnceForPushButtonsAndTwiceForCheckBoxes) {
    struct Case {
        DWORD style;
        std::vector<UINT> codes;
        // The automatic check box goes from unchecked to checked and back, one toggle per click.
        // The automatic radio button ends checked, because a second click sets it again instead of
        // clearing it. Push types have no check and answer 0.
        LRESULT checkAfter;
    } cases[] = {
        {BS_PUSHBUTTON, {BN_CLICKED, BN_DOUBLECLICKED}, 0},
        {BS_DEFPUSHBUTTON, {BN_CLICKED, BN_DOUBLECLICKED}, 0},
        {BS_OWNERDRAW, {BN_CLICKED, BN_DOUBLECLICKED}, 0},
        {BS_AUTOCHECKBOX, {BN_CLICKED, BN_CLICKED}, BST_UNCHECKED},  // toggled twice
        {BS_AUTORADIOBUTTON, {BN_CLICKED, BN_CLICKED}, BST_CHECKED},
    };
    for (const auto& c : cases) {
        record_.commands.clear();
        // WS_GROUP makes the radio button start a group of its own, so its row depends on no other
        // control.
        HWND b = Make("BUTTON", "Go", c.style | WS_GROUP, 10, 10, 80, 24, 203);
        test::DoubleClick(b, 30, 12);
        EXPECT_EQ(record_.CommandCodes(203), c.codes) << "style " << c.style;
        EXPECT_EQ(Checked(b), c.checkAfter) << "style " << c.style;
        // The second press has to end as fully as the first. A pushed state or capture left behind
        // would spoil the single click that follows.
        EXPECT_FALSE(Pushed(b));
        EXPECT_EQ(GetCapture(), nullptr);
        // A later single click is one click again.
        record_.commands.clear();
        test::ClickControl(b);
        EXPECT_EQ(record_.CommandCodes(203), std::vector<UINT>{BN_CLICKED}) << "style " << c.style;
        DestroyWindow(b);
        test::PumpUntilIdle();
    }
}

TEST_F(ButtonTest, CheckBoxesToggleOnlyWhenAutomatic) {
    HWND autoBox = Make("BUTTON", "Auto", BS_AUTOCHECKBOX | WS_TABSTOP, 10, 10, 80, 20, 210);
    HWND plainBox = Make("BUTTON", "Plain", BS_CHECKBOX | WS_TABSTOP, 10, 40, 80, 20, 211);
    HWND threeState = Make("BUTTON", "Three", BS_AUTO3STATE, 10, 70, 80, 20, 212);
    test::ClickControl(autoBox);
    test::ClickControl(plainBox);
    EXPECT_EQ(Checked(autoBox), BST_CHECKED);
    EXPECT_EQ(Checked(plainBox), BST_UNCHECKED);
    EXPECT_EQ(record_.CommandCodes(211), std::vector<UINT>{BN_CLICKED});  // the owner decides

    // Space on the focused box clicks it, BM_CLICK too; BM_SETCHECK is silent.
    SetFocus(autoBox);
    // Space works like the mouse: key down shows the box pushed and leaves the check alone, and
    // key up makes the click that toggles it.
    test::KeyDown(VK_SPACE);
    EXPECT_TRUE(Pushed(autoBox));
    EXPECT_EQ(Checked(autoBox), BST_CHECKED);
    test::KeyUp(VK_SPACE);
    EXPECT_EQ(Checked(autoBox), BST_UNCHECKED);
    SendMessage(autoBox, BM_CLICK, 0, 0);
    EXPECT_EQ(Checked(autoBox), BST_CHECKED);
    // Three clicks so far: mouse, Space and BM_CLICK. The count must still be 3 after BM_SETCHECK
    // below, which changes the check without a notification.
    EXPECT_EQ(record_.CommandCodes(210).size(), 3u);
    SendMessage(autoBox, BM_SETCHECK, BST_UNCHECKED, 0);
    EXPECT_EQ(Checked(autoBox), BST_UNCHECKED);
    EXPECT_EQ(record_.CommandCodes(210).size(), 3u);

    std::vector<LRESULT> states;
    // Starting from unchecked, three clicks go through checked (1) and indeterminate (2) and
    // return to unchecked (0).
    for (int i = 0; i < 3; ++i) {
        SendMessage(threeState, BM_CLICK, 0, 0);
        states.push_back(Checked(threeState));
    }
    EXPECT_EQ(states, (std::vector<LRESULT>{1, 2, 0}));
}

TEST_F(ButtonTest, AutoRadioButtonsCheckOnlyThemselvesWithinTheirGroup) {
    HWND a = Make("BUTTON", "A", BS_AUTORADIOBUTTON | WS_GROUP, 10, 10, 60, 20, 220);
    HWND b = Make("BUTTON", "B", BS_AUTORADIOBUTTON, 10, 30, 60, 20, 221);
    HWND label = Make("STATIC", "x", SS_LEFT, 80, 30, 20, 20, 222);  // not a button: skipped
    HWND c = Make("BUTTON", "C", BS_AUTORADIOBUTTON, 10, 50, 60, 20, 223);
    HWND d = Make("BUTTON", "D", BS_AUTORADIOBUTTON | WS_GROUP, 10, 70, 60, 20, 224);
    (void)label;
    // One button is checked in each group beforehand, so the click on C can show both effects: A
    // loses its check and D, past the next WS_GROUP, keeps its own.
    SendMessage(a, BM_SETCHECK, BST_CHECKED, 0);
    SendMessage(d, BM_SETCHECK, BST_CHECKED, 0);
    EXPECT_TRUE(record_.commands.empty());  // setting a check reports nothing

    // C is last in its group, so clearing A means looking back past the label and B. The label
    // between them must not end the search.
    test::ClickControl(c);
    EXPECT_EQ(Checked(a), BST_UNCHECKED);
    EXPECT_EQ(Checked(b), BST_UNCHECKED);
    EXPECT_EQ(Checked(c), BST_CHECKED);
    EXPECT_EQ(Checked(d), BST_CHECKED);  // another group
    // A lost its check through this click too, yet only the clicked button reports.
    ASSERT_EQ(record_.commands.size(), 1u);
    EXPECT_EQ(record_.commands[0].id, 223);

    test::ClickControl(b);  // from the middle of the group, both ways
    EXPECT_EQ(Checked(b), BST_CHECKED);
    EXPECT_EQ(Checked(c), BST_UNCHECKED);
    // The checked radio button is the group's tab stop.
    EXPECT_TRUE(GetWindowLongPtr(b, GWL_STYLE) & WS_TABSTOP);
    EXPECT_FALSE(GetWindowLongPtr(c, GWL_STYLE) & WS_TABSTOP);

    // Clicking the checked one again still reports a click.
    test::ClickControl(b);
    EXPECT_EQ(Checked(b), BST_CHECKED);
    EXPECT_EQ(record_.CommandCodes(221).size(), 2u);
}

// The dialog manager uses these codes to tell default push buttons from ordinary ones when it
// moves the default border, and BM_SETSTYLE is the message it makes that change with. Both halves
// of the test cover that exchange.
TEST_F(ButtonTest, DialogCodesAndStyleChanges) {
    struct Case {
        DWORD style;
        LRESULT code;
    } cases[] = {
        {BS_PUSHBUTTON, DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON},
        {BS_DEFPUSHBUTTON, DLGC_BUTTON | DLGC_DEFPUSHBUTTON},
        {BS_OWNERDRAW, DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON},
        {BS_AUTORADIOBUTTON, DLGC_BUTTON | DLGC_RADIOBUTTON},
        {BS_AUTOCHECKBOX, DLGC_BUTTON},
        {BS_GROUPBOX, DLGC_STATIC},
    };
    for (const auto& c : cases) {
        HWND b = Make("BUTTON", "x", c.style, 0, 0, 40, 20, 230);
        EXPECT_EQ(SendMessage(b, WM_GETDLGCODE, 0, 0), c.code) << c.style;
        DestroyWindow(b);
    }
    HWND push = Make("BUTTON", "x", BS_PUSHBUTTON, 0, 0, 40, 20, 231);
    SendMessage(push, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    EXPECT_EQ(GetWindowLongPtr(push, GWL_STYLE) & BS_TYPEMASK, static_cast<INT_PTR>(BS_DEFPUSHBUTTON));
    EXPECT_TRUE(GetWindowLongPtr(push, GWL_STYLE) & WS_VISIBLE);  // only the type changes
    HWND owner = Make("BUTTON", "x", BS_OWNERDRAW, 50, 0, 40, 20, 232);
    SendMessage(owner, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    // An owner-draw button must keep its type when asked to become the default. Otherwise a dialog
    // moving its default button would turn it into a standard one, and the parent would no longer
    // be asked to draw it.
    EXPECT_EQ(GetWindowLongPtr(owner, GWL_STYLE) & BS_TYPEMASK, static_cast<INT_PTR>(BS_OWNERDRAW));
}

TEST_F(ButtonTest, PushButtonLook) {
    HWND b = Make("BUTTON", "", BS_PUSHBUTTON, 10, 10, 40, 20, 240);
    HWND d = Make("BUTTON", "", BS_DEFPUSHBUTTON, 60, 10, 40, 20, 241);
    struct Probe {
        HWND hwnd;
        int x, y;
        std::uint32_t colour;
    };
    // Both buttons are 40x20, so (39,19) is the last pixel and (38,18) the one inside it. The
    // default button has a black outer frame, which moves its raised edge in by one: white is at
    // (0,0) on b but at (1,1) on d.
    const Probe rest[] = {
        {b, 0, 0, 0xFFFFFF},   {b, 39, 19, 0x000000}, {b, 1, 1, 0xDFDFDF}, {b, 38, 18, 0x808080},
        {b, 20, 10, 0xC0C0C0}, {d, 0, 0, 0x000000},   {d, 1, 1, 0xFFFFFF}, {d, 39, 19, 0x000000},
    };
    for (const auto& p : rest) EXPECT_EQ(At(p.hwnd, p.x, p.y), p.colour) << p.x << "," << p.y;
    SendMessage(d, BM_SETSTATE, TRUE, 0);
    EXPECT_EQ(At(d, 0, 0), 0x000000u);
    EXPECT_EQ(At(d, 1, 1), 0x808080u);  // pressed: a flat shadow frame
    EXPECT_EQ(At(d, 2, 2), 0xC0C0C0u);
    // The focus shows as a dotted rectangle inside the edges.
    SendMessage(d, BM_SETSTATE, FALSE, 0);
    SetFocus(b);
    test::PumpUntilIdle();
    // Neighbouring pixels on one row: x = 3 is a dot and x = 4 a gap, so a solid line would fail
    // as surely as a missing one.
    EXPECT_NE(At(b, 3, 3), 0xC0C0C0u);
    EXPECT_EQ(At(b, 4, 3), 0xC0C0C0u);
}

TEST_F(ButtonTest, CheckBoxAndRadioLookOnTheParentsBackground) {
    record_.answer = Answer::Hollow;
    // A 40x20 check box: the 13-pixel box is centred vertically at the left.
    HWND box = Make("BUTTON", "", BS_AUTOCHECKBOX, 10, 10, 40, 20, 250);
    HWND flat = Make("BUTTON", "", BS_AUTOCHECKBOX | BS_FLAT, 10, 40, 40, 20, 251);
    HWND radio = Make("BUTTON", "", BS_AUTORADIOBUTTON | WS_GROUP, 10, 70, 40, 20, 252);
    // This gives 3, the division rounding down, so the box covers rows 3 to 15 and columns 0 to
    // 12. The probes below are offsets from that corner.
    const int top = (20 - 13) / 2;
    EXPECT_EQ(At(box, 0, top), 0x808080u);        // shadow, outer top-left
    EXPECT_EQ(At(box, 12, top + 12), 0xFFFFFFu);  // highlight, outer bottom-right
    EXPECT_EQ(At(box, 1, top + 1), 0x000000u);    // dark shadow, inner
    EXPECT_EQ(At(box, 6, top + 6), 0xFFFFFFu);    // white inside, unchecked
    EXPECT_EQ(At(box, 30, 10), Px(kParentErase));  // hollow: the parent shows
    EXPECT_EQ(At(flat, 0, top), 0x000000u);
    EXPECT_EQ(At(flat, 1, top + 1), 0xFFFFFFu);

    // The click also moves the focus to the box, which the comparison with the twin further down
    // depends on.
    test::ClickControl(box);
    // The check mark's lower stroke and its middle.
    EXPECT_EQ(At(box, 3, top + 5), 0x000000u);
    // In client coordinates the three probes are (3,8), (5,11) and (9,6): down to the low point of
    // the mark, then up its longer right side.
    EXPECT_EQ(At(box, 5, top + 8), 0x000000u);
    EXPECT_EQ(At(box, 9, top + 3), 0x000000u);

    // The radio circle is 12 pixels high, one less than the box, so it starts at row 4 and the dot
    // is probed at (5,9).
    const int rtop = (20 - 12) / 2;
    EXPECT_EQ(At(radio, 5, rtop + 5), 0xFFFFFFu);
    SendMessage(radio, BM_SETCHECK, BST_CHECKED, 0);
    EXPECT_EQ(At(radio, 5, rtop + 5), 0x000000u);  // the dot
    EXPECT_EQ(At(radio, 0, rtop), Px(kParentErase));  // outside the circle

    // Losing the focus leaves no dotted rectangle behind on the background:
    // the box looks exactly like a twin that never had the focus.
    HWND twin = Make("BUTTON", "", BS_AUTOCHECKBOX, 60, 10, 40, 20, 253);
    // The twin gets its check by message, not by a click, so it matches the box without taking the
    // focus.
    SendMessage(twin, BM_SETCHECK, BST_CHECKED, 0);
    ASSERT_EQ(GetFocus(), box);
    const test::Pixmap focused = test::ClientPixels(box);
    // The two must differ while the box has the focus; otherwise their equality at the end would
    // prove nothing.
    EXPECT_NE(focused.pixels, test::ClientPixels(twin).pixels);
    // A focus rectangle drawn by XOR, as DrawFocusRect does, disappears when drawn twice over the
    // same pixels. With a hollow background, a repaint that did not restore what lies beneath
    // would show up here.
    RepaintNow(box);  // repainting in place changes nothing
    EXPECT_EQ(test::ClientPixels(box).pixels, focused.pixels);
    SetFocus(radio);
    test::PumpUntilIdle();
    EXPECT_EQ(test::ClientPixels(box).pixels, test::ClientPixels(twin).pixels);
}

TEST_F(ButtonTest, CheckBoxTextUsesTheAnswersColour) {
    record_.answer = Answer::Hollow;
    HWND box = Make("BUTTON", "Label", BS_AUTOCHECKBOX, 10, 10, 80, 20, 260);
    const test::Pixmap p = test::ClientPixels(box);
    // Starting at 80, one past the last column, lets any text pixel lower it. With no text it
    // would stay 80 and pass the position check, which is why the pixel count is tested as well.
    int textPixels = 0, leftmost = 80;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            if (p.At(x, y) == Px(kAnswerText)) {
                ++textPixels;
                leftmost = std::min(leftmost, x);
            }
    EXPECT_GT(textPixels, 10);
    // The box fills columns 0 to 12, so starting at 14 or later leaves at least column 13 free.
    EXPECT_GE(leftmost, 14);  // right of the box

    // With the platform's answer the label's cells are the button face.
    record_.answer = Answer::Default;
    HWND plain = Make("BUTTON", "Label", BS_AUTOCHECKBOX, 10, 40, 80, 20, 261);
    SendMessage(plain, BM_SETCHECK, BST_CHECKED, 0);
    const test::Pixmap q = test::ClientPixels(plain);
    // The scan starts right of the box, so its edges and check mark stay out of it. ASSERT stops
    // at the first wrong pixel instead of reporting up to 66 x 20 = 1320 of them.
    for (int y = 0; y < q.height; ++y)
        for (int x = 14; x < q.width; ++x)
            ASSERT_TRUE(q.At(x, y) == 0xC0C0C0 || q.At(x, y) == 0x000000) << x << "," << y;
}

}  // namespace
}  // namespace stdctl_test

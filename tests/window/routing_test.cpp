// The input router: hit testing, capture, disabled windows, key flags,
// double clicks, cancel mode when a modal window appears.
#include "tests/window/fixtures.h"

using namespace fixture;

namespace {

// Feeds simulated mouse and key input to small window trees and dialogs, then reads from a
// MessageLog which window got which message. The pointer helpers take client coordinates of the
// window they name, except the Screen variants, but the router decides who receives the event.
// Probes react to a button press by taking the capture or opening a dialog, and return false so
// that normal handling follows. Anything to be done while a modal dialog runs has to be queued
// with WhenIdle first.
class RoutingTest : public WindowTest {};

TEST_F(RoutingTest, ClicksPassThroughTheEtchedFrameToTheRadioButtonBeneath) {
    Script s;
    test::WhenIdle([] {
        HWND dlg = test::FindTopLevel("Every Kind");
        HWND two = GetDlgItem(dlg, kRadio2);
        RECT r;
        GetWindowRect(two, &r);
        // WindowFromPoint takes screen coordinates, which GetWindowRect supplies. Four pixels in
        // from the corner is inside the radio button, where the frame must not claim the hit.
        EXPECT_EQ(WindowFromPoint(POINT{r.left + 4, r.top + 4}), two);
        test::ClickControl(two);
        EXPECT_EQ(IsDlgButtonChecked(dlg, kRadio2), BST_CHECKED);
        EXPECT_EQ(GetFocus(), two);
        test::KeyPress(VK_ESCAPE);
    });
    RunModal(kEveryKind, s);
    // Only the first command is compared, as the Escape that closes the dialog comes after the
    // click. The casts turn the constants into the int pair that the script records.
    EXPECT_EQ(s.commands.front(), std::make_pair(static_cast<int>(kRadio2), static_cast<int>(BN_CLICKED)));
}

TEST_F(RoutingTest, TheCaptureHolderGetsEveryPointerMessageWithClientCoordinatesAndKeyFlags) {
    HWND top = MakeTopLevel("T", 100, 100, 200, 200);
    HWND left = MakeChild(top, "QTEST", 1, 10, 10, 50, 50);
    HWND right = MakeChild(top, "QTEST", 2, 100, 10, 50, 50);
    Probe() = [&](HWND h, UINT msg, WPARAM, LPARAM, LRESULT*) {
        if (h == left && msg == WM_LBUTTONDOWN) SetCapture(h);
        if (h == left && msg == WM_LBUTTONUP) ReleaseCapture();
        return false;
    };
    test::MessageLog log;
    test::MouseDown(left, 5, 5);
    test::MouseMove(right, 5, 5, test::kShift);      // over the other child: still the holder's
    test::MouseMoveScreen(0, 0, test::kCtrl);         // outside every window: negative coordinates
    test::MouseUp(right, 5, 5);
    test::MouseMove(right, 6, 6);                     // released: the window under the pointer
    // Button presses are left out, so the four entries are two captured moves, the release, and
    // the move after it.
    std::vector<test::LoggedMessage> moves;
    for (const auto& m : log.Entries())
        if (m.message == WM_MOUSEMOVE || m.message == WM_LBUTTONUP) moves.push_back(m);
    ASSERT_EQ(moves.size(), 4u);
    // right's client 5,5 is left's client 95,5.
    EXPECT_EQ(moves[0].hwnd, left);
    // The children start at x 10 and 100 in the same parent, so 5 becomes 100 - 10 + 5 = 95.
    EXPECT_EQ(GET_X_LPARAM(moves[0].lParam), 95);
    EXPECT_EQ(moves[0].wParam, MK_LBUTTON | MK_SHIFT);
    POINT origin{0, 0};
    ClientToScreen(left, &origin);
    EXPECT_EQ(moves[1].hwnd, left);
    // Coordinates are signed 16-bit halves of lParam. For an origin x of 110 the macro yields
    // -110, where LOWORD would yield 65426.
    EXPECT_EQ(GET_X_LPARAM(moves[1].lParam), -origin.x);
    EXPECT_EQ(GET_Y_LPARAM(moves[1].lParam), -origin.y);
    EXPECT_EQ(moves[1].wParam, MK_LBUTTON | MK_CONTROL);
    EXPECT_EQ(moves[2].hwnd, left);
    EXPECT_EQ(moves[2].message, static_cast<UINT>(WM_LBUTTONUP));
    // The flags describe the state after the event, so the button just released is no longer set.
    EXPECT_EQ(moves[2].wParam, 0u);
    EXPECT_EQ(moves[3].hwnd, right);
    EXPECT_EQ(log.Count(left, WM_CAPTURECHANGED), 1);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(RoutingTest, DisabledWindowsGetNoPointerInput) {
    HWND top = MakeTopLevel("T", 100, 100, 200, 200);
    HWND child = MakeChild(top, "QTEST", 1, 10, 10, 50, 50);
    EnableWindow(child, FALSE);
    test::MessageLog log;
    test::Click(child, 5, 5);
    EXPECT_EQ(log.Count(child, WM_LBUTTONDOWN), 0);
    EXPECT_EQ(log.Count(top, WM_LBUTTONDOWN), 1);  // the parent beneath gets it
    // With the parent disabled too, no window is left to take the click. The log is cleared so
    // that the earlier press does not count.
    EnableWindow(top, FALSE);
    log.Clear();
    test::Click(child, 5, 5);
    EXPECT_EQ(log.Count(WM_LBUTTONDOWN), 0);
}

TEST_F(RoutingTest, ASecondQuickPressIsADoubleClickOnlyForClassesThatAskForIt) {
    HWND top = MakeTopLevel("T", 100, 100, 200, 200);
    HWND dbl = MakeChild(top, "QTEST", 1, 10, 10, 50, 50);
    HWND plain = MakeChild(top, "QPLAIN", 2, 100, 10, 50, 50);
    test::MessageLog log;
    test::DoubleClick(dbl, 5, 5);
    test::DoubleClick(plain, 5, 5);
    test::Click(dbl, 5, 5);
    test::Click(dbl, 5, 5);  // the input gap is longer than the double-click time
    EXPECT_EQ(log.Count(dbl, WM_LBUTTONDBLCLK), 1);
    // The double click gives one press and one WM_LBUTTONDBLCLK, and the two slow clicks add two
    // presses: 1 + 2 = 3. The plain class gets both quick presses as WM_LBUTTONDOWN.
    EXPECT_EQ(log.Count(dbl, WM_LBUTTONDOWN), 3);
    EXPECT_EQ(log.Count(plain, WM_LBUTTONDBLCLK), 0);
    EXPECT_EQ(log.Count(plain, WM_LBUTTONDOWN), 2);
}

TEST_F(RoutingTest, AModalDialogCancelsTheCaptureAndStaysClickable) {
    HWND top = MakeTopLevel("Owner", 50, 50, 300, 200);
    HWND child = MakeChild(top, "QTEST", 1, 10, 10, 50, 50);
    INT_PTR result = 0;
    Probe() = [&](HWND h, UINT msg, WPARAM, LPARAM, LRESULT*) {
        if (h == child && msg == WM_LBUTTONDOWN) {
            SetCapture(h);
            Script s;
            // This blocks inside the button handler until the dialog closes. The child is passed
            // as owner, but it is the top-level window above it that gets disabled.
            result = RunModal(kSimple, s, h);
        }
        return false;
    };
    test::MessageLog log;
    // Must be queued before MouseDown, which does not return until this step has clicked OK in the
    // dialog.
    test::WhenIdle([&] {
        EXPECT_EQ(log.Count(child, WM_CANCELMODE), 1);
        EXPECT_EQ(GetCapture(), nullptr);
        EXPECT_FALSE(IsWindowEnabled(top));
        test::ClickControl(GetDlgItem(test::FindTopLevel("Simple"), IDOK));
    });
    test::MouseDown(child, 5, 5);
    test::MouseUp(child, 5, 5);
    EXPECT_EQ(result, IDOK);
    EXPECT_TRUE(IsWindowEnabled(top));
    EXPECT_EQ(GetActiveWindow(), top);
}

TEST_F(RoutingTest, KeysGoToTheFocusAndTextArrivesAsCharacters) {
    HWND top = MakeTopLevel("T", 100, 100, 200, 200);
    HWND child = MakeChild(top, "QTEST", 1, 10, 10, 50, 50);
    SetFocus(child);
    test::MessageLog log;
    test::KeyPress('A', test::kCtrl);
    test::TypeText("h\xC3\xA9");
    test::KeyPress(VK_BACK);
    std::vector<WPARAM> chars;
    for (const auto& m : log.Entries())
        if (m.hwnd == child && m.message == WM_CHAR) chars.push_back(m.wParam);
    // Ctrl+A arrives as control character 1, the bytes C3 A9 as the single character 0xE9, and
    // Backspace as 8. Typed text adds no WM_KEYDOWN, hence the count of two below.
    EXPECT_EQ(chars, (std::vector<WPARAM>{1, 'h', 0xE9, 8}));
    EXPECT_EQ(log.Count(child, WM_KEYDOWN), 2);  // A (Ctrl only held) and Backspace
}

}  // namespace

// The frame the layer draws for top-level windows, the system menu and
// the system commands.
#include "tests/window/fixtures.h"

using namespace fixture;

namespace {

class FrameTest : public WindowTest {};

constexpr std::uint32_t kNavy = 0x000080, kGrey = 0x808080;

TEST_F(FrameTest, TheCaptionIsNavyWhileActiveAndGreyOtherwise) {
    HWND a = MakeTopLevel("A", 10, 10, 200, 100);
    test::PumpUntilIdle();
    test::Pixmap p = test::Pixels(a);
    EXPECT_EQ(p.width, 206);
    EXPECT_EQ(p.height, 125);
    // The pixmap covers the whole window, frame included: row 10 lies in the caption, and column
    // 100 is past the short title.
    EXPECT_EQ(p.At(100, 10), kNavy);
    EXPECT_EQ(p.At(0, 0), 0xDFDFDFu);      // raised outer edge
    EXPECT_EQ(p.At(205, 124), 0x000000u);
    EXPECT_EQ(p.At(1, 1), 0xFFFFFFu);
    // Row 21 is the last of the 3 + 19 rows above the client area, which starts at row 22.
    EXPECT_EQ(p.At(100, 21), 0xC0C0C0u);   // the line under the caption
    HWND b = MakeTopLevel("B", 300, 10, 200, 100);
    test::PumpUntilIdle();
    EXPECT_EQ(GetActiveWindow(), b);
    EXPECT_EQ(test::Pixels(a).At(100, 10), kGrey);
    EXPECT_EQ(test::Pixels(b).At(100, 10), kNavy);
    test::Click(a, 10, 10);  // a click activates
    EXPECT_EQ(test::Pixels(a).At(100, 10), kNavy);
}

TEST_F(FrameTest, TheCloseBoxSendsScCloseOnlyWhenReleasedOverIt) {
    HWND a = MakeTopLevel("A", 10, 10, 200, 100);
    std::vector<WPARAM> commands;
    // Returning false lets DefWindowProc still act on the command, which is what destroys the
    // window at the end. The mask drops the low four bits, which the system uses for itself.
    Probe() = [&](HWND h, UINT msg, WPARAM wp, LPARAM, LRESULT*) {
        if (h == a && msg == WM_SYSCOMMAND) commands.push_back(wp & 0xFFF0);
        return false;
    };
    RECT w;
    GetWindowRect(a, &w);
    // The box ends 5 px from the window's right edge and is 16 px wide, so 8 more reaches its
    // middle. The window spans 10 to 216, which gives x = 203 and y = 22.
    int x = w.right - 3 - 2 - 8, y = w.top + 3 + 9;
    test::MouseDownScreen(x, y);
    EXPECT_EQ(test::Pixels(a).At(w.right - w.left - 5 - 16, 5), 0x000000u);  // drawn pushed
    test::MouseMoveScreen(x - 40, y);
    test::MouseUpScreen(x - 40, y);  // released elsewhere: nothing
    EXPECT_TRUE(commands.empty());
    EXPECT_TRUE(IsWindow(a));
    test::MouseDownScreen(x, y);
    test::MouseUpScreen(x, y);
    EXPECT_EQ(commands, (std::vector<WPARAM>{SC_CLOSE}));
    EXPECT_FALSE(IsWindow(a));  // DefWindowProc: SC_CLOSE, WM_CLOSE, DestroyWindow
}

TEST_F(FrameTest, TheSystemMenuOpensFromAltSpaceTheIconAndARightClickOnTheCaption) {
    HWND a = MakeTopLevel("A", 10, 10, 200, 100);
    HMENU sys = GetSystemMenu(a, FALSE);
    ASSERT_TRUE(sys);
    EXPECT_EQ(GetSystemMenu(a, FALSE), sys);  // the window's own copy
    // The window keeps its own copy of the menu, so the two added items are present at each of the
    // three openings.
    AppendMenu(sys, MF_SEPARATOR, 0, nullptr);
    AppendMenu(sys, MF_STRING, 16, "&About Quorvane...");
    std::vector<WPARAM> commands;
    Probe() = [&](HWND h, UINT msg, WPARAM wp, LPARAM, LRESULT*) {
        if (h == a && msg == WM_SYSCOMMAND) commands.push_back(wp);
        return false;
    };
    RECT w;
    GetWindowRect(a, &w);
    const std::function<void()> openers[] = {
        [] { test::KeyPress(VK_SPACE, test::kAlt); },
        [&] { test::Click(nullptr, w.left + 8, w.top + 8); },
        [&] { test::Click(nullptr, w.left + 100, w.top + 10, test::Button::Right); },
    };
    for (const auto& open : openers) {
        commands.clear();
        // Queued before the opener runs, because the menu waits for input inside the call that
        // opens it. The expected list shows a separator as an empty string and a title without its
        // ampersand.
        test::WhenIdle([] {
            EXPECT_EQ(test::CurrentMenuItems(),
                      (std::vector<std::string>{"Move", "", "Close", "", "About Quorvane..."}));
            EXPECT_TRUE(test::ClickMenuItem("About Quorvane..."));
        });
        open();
        ASSERT_FALSE(commands.empty());
        // The last command is checked, not the number of them: Alt+Space itself sends SC_KEYMENU
        // before the chosen item's command arrives.
        EXPECT_EQ(commands.back(), 16u);
        EXPECT_EQ(test::CurrentMenu(), nullptr);
    }
}

TEST_F(FrameTest, TheMenuAnswersKeysAndMnemonicsAndEscapeLeavesWithoutACommand) {
    HWND a = MakeTopLevel("A", 10, 10, 200, 100);
    std::vector<WPARAM> commands;
    Probe() = [&](HWND h, UINT msg, WPARAM wp, LPARAM, LRESULT*) {
        // SC_KEYMENU merely opens the menu, so it is left out and the list holds what was chosen.
        if (h == a && msg == WM_SYSCOMMAND && wp != SC_KEYMENU) commands.push_back(wp);
        return false;
    };
    test::WhenIdle([] { test::KeyPress(VK_ESCAPE); });
    test::KeyPress(VK_SPACE, test::kAlt);
    EXPECT_TRUE(commands.empty());
    test::WhenIdle([] { test::TypeText("m"); });
    test::KeyPress(VK_SPACE, test::kAlt);
    // Close comes last because it destroys the window. The first Down selects Move, the second
    // passes the separator to Close.
    test::WhenIdle([] {
        test::KeyPress(VK_DOWN);
        test::KeyPress(VK_DOWN);  // skips the separator
        test::KeyPress(VK_RETURN);
    });
    test::KeyPress(VK_SPACE, test::kAlt);
    EXPECT_EQ(commands, (std::vector<WPARAM>{SC_MOVE, SC_CLOSE}));
    EXPECT_FALSE(IsWindow(a));
}

TEST_F(FrameTest, DraggingTheCaptionMovesTheWindow) {
    HWND a = MakeTopLevel("A", 10, 10, 200, 100);
    test::MessageLog log;
    test::DragCaption(a, 30, 40);
    RECT w;
    GetWindowRect(a, &w);
    EXPECT_EQ(w.left, 40);
    EXPECT_EQ(w.top, 50);
    // One message for the whole drag; the log is made after the window, so its creation does not
    // count.
    EXPECT_EQ(log.Count(a, WM_MOVE), 1);
    POINT p{0, 0};
    ClientToScreen(a, &p);
    // The client area starts 3 px right of and 22 px below the window's corner: 40 + 3 and 50 +
    // 22.
    EXPECT_EQ(p.x, 43);
    EXPECT_EQ(p.y, 72);
}

}  // namespace

// The About dialog: the system-menu entry that opens it, the "about" button,
// the ways to close it, and what it leaves behind in the calculator.
#include <vector>

#include "platform/resources/resources.h"
#include "tests/app/app_fixture.h"

namespace app_test {
namespace {

using AboutTest = AppTest;

// Entry texts of a menu as stored ('&' kept); "" for separators.
std::vector<std::string> MenuTexts(HMENU menu) {
    // Entries are read by position and each separator adds an empty string, so an index in the
    // result equals the position in the menu.
    std::vector<std::string> texts;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        if (GetMenuState(menu, i, MF_BYPOSITION) & MF_SEPARATOR) {
            texts.emplace_back();
            continue;
        }
        // Holds up to 127 characters and a terminator; a longer entry would be cut.
        char buf[128] = {};
        GetMenuString(menu, i, buf, sizeof buf, MF_BYPOSITION);
        texts.emplace_back(buf);
    }
    return texts;
}

// A screen point on the caption of a top-level window.
POINT CaptionPoint(HWND topLevel) {
    // The client origin in screen pixels marks the lower edge of the caption. With a window top of
    // 100 and a client origin at 126, y becomes 113, inside the caption, and x is the middle of
    // the window.
    RECT window{};
    GetWindowRect(topLevel, &window);
    POINT client{0, 0};
    ClientToScreen(topLevel, &client);
    return {(window.left + window.right) / 2, (window.top + client.y) / 2};
}

// Runs `open` in the calculator with `inside` queued for the About dialog's
// first idle point; true when the About dialog was there and closed again.
bool OpensAbout(const std::function<void()>& open, const std::function<void(HWND)>& inside) {
    bool seen = false;
    // Queued before open() because a modal dialog keeps open() from returning until it is closed.
    // For the same reason `inside` has to close the dialog.
    test::WhenIdle([&] {
        HWND about = test::FindTopLevel(kAboutTitle);
        seen = about != nullptr && IsWindowVisible(about);
        if (about) inside(about);
    });
    open();
    // A closed dialog may be gone or merely hidden, and both count.
    const bool closed = test::FindTopLevel(kAboutTitle) == nullptr ||
                        !IsWindowVisible(test::FindTopLevel(kAboutTitle));
    return seen && closed;
}

// SendMessage returns only after the command is handled, so for the About command the call lasts
// as long as the dialog is open.
void SysCommand(HWND dlg, WPARAM command) { SendMessage(dlg, WM_SYSCOMMAND, command, 0); }

TEST_F(AboutTest, SystemMenuEndsWithTheAboutEntryWhichOpensIt) {
    RunCalculator([](HWND dlg) {
        std::vector<std::string> aboutMenu;
        EXPECT_TRUE(OpensAbout([&] { SysCommand(dlg, IDM_ABOUTBOX); }, [&](HWND about) {
            // Read while the dialog still exists. FALSE asks for the menu as it stands, where TRUE
            // would reset it to the platform's default.
            aboutMenu = MenuTexts(GetSystemMenu(about, FALSE));
            test::KeyPress(VK_ESCAPE);
        }));
        // The About dialog's own menu is the platform's alone.
        ASSERT_FALSE(aboutMenu.empty());
        // Taking the About dialog's menu as the base leaves just the separator and the About entry
        // as additions, whatever the platform's own entries are.
        std::vector<std::string> expected = aboutMenu;
        expected.push_back("");
        expected.push_back("&About Quorvane...");
        EXPECT_EQ(MenuTexts(GetSystemMenu(dlg, FALSE)), expected);

        // Opened the way a user opens it: Alt+Space, or a right click on the caption.
        const std::pair<const char*, std::function<void()>> openers[] = {
            {"Alt+Space", [] { test::KeyPress(VK_SPACE, test::kAlt); }},
            {"caption", [dlg] {
                 const POINT p = CaptionPoint(dlg);
                 test::MouseDownScreen(p.x, p.y, test::Button::Right);
                 test::MouseUpScreen(p.x, p.y, test::Button::Right);
             }},
        };
        for (const auto& opener : openers) {
            SCOPED_TRACE(opener.first);
            std::vector<std::string> shown;
            // Queued ahead of the callback inside OpensAbout: the first idle point comes in the
            // open menu, where this click picks the entry, and the next in the About dialog, where
            // Escape closes it.
            test::WhenIdle([&] {
                shown = test::CurrentMenuItems();
                EXPECT_TRUE(test::ClickMenuItem("About Quorvane..."));
            });
            EXPECT_TRUE(OpensAbout(opener.second, [](HWND) { test::KeyPress(VK_ESCAPE); }));
            // Guards the index below: with fewer than two entries, size() - 2 would wrap round to
            // a huge unsigned value.
            ASSERT_GE(shown.size(), 2u);
            EXPECT_EQ(shown[shown.size() - 2], "");
            EXPECT_EQ(shown.back(), "About Quorvane...");
        }
        test::KeyPress(VK_ESCAPE);
    });
}

// The low four bits of a system command do not count, so 16 to 31 all reduce to 16, while 15
// reduces to 0 and 32 stays 32.
TEST_F(AboutTest, OnlyCommandsSixteenToThirtyOneOpenIt) {
    RunCalculator([](HWND dlg) {
        for (WPARAM command = 0; command <= 32; ++command) {
            SCOPED_TRACE(command);
            const bool opens = command >= 16 && command <= 31;
            if (opens) {
                EXPECT_TRUE(OpensAbout([&] { SysCommand(dlg, command); },
                                       [](HWND) { test::KeyPress(VK_ESCAPE); }));
            } else {
                // A fresh log for each command, so a dialog opened by an earlier one is not
                // counted here.
                test::MessageLog log;
                SysCommand(dlg, command);
                EXPECT_EQ(log.Count(WM_INITDIALOG), 0);
            }
        }
        // Bits above the low word are masked off too.
        EXPECT_TRUE(OpensAbout([&] { SysCommand(dlg, 0x10013); },
                               [](HWND) { test::KeyPress(VK_ESCAPE); }));
        test::KeyPress(VK_ESCAPE);
    });
}

// SC_CLOSE must still reach the default handling and end the dialog as a cancel. The edited length
// gives it a changed value that must not be stored.
TEST_F(AboutTest, TheCloseEntryStillClosesWithoutSaving) {
    const INT_PTR result = RunCalculator([](HWND dlg) {
        SetText(dlg, IDC_MOVIE_LENGTH, "50");
        SysCommand(dlg, SC_CLOSE);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_FALSE(SettingsExist());
}

TEST_F(AboutTest, EveryWayOfClosingItWorksFromEitherOpener) {
    const std::pair<const char*, std::function<void(HWND)>> closers[] = {
        {"fine. clicked", [](HWND about) { Click(about, IDOK); }},
        {"Return", [](HWND) { test::KeyPress(VK_RETURN); }},
        {"Escape", [](HWND) { test::KeyPress(VK_ESCAPE); }},
        {"close box", [](HWND about) { test::RequestClose(about); }},
    };
    RunCalculator([&](HWND dlg) {
        for (const auto& closer : closers) {
            SCOPED_TRACE(closer.first);
            EXPECT_TRUE(OpensAbout([&] { Click(dlg, IDC_ABOUT); }, closer.second));
            EXPECT_TRUE(OpensAbout([&] { SysCommand(dlg, IDM_ABOUTBOX); }, closer.second));
            // A modal dialog disables its owner while open; these two checks show that the
            // calculator is usable again before the next closer runs.
            EXPECT_TRUE(IsWindowVisible(dlg));
            EXPECT_TRUE(IsWindowEnabled(dlg));
        }
        test::KeyPress(VK_ESCAPE);
    });
}

TEST_F(AboutTest, ClosingItLeavesTheCalculatorExactlyAsItWas) {
    RunCalculator([](HWND dlg) {
        test::MouseMoveScreen(0, 0);  // away from every control
        // Pending painting has to finish first, or the snapshot could catch a half-drawn window
        // and differ from the later one.
        test::PumpUntilIdle();
        const test::Pixmap before = test::Pixels(dlg);
        const std::string videoBefore = Text(dlg, IDC_VIDEO_KBPS);

        std::vector<test::Pixmap> shots;
        // Two showings, so that anything left over from the first would show up as a difference in
        // the second.
        for (int i = 0; i < 2; ++i) {
            EXPECT_TRUE(OpensAbout([&] { SysCommand(dlg, IDM_ABOUTBOX); }, [&](HWND about) {
                test::PumpUntilIdle();
                shots.push_back(test::Pixels(about));
                test::KeyPress(VK_ESCAPE);
            }));
        }
        test::PumpUntilIdle();
        const test::Pixmap after = test::Pixels(dlg);
        EXPECT_EQ(after.width, before.width);
        EXPECT_EQ(after.height, before.height);
        EXPECT_TRUE(after.pixels == before.pixels) << "the calculator's pixels changed";
        EXPECT_EQ(Text(dlg, IDC_VIDEO_KBPS), videoBefore);

        ASSERT_EQ(shots.size(), 2u);
        EXPECT_TRUE(shots[0].pixels == shots[1].pixels) << "the second showing looks different";
        test::KeyPress(VK_ESCAPE);
    });
    EXPECT_FALSE(SettingsExist());
}

TEST_F(AboutTest, ItsTextsShowTheTextureThroughTheirBackgrounds) {
    const auto tile = res::LoadBitmapImage(IDB_BACKDROP);
    ASSERT_TRUE(tile.has_value());
    // The labels' template rectangles.
    const RECT labels[] = {{40, 10, 119, 8},  {40, 24, 119, 8},  {40, 35, 236, 26}, {40, 64, 234, 33},
                           {40, 121, 118, 8}, {40, 132, 203, 8}, {40, 100, 244, 18}};
    RunCalculator([&](HWND dlg) {
        EXPECT_TRUE(OpensAbout([&] { Click(dlg, IDC_ABOUT); }, [&](HWND about) {
            test::PumpUntilIdle();
            const test::Pixmap pixels = test::ClientPixels(about);
            for (const RECT& l : labels) {
                // The table's right and bottom hold a width and a height, not edges: {40, 10, 119,
                // 8} spans 40 to 159 across and 10 to 18 down in dialog units before the mapping
                // to pixels.
                const RECT r = DialogRect(about, l.left, l.top, l.right, l.bottom);
                int texture = 0, total = 0;
                // The texture repeats from the client area's top left corner, not from each
                // label's, so client coordinates modulo the tile size give the expected pixel.
                // With a tile 64 pixels wide, x = 70 would compare with column 6.
                for (int y = r.top; y < r.bottom; ++y)
                    for (int x = r.left; x < r.right; ++x, ++total)
                        texture += pixels.At(x, y) ==
                                   tile->pixels[(y % tile->height) * tile->width + x % tile->width];
                // Text covers well under half of each label; the rest is texture.
                EXPECT_GT(texture * 2, total) << "label at " << l.left << "," << l.top;
            }
            Click(about, IDOK);
        }));
        test::KeyPress(VK_ESCAPE);
    });
}

TEST_F(AboutTest, TheCalculatorTakesNoInputWhileItIsOpen) {
    const INT_PTR result = RunCalculator([](HWND dlg) {
        // Started before About opens, so its own WM_INITDIALOG is the one message expected; a
        // second would mean that a click got through to the disabled calculator.
        test::MessageLog log;
        EXPECT_TRUE(OpensAbout([&] { Click(dlg, IDC_ABOUT); }, [&](HWND about) {
            EXPECT_FALSE(IsWindowEnabled(dlg));
            // Both buttons lie below the About dialog.
            Click(dlg, IDC_ABOUT);
            // Were this click to work, the calculator would end with IDOK and store its settings,
            // which the checks after the run rule out.
            Click(dlg, IDOK);
            EXPECT_EQ(test::FindTopLevel(kAboutTitle), about);
            test::KeyPress(VK_ESCAPE);
        }));
        EXPECT_EQ(log.Count(WM_INITDIALOG), 1);
        EXPECT_TRUE(IsWindowVisible(dlg));
        test::KeyPress(VK_ESCAPE);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_FALSE(SettingsExist());
}

}  // namespace
}  // namespace app_test

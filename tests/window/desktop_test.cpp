// The layer among other programs, as the host reports them: the focus
// leaving for another program and coming back, menus closed by it, keys the
// host replays at a focus gain, a disabled owner's caption, and a window
// another client destroys.
#include "tests/window/fixtures.h"

using namespace fixture;

namespace {

class DesktopTest : public WindowTest {};

constexpr std::uint32_t kNavy = 0x000080, kGrey = 0x808080;

// Midway along the caption, past the title.
std::uint32_t CaptionPixel(HWND top) {
    const test::Pixmap p = test::Pixels(top);
    return p.At(p.width / 2, 10);
}

TEST_F(DesktopTest, TheCaptionIsInactiveWhileAnotherProgramHasTheFocusAndTheFocusComesBackToItsControl) {
    Script s;
    test::WhenIdle([] {
        HWND dlg = GetActiveWindow();
        HWND edit = GetDlgItem(dlg, kEdit2);
        SetFocus(edit);
        test::PumpUntilIdle();
        ASSERT_EQ(CaptionPixel(dlg), kNavy);

        test::MessageLog log;
        test::FocusToOtherProgram();
        EXPECT_EQ(CaptionPixel(dlg), kGrey);
        EXPECT_EQ(GetActiveWindow(), nullptr);
        EXPECT_EQ(GetFocus(), nullptr);
        EXPECT_EQ(log.Count(dlg, WM_ACTIVATEAPP), 1);
        EXPECT_EQ(log.Count(edit, WM_KILLFOCUS), 1);

        test::FocusFromWindowManager(dlg);
        EXPECT_EQ(CaptionPixel(dlg), kNavy);
        EXPECT_EQ(GetActiveWindow(), dlg);
        EXPECT_EQ(GetFocus(), edit);
        EXPECT_EQ(log.Count(dlg, WM_ACTIVATEAPP), 2);
        EndDialog(dlg, IDOK);
    });
    EXPECT_EQ(RunModal(kEveryKind, s), IDOK);
    EXPECT_TRUE(test::Failures().empty());
}

TEST_F(DesktopTest, AnOpenSystemMenuClosesWhenAnotherProgramTakesTheFocus) {
    HWND a = MakeTopLevel("A", 10, 10, 200, 100);
    RECT w;
    GetWindowRect(a, &w);
    bool menuOpen = false;
    test::WhenIdle([&] {
        menuOpen = test::CurrentMenu() != nullptr;
        test::FocusToOtherProgram();
    });
    test::MouseDownScreen(w.left + 100, w.top + 10, test::Button::Right);
    test::MouseUpScreen(w.left + 100, w.top + 10, test::Button::Right);
    EXPECT_TRUE(menuOpen);
    EXPECT_EQ(test::CurrentMenu(), nullptr);
    EXPECT_TRUE(test::Failures().empty()) << "the menu stayed open until the watchdog closed it";
    EXPECT_EQ(CaptionPixel(a), kGrey);
}

// Alt+Space made as a person makes it: Alt is still held when the menu
// opens and comes up later. The menu closes on an Alt release only when it
// saw that Alt go down, as a fresh press.
TEST_F(DesktopTest, AltReleasedAfterAltSpaceLeavesTheSystemMenuOpen) {
    struct Case {
        const char* what;
        std::function<void()> inMenu;
        bool staysOpen;
    };
    const Case cases[] = {
        {"the held Alt released", [] { test::KeyUp(VK_MENU); }, true},
        {"the held Alt replayed at a focus gain, then released",
         [] {
             test::ReplayHeldKey(VK_MENU);
             test::KeyUp(VK_MENU);
         },
         true},
        {"the held Alt repeating, then released",
         [] {
             test::KeyDown(VK_MENU);
             test::KeyUp(VK_MENU);
         },
         true},
        {"the held Alt released, then Alt pressed and released",
         [] {
             test::KeyUp(VK_MENU);
             test::KeyPress(VK_MENU);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::Reset();
        RegisterTestClass();
        HWND a = MakeTopLevel("A", 10, 10, 200, 100);
        ASSERT_EQ(GetActiveWindow(), a);
        bool open = true;
        test::WhenIdle([&] {
            c.inMenu();
            open = test::CurrentMenu() != nullptr;
            if (open) test::KeyPress(VK_ESCAPE);
        });
        test::KeyDown(VK_MENU);
        test::KeyPress(VK_SPACE);
        test::KeyUp(VK_MENU);
        EXPECT_EQ(open, c.staysOpen);
        EXPECT_EQ(test::CurrentMenu(), nullptr);
        EXPECT_TRUE(test::Failures().empty());
    }
}

TEST_F(DesktopTest, ADisabledOwnerNeitherDragsNorTakesTheFocusFromItsModalWindow) {
    Script outer, inner;
    HWND owner = nullptr, modal = nullptr;
    RECT before{}, after{};
    HWND activeAfterDrag = nullptr, activeAfterFocus = nullptr, activeAfterReturn = nullptr;
    test::WhenIdle([&] {
        owner = GetActiveWindow();
        test::WhenIdle([&] {
            modal = GetActiveWindow();
            GetWindowRect(owner, &before);
            test::DragCaption(owner, 60, 40);
            GetWindowRect(owner, &after);
            activeAfterDrag = GetActiveWindow();
            test::FocusFromWindowManager(owner);  // the window manager focused the owner
            activeAfterFocus = GetActiveWindow();
            test::FocusToOtherProgram();
            test::FocusFromWindowManager(owner);
            activeAfterReturn = GetActiveWindow();
            EndDialog(modal, IDOK);
        });
        RunModal(kNested, inner, owner);
        EndDialog(owner, IDOK);
    });
    RunModal(kEveryKind, outer);
    ASSERT_TRUE(modal && modal != owner);
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.top, before.top);
    EXPECT_EQ(activeAfterDrag, modal);
    EXPECT_EQ(activeAfterFocus, modal);
    EXPECT_EQ(activeAfterReturn, modal);
    EXPECT_TRUE(test::Failures().empty());
}

TEST_F(DesktopTest, AWindowDestroyedByAnotherClientEndsItsModalRunsAsCancelled) {
    // Alone, and as the owner of a nested modal dialog: every run returns,
    // no window stays, and no dialog saw an OK.
    for (bool nested : {false, true}) {
        SCOPED_TRACE(nested ? "owner of a nested dialog" : "alone");
        test::Reset();
        RegisterTemplates();
        Script outer, inner;
        INT_PTR innerResult = 0;
        test::WhenIdle([&] {
            HWND owner = GetActiveWindow();
            if (!nested) {
                test::DestroyedByOtherClient(owner);
                return;
            }
            test::WhenIdle([owner] { test::DestroyedByOtherClient(owner); });
            innerResult = RunModal(kNested, inner, owner);
        });
        EXPECT_EQ(RunModal(kEveryKind, outer), -1);
        if (nested) {
            EXPECT_EQ(innerResult, -1);
        }
        for (const Script* s : {&outer, &inner})
            for (auto [id, code] : s->commands) EXPECT_NE(id, IDOK);
        EXPECT_TRUE(test::TopLevelWindows().empty());
        EXPECT_TRUE(test::Failures().empty());
    }
}

}  // namespace

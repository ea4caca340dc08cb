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

// Opens `top`'s system menu with a right click on its caption; `whileOpen`
// runs once the menu waits for input. Whether the menu was open then.
bool OpenSystemMenu(HWND top, std::function<void()> whileOpen) {
    RECT w;
    GetWindowRect(top, &w);
    bool menuOpen = false;
    test::WhenIdle([&menuOpen, whileOpen] {
        menuOpen = test::CurrentMenu() != nullptr;
        whileOpen();
    });
    test::MouseDownScreen(w.left + 100, w.top + 10, test::Button::Right);
    test::MouseUpScreen(w.left + 100, w.top + 10, test::Button::Right);
    return menuOpen;
}

TEST_F(DesktopTest, AnOpenSystemMenuClosesWhenAnotherProgramTakesTheFocus) {
    HWND a = MakeTopLevel("A", 10, 10, 200, 100);
    EXPECT_TRUE(OpenSystemMenu(a, [] { test::FocusToOtherProgram(); }));
    EXPECT_EQ(test::CurrentMenu(), nullptr);
    EXPECT_TRUE(test::Failures().empty()) << "the menu stayed open until the watchdog closed it";
    EXPECT_EQ(CaptionPixel(a), kGrey);
}

// Under XWayland a press on the desktop never reaches the menu's grab; the
// host tells that the pointer went there instead. The menu closes, the
// window keeps the focus and its active caption.
TEST_F(DesktopTest, AnOpenSystemMenuClosesWhenThePointerGoesWhereNoPressReachesIt) {
    HWND a = MakeTopLevel("A", 10, 10, 200, 100);
    EXPECT_TRUE(OpenSystemMenu(a, [] { test::PointerAway(); }));
    EXPECT_EQ(test::CurrentMenu(), nullptr);
    EXPECT_TRUE(test::Failures().empty()) << "the menu stayed open until the watchdog closed it";
    EXPECT_EQ(GetActiveWindow(), a);
    EXPECT_EQ(CaptionPixel(a), kNavy);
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

// A smaller screen (a resolution lowered, a monitor unplugged): a window
// partly off it comes back, its left and top edges first when it is larger
// than the screen; one that is still wholly on it stays where it is.
TEST_F(DesktopTest, AfterTheScreenShrinksEveryWindowIsBackOnIt) {
    struct Case {
        int x, y, cx, cy;  // client size; the window is 6 wider and 25 taller
        int wantX, wantY;
    };
    const Case cases[] = {
        {10, 10, 200, 100, 10, 10},       // still on the screen
        {500, 300, 200, 100, 434, 300},   // past the right edge
        {300, 420, 200, 100, 300, 355},   // past the bottom
        {-50, -20, 200, 100, 0, 0},       // past the left and top
        {100, 100, 700, 500, 0, 0},       // larger than the screen
    };
    std::vector<HWND> windows;
    for (const Case& c : cases) windows.push_back(MakeTopLevel("W", c.x, c.y, c.cx, c.cy));
    test::MessageLog log;
    test::ScreenResized(640, 480);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 640);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 480);
    for (std::size_t i = 0; i < windows.size(); ++i) {
        SCOPED_TRACE(i);
        RECT r;
        GetWindowRect(windows[i], &r);
        EXPECT_EQ(r.left, cases[i].wantX);
        EXPECT_EQ(r.top, cases[i].wantY);
        EXPECT_EQ(r.right - r.left, cases[i].cx + 6) << "a move never changes the size";
        const bool moved = cases[i].wantX != cases[i].x || cases[i].wantY != cases[i].y;
        EXPECT_EQ(log.Count(windows[i], WM_MOVE), moved ? 1 : 0);
    }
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

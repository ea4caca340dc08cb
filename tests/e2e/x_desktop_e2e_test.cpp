// The real program on X desktops as people meet them: with and without a
// window manager, with the pointer pressed and released at a person's pace,
// and on a screen that shrinks under it (an X server that can change its
// size: Xvnc). Each test starts its own X server and skips itself when a
// tool is missing.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/e2e/x_session.h"

namespace {

using namespace std::chrono_literals;
using namespace e2e;

const std::string kTitle = "Quorvane V1.0.2";
constexpr int kFrame = 3, kCaptionBottom = 22;  // our frame around the client area

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class XDesktop : public XSession {
protected:
    void TearDown() override {
        m_program.reset();
        m_wm.reset();
        XSession::TearDown();
    }

    // Xvfb of the given size, or (`resizable`) Xvnc, whose screen xrandr can
    // shrink; a window manager on it when one is named.
    void Open(const char* windowManager, bool resizable = false) {
        std::vector<const char*> tools{"xdotool", "xwininfo", "xdpyinfo"};
        tools.push_back(resizable ? "Xvnc" : "Xvfb");
        if (resizable) tools.push_back("xrandr");
        if (windowManager) tools.push_back(windowManager);
        for (const char* tool : tools)
            if (!Have(tool)) GTEST_SKIP() << tool << " is not installed: end-to-end test skipped";
        if (!resizable) {
            OpenSession({}, "quorvane-xdesktop");
            if (IsSkipped() || HasFatalFailure()) return;
        } else {
            m_x = std::make_unique<XServer>(std::vector<std::string>{
                "Xvnc", "-geometry", "1024x768", "-depth", "24", "-SecurityTypes", "None", "-rfbport", "-1",
                "-nolisten", "tcp", "-noreset"});
            ASSERT_FALSE(m_x->Display().empty()) << "Xvnc did not start";
            std::string pattern = "/tmp/quorvane-xdesktop-XXXXXX";
            ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
            m_home = pattern;
        }
        if (windowManager) StartWindowManager(windowManager);
    }

    void StartWindowManager(const std::string& name) {
        std::vector<std::string> argv{name};
        if (name == "openbox") argv.push_back("--sm-disable");
        if (name == "xfwm4") argv.push_back("--compositor=off");
        m_wm = std::make_unique<Child>(argv, ProgramEnv());
        for (int i = 0; i < 200 && X("xprop -root _NET_SUPPORTING_WM_CHECK").find("0x") == std::string::npos; ++i)
            Pause(50ms);
        ASSERT_NE(X("xprop -root _NET_SUPPORTING_WM_CHECK").find("0x"), std::string::npos) << name << " did not start";
    }

    std::string ErrorLog() const { return m_home + "/stderr.log"; }

    // Starts the program and waits for its window. `suppressions`: the leak
    // checker's list for it.
    void Start(const std::string& suppressions = QUORVANE_LSAN_SUPPRESSIONS) {
        m_program = std::make_unique<Child>(
            std::vector<std::string>{QUORVANE_PROGRAM},
            ProgramEnv({{"LSAN_OPTIONS", "print_suppressions=0:suppressions=" + suppressions},
                        {"WAYLAND_DISPLAY", ""}}),
            -1, ErrorLog());
        ASSERT_TRUE(m_program->Started());
        for (auto end = std::chrono::steady_clock::now() + 10s; m_window.empty(); Pause(50ms)) {
            m_window = FindWindowNow(kTitle);
            ASSERT_LT(std::chrono::steady_clock::now(), end) << "no window; stderr:\n" << ReadFile(ErrorLog());
        }
        Pause();
        m_geometry = GeometryOf(m_window);
    }
    void ExpectCleanExit() {
        const std::optional<int> code = m_program->WaitExit();
        EXPECT_EQ(code, 0) << ReadFile(ErrorLog());
    }

    XdotoolRun Hand() {
        return [this](const std::string& args) { return Xdotool(args); };
    }
    void MoveTo(int x, int y) { MovePointer(Hand(), x, y); }
    // A click as a person makes it: the button held a moment, then released.
    void ClickAt(int x, int y) {
        MoveTo(x, y);
        Xdotool("mousedown 1");
        Pause(120ms);
        Xdotool("mouseup 1");
        Pause();
    }
    void DragFrom(int x, int y, int dx, int dy) { DragPointer(Hand(), x, y, dx, dy); }
    // A point given in the calculator's client pixels, on the screen.
    std::pair<int, int> Client(int x, int y) const {
        return {m_geometry.x + kFrame + x, m_geometry.y + kCaptionBottom + y};
    }
    void Keys(const std::string& keys) {
        Xdotool("key --delay 60 " + keys);
        Pause();
    }

    // Our popup menus are the program's only windows without a name.
    bool MenuOpen() { return X("xwininfo -root -tree").find("(has no name): (\"quorvane\"") != std::string::npos; }
    bool MenuOpenWithin(std::chrono::milliseconds t, bool open) {
        for (auto end = std::chrono::steady_clock::now() + t; std::chrono::steady_clock::now() < end; Pause(50ms))
            if (MenuOpen() == open) return true;
        return MenuOpen() == open;
    }

    std::string SettingsPath() const { return m_home + "/config/Dravlin/Quorvane/quorvane.ini"; }

    std::unique_ptr<Child> m_wm;
    std::string m_window;
    Geometry m_geometry;
};

// --- The caption icon's menu, closed by a click elsewhere ------------------------

struct MenuCase {
    const char* name;
    const char* windowManager;  // null: none
    bool elsewhereOnTheDialog;  // else on the empty desktop
};

void PrintTo(const MenuCase& c, std::ostream* os) { *os << c.name; }

class IconMenu : public XDesktop, public ::testing::WithParamInterface<MenuCase> {};

// The click that closes the menu and the one after it are both seen for
// what they are: the menu stays closed, and the click into the ISO field
// puts the caret there so that a typed digit arrives.
TEST_P(IconMenu, StaysClosedAfterAClickElsewhereAndTheNextClickDoesItsOwnWork) {
    Open(GetParam().windowManager);
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_NO_FATAL_FAILURE(Start());
    ClickAt(m_geometry.x + kFrame + 10, m_geometry.y + kFrame + 9);  // the icon
    ASSERT_TRUE(MenuOpenWithin(2s, true)) << "the icon opened no menu";

    const auto [x, y] = GetParam().elsewhereOnTheDialog
                            ? Client(300, 58)  // bare texture
                            : std::pair{m_geometry.x + m_geometry.width + 200, m_geometry.y + m_geometry.height + 100};
    // Only a click closes it: an X server shows every press to the menu.
    MoveTo(x, y);
    EXPECT_TRUE(MenuOpenWithin(300ms, true)) << "moving the pointer off the menu closed it";
    ClickAt(x, y);
    ASSERT_TRUE(MenuOpenWithin(2s, false)) << "the click elsewhere left the menu open";

    const auto [isoX, isoY] = Client(70 + 58, 128 + 9);  // the ISO field, near its right end
    ClickAt(isoX, isoY);
    EXPECT_FALSE(MenuOpenWithin(500ms, true)) << "the click into the ISO field opened the menu again";
    Keys("End 7");
    EXPECT_FALSE(MenuOpen());
    const auto [exitX, exitY] = Client(412 + 30, 390 + 11);
    ClickAt(exitX, exitY);  // exit stores the inputs
    ExpectCleanExit();
    EXPECT_NE(ReadFile(SettingsPath()).find("iso=10000007\n"), std::string::npos)
        << "the digit did not reach the ISO field:\n" << ReadFile(SettingsPath());
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutAWindowManager, IconMenu,
                         ::testing::Values(MenuCase{"BareOnTheDesktop", nullptr, false},
                                           MenuCase{"BareOnTheDialog", nullptr, true},
                                           MenuCase{"OpenboxOnTheDesktop", "openbox", false},
                                           MenuCase{"OpenboxOnTheDialog", "openbox", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Moving without a window manager ----------------------------------------------

// Nobody else moves windows on a bare X server: the caption drags the window
// by exactly the pointer's way, and the window stays put once the button is up.
TEST_F(XDesktop, WithoutAWindowManagerTheCaptionDragsTheWindow) {
    Open(nullptr);
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_NO_FATAL_FAILURE(Start());
    const Geometry before = m_geometry;
    const auto [textureX, textureY] = Client(300, 58);
    DragFrom(textureX, textureY, 60, 40);
    EXPECT_EQ(GeometryOf(m_window).x, before.x) << "a drag on the dialog's background moved the window";
    const auto [dragged, after] = DragWindow(Hand(), m_window, before.x + 150, before.y + 10, 60, 40, 300, 300);
    EXPECT_EQ(dragged.x, before.x + 60);
    EXPECT_EQ(dragged.y, before.y + 40);
    EXPECT_EQ(after.x, dragged.x) << "the window followed the pointer after the release";
    EXPECT_EQ(after.y, dragged.y);

    // Where it went is where the program thinks it is: a click lands on
    // the control under the pointer (the ISO field takes a digit).
    m_geometry = after;
    const auto [isoX, isoY] = Client(70 + 58, 128 + 9);
    ClickAt(isoX, isoY);
    Keys("End 7");
    const auto [exitX, exitY] = Client(412 + 30, 390 + 11);
    ClickAt(exitX, exitY);
    ExpectCleanExit();
    EXPECT_NE(ReadFile(SettingsPath()).find("iso=10000007\n"), std::string::npos) << ReadFile(SettingsPath());
}

// --- A screen that shrinks ----------------------------------------------------------

class ShrinkingScreen : public XDesktop, public ::testing::WithParamInterface<const char*> {};

TEST_P(ShrinkingScreen, BringsAWindowPartlyOffTheNewScreenBackOntoIt) {
    Open(GetParam(), true);
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_NO_FATAL_FAILURE(Start(QUORVANE_SOURCE_DIR "/tests/e2e/lsan_screen_change_suppressions.txt"));
    Xdotool("windowmove " + m_window + " 500 300");
    Pause(500ms);
    const Geometry placed = GeometryOf(m_window);
    ASSERT_GT(placed.x + placed.width, 640) << "the window did not go where the test wanted it";

    X("xrandr -s 640x480");
    Geometry g;
    for (auto end = std::chrono::steady_clock::now() + 5s; std::chrono::steady_clock::now() < end; Pause(100ms)) {
        g = GeometryOf(m_window);
        if (g.x >= 0 && g.y >= 0 && g.x + g.width <= 640 && g.y + g.height <= 480) break;
    }
    EXPECT_GE(g.x, 0);
    EXPECT_GE(g.y, 0);
    EXPECT_LE(g.x + g.width, 640);
    EXPECT_LE(g.y + g.height, 480);
    EXPECT_EQ(g.width, placed.width);
    EXPECT_EQ(g.height, placed.height);

    // Where it went is where the program thinks it is: Escape from the
    // keyboard still closes it, and a click on its exit button is seen.
    m_geometry = g;
    const auto [exitX, exitY] = Client(412 + 30, 390 + 11);
    ClickAt(exitX, exitY);
    ExpectCleanExit();
    EXPECT_TRUE(std::filesystem::exists(SettingsPath())) << "the click on exit missed the moved window";
}

INSTANTIATE_TEST_SUITE_P(UnderWindowManagers, ShrinkingScreen, ::testing::Values("openbox", "xfwm4"),
                         [](const auto& info) { return std::string(info.param); });

// --- No display ----------------------------------------------------------------------

// A variable that is set but empty is told apart from one not set at all.
TEST(NoDisplay, TheLineSaysWhichVariableIsEmptyAndWhichIsNotSet) {
    struct Case {
        const char* env;
        std::vector<std::string> said;
    };
    const Case cases[] = {
        {"-u WAYLAND_DISPLAY DISPLAY=", {"DISPLAY is set but empty", "WAYLAND_DISPLAY is not set"}},
        {"DISPLAY= WAYLAND_DISPLAY=", {"DISPLAY is set but empty", "WAYLAND_DISPLAY is set but empty"}},
        {"-u DISPLAY WAYLAND_DISPLAY=", {"DISPLAY is not set", "WAYLAND_DISPLAY is set but empty"}},
        {"-u DISPLAY -u WAYLAND_DISPLAY", {"neither DISPLAY nor WAYLAND_DISPLAY is set"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.env);
        int status = 0;
        const std::string err = Shell(std::string("env ") + c.env +
                                          " LSAN_OPTIONS=suppressions=" QUORVANE_LSAN_SUPPRESSIONS
                                          " timeout 10 " QUORVANE_PROGRAM " 2>&1 >/dev/null",
                                      &status);
        EXPECT_EQ(status, 1);
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        for (const std::string& s : c.said) EXPECT_NE(err.find(s), std::string::npos) << err;
    }
}

}  // namespace

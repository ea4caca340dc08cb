// The real program as one among others on a desktop: under openbox (a real
// window manager) with another X client beside it, on bare Xvfb with keys
// pressed and released as a person does, closed every way a desktop closes
// a window, with no display at all, and with the X server going away under
// it. Each test starts its own X server; tests skip themselves when a tool
// is missing.
//
// QUORVANE_E2E_CLOSINGS (default 3) sets how many times each way of closing
// runs, QUORVANE_E2E_XKILLS (default 20) how many times the X server dies
// under the program.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/x_session.h"

namespace {

using namespace std::chrono_literals;
using namespace e2e;

// FindWindow puts a title into a regular expression inside single quotes without escaping it. The
// dots here therefore match any character, and a title holding a quote or other regular expression
// signs would need escaping first.
const std::string kTitle = "Quorvane V1.0.2";
const std::string kAboutTitle = "About Quorvane";
const std::string kBoxTitle = "quorvane";  // message boxes carry the program's name
// Client pixel (0, 0) lies 3 right of and 22 below the window's own corner. Caption clicks use
// window coordinates instead, with a y below 22.
constexpr int kFrame = 3, kCaptionBottom = 22;  // our frame around the client area
constexpr std::uint32_t kNavy = 0x000080, kGrey = 0x808080;
// Tests compare the whole settings file with this text byte for byte, so any rewrite by the
// program shows, even one that only adds or reorders a line.
const std::string kStored = "[defaults]\nmovielen=77\n";

// An unset, non-numeric, zero or negative variable gives the fallback, so a loop that takes its
// count from here runs at least once as long as the fallback is positive. "5x" counts as 5, since
// atoi stops at the first character that is no digit.
int FromEnv(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v && std::atoi(v) > 0 ? std::atoi(v) : fallback;
}

// A file that cannot be opened reads as an empty string, just like an empty file.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Window ids in xprop's output ("window id # 0x400002, 0x400006").
std::vector<unsigned long> WindowIds(const std::string& xprop) {
    std::vector<unsigned long> ids;
    // stoul with base 16 accepts the 0x prefix and stops at the comma, so "0x400002, 0x400006"
    // gives 4194306 and 4194310. These are the same numbers that xdotool prints in decimal, which
    // is why tests can compare them with std::stoul of an xdotool id. Text without "0x", such as
    // xprop's report of a missing property, gives an empty list.
    for (std::size_t at = xprop.find("0x"); at != std::string::npos; at = xprop.find("0x", at + 2))
        ids.push_back(std::stoul(xprop.substr(at), nullptr, 16));
    return ids;
}

// Fixture in which each test gets its own home folder and then calls StartX and Start in that
// order, because Start takes the display from m_x. Clicks given in client pixels rest on the
// geometry read by Start, so they hold only while the window stays where it first appeared.
class Desktop : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* tool : {"Xvfb", "xdotool", "xprop", "xwininfo", "import"})
            if (!Have(tool)) GTEST_SKIP() << tool << " is not installed: end-to-end test skipped";
        // mkdtemp writes the final name over the X characters, so this must be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/quorvane-desktop-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_home = pattern;
    }
    void TearDown() override {
        // Clients go before the window manager and the server they depend on, and all of them
        // before the folder that holds their settings and logs. After a skipped SetUp the pointers
        // are null and m_home is empty, which leaves nothing to do.
        m_others.clear();
        m_program.reset();
        m_wm.reset();
        m_x.reset();
        std::error_code ignored;
        if (!m_home.empty()) std::filesystem::remove_all(m_home, ignored);
    }

    // An X server of our own, with openbox managing it when asked.
    void StartX(bool windowManager) {
        // GTEST_SKIP returns from this function only, not from the test that called it. A caller
        // that passes true therefore checks IsSkipped() before it goes on.
        if (windowManager)
            for (const char* tool : {"openbox", "wmctrl"})
                if (!Have(tool)) GTEST_SKIP() << tool << " is not installed: end-to-end test skipped";
        m_x = std::make_unique<XServer>();
        ASSERT_FALSE(m_x->Display().empty()) << "Xvfb did not start";
        if (!windowManager) return;
        // Home and configuration point into the test's folder, so that the personal openbox
        // settings of whoever runs the tests do not change focus or key behaviour.
        m_wm = std::make_unique<Child>(std::vector<std::string>{"openbox", "--sm-disable"},
                                       std::map<std::string, std::string>{{"DISPLAY", m_x->Display()},
                                                                          {"HOME", m_home},
                                                                          {"XDG_CONFIG_HOME", m_home + "/config"}});
        // A window manager that follows the EWMH standard sets this root property once it is
        // running, and until then xprop's answer holds no "0x". Waiting here, for 300 tries of 50
        // ms or 15 seconds plus the time xprop takes, means the program's window is managed from
        // the moment it is first shown.
        for (int i = 0; i < 300 && X("xprop -root _NET_SUPPORTING_WM_CHECK").find("0x") == std::string::npos; ++i)
            Pause(50ms);
        ASSERT_NE(X("xprop -root _NET_SUPPORTING_WM_CHECK").find("0x"), std::string::npos) << "openbox did not start";
    }

    // Every tool runs bounded: a stuck one fails its test instead of hanging it.
    std::string X(const std::string& args, int* status = nullptr) {
        // The arguments pass through a shell, so a caller must quote whatever the shell would
        // interpret. Errors are discarded: a failed tool mostly shows as empty output, unless the
        // caller asks for the status.
        return Shell("DISPLAY=" + m_x->Display() + " timeout 10 " + args + " 2>/dev/null", status);
    }
    std::string Xdotool(const std::string& args) { return X("xdotool " + args); }

    std::string SettingsPath() const { return m_home + "/config/Dravlin/Quorvane/quorvane.ini"; }
    void StoreSettings() {
        std::filesystem::create_directories(m_home + "/config/Dravlin/Quorvane");
        std::ofstream(SettingsPath(), std::ios::binary) << kStored;
    }
    // The run number gives each start its own log, so ErrorOutput holds what the latest run wrote
    // and nothing from the runs before it.
    std::string ErrorLog() const { return m_home + "/stderr-" + std::to_string(m_runs) + ".log"; }
    std::string ErrorOutput() const { return ReadFile(ErrorLog()); }

    // Starts the program on our display (or with the environment given) and
    // returns its window once it shows; "" when none came.
    std::string Start(std::map<std::string, std::string> env = {}, bool waitForWindow = true) {
        // The previous program has to be gone before the next one starts, or FindWindow could
        // return the old window, which has the same title.
        m_program.reset();
        ++m_runs;
        // emplace leaves an existing key alone, so whatever a test passes in env wins over these
        // defaults. The test without a display relies on this to set its own DISPLAY and
        // WAYLAND_DISPLAY.
        env.emplace("HOME", m_home);
        env.emplace("XDG_CONFIG_HOME", m_home + "/config");
        // print_suppressions=0 stops the leak checker from listing the suppressions it matched.
        // That list would land in the log and break the tests that expect standard error to be
        // empty or a single line.
        env.emplace("LSAN_OPTIONS", "print_suppressions=0:suppressions=" QUORVANE_LSAN_SUPPRESSIONS);
        if (m_x) env.emplace("DISPLAY", m_x->Display());
        env.emplace("WAYLAND_DISPLAY", "");
        m_program = std::make_unique<Child>(std::vector<std::string>{QUORVANE_PROGRAM}, env, -1, ErrorLog());
        EXPECT_TRUE(m_program->Started());
        if (!waitForWindow) return "";
        m_window = FindWindow(kTitle);
        // When no window came, m_geometry keeps its earlier value while m_window is empty, so
        // tests assert on the returned id before they click anywhere.
        if (!m_window.empty()) m_geometry = GeometryOf(m_window);
        else std::cerr << "no window; the program's stderr:\n" << ErrorOutput();
        return m_window;
    }
    std::optional<int> WaitExit(std::chrono::milliseconds timeout = 5000ms) {
        const std::optional<int> code = m_program->WaitExit(timeout);
        // An empty optional compares unequal to 0, so a timeout prints the log just as a non-zero
        // status does. Tests that expect a failure call m_program->WaitExit directly and avoid
        // this output.
        if (code != 0) std::cerr << "exit " << (code ? std::to_string(*code) : "none") << "; stderr:\n" << ErrorOutput();
        return code;
    }

    // Polls more often than xdotool's --sync, which waits half a second a try.
    std::string FindWindow(const std::string& title) {
        for (auto end = std::chrono::steady_clock::now() + 10s; std::chrono::steady_clock::now() < end; Pause(50ms)) {
            // The anchors demand the whole name. xdotool ignores case, so without them a search
            // for the message box title "quorvane" would also find the calculator and the About
            // dialog. If several windows match, the first id printed is taken.
            std::istringstream ids(Xdotool("search --onlyvisible --name '^" + title + "$'"));
            std::string id;
            if (ids >> id) return id;
        }
        return "";
    }
    Geometry GeometryOf(const std::string& window) {
        return ParseGeometry(Xdotool("getwindowgeometry --shell " + window));
    }
    // Screen position of a point given in the calculator's client pixels.
    std::pair<int, int> Client(int x, int y) const {
        // With the window at (100, 100), client point (300, 58) becomes (100 + 3 + 300, 100 + 22 +
        // 58) = (403, 180) on the screen.
        return {m_geometry.x + kFrame + x, m_geometry.y + kCaptionBottom + y};
    }
    XdotoolRun Hand() {
        return [this](const std::string& args) { return Xdotool(args); };
    }
    void MoveTo(int x, int y) { MovePointer(Hand(), x, y); }
    void ClickAt(int x, int y, int button = 1) {
        MoveTo(x, y);
        Xdotool("click " + std::to_string(button));
        Pause();
    }
    void DragFrom(int x, int y, int dx, int dy) { DragPointer(Hand(), x, y, dx, dy); }
    void ClickClient(int x, int y) {
        auto [sx, sy] = Client(x, y);
        ClickAt(sx, sy);
    }
    // A spot of bare texture in the calculator, where a click changes nothing.
    void ClickCalculatorTexture() { ClickClient(300, 58); }
    // Takes key names separated by spaces and sends them to whichever window has the keyboard
    // focus, so the caller must first activate or click the right one.
    void Keys(const std::string& keys) {
        Xdotool("key --delay 40 " + keys);
        Pause();
    }

    std::uint32_t Pixel(int x, int y) {
        const std::string raw =
            X("import -window root -crop 1x1+" + std::to_string(x) + "+" + std::to_string(y) + " -depth 8 rgb:-");
        // One pixel at 8 bits a channel is exactly three bytes, and the bytes 00 00 80 become
        // 0x000080. A failed capture returns a value with its top byte set, which no real colour
        // has, so it cannot pass for navy or grey.
        if (raw.size() != 3) return 0xFFFFFFFF;
        const auto* p = reinterpret_cast<const unsigned char*>(raw.data());
        return (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
    }
    // Reads the window's position afresh, then samples the middle of its width 10 pixels down.
    // That spot must stay bare caption, because the tests compare it with one flat colour.
    std::uint32_t CaptionPixel() {
        const Geometry g = GeometryOf(m_window);
        return Pixel(g.x + g.width / 2, g.y + 10);
    }
    // The window's pixels on the screen, as RGB bytes. A capture that is not
    // exactly the window's size fails the test: two failed captures (both
    // empty) must never pass for two equal pictures.
    std::string WindowPicture(const Geometry& g) {
        const std::string rgb =
            X("import -window root -crop " + std::to_string(g.width) + "x" + std::to_string(g.height) + "+" +
              std::to_string(g.x) + "+" + std::to_string(g.y) + " -depth 8 rgb:- 2>/dev/null");
        // Three bytes a pixel, so a 200x100 window must give 60000. The clamp to zero keeps a
        // negative size from turning into a huge unsigned number; it leads to the failure below
        // instead.
        const std::size_t size = std::size_t{3} * static_cast<std::size_t>(std::max(g.width, 0)) *
                                 static_cast<std::size_t>(std::max(g.height, 0));
        if (size == 0 || rgb.size() != size) {
            ADD_FAILURE() << "the capture of " << g.width << "x" << g.height << " pixels gave " << rgb.size()
                          << " bytes";
            return {};
        }
        return rgb;
    }

    // The window manager keeps this property, so it says nothing on a bare server. 0 stands for no
    // active window and equals no real window's id.
    unsigned long ActiveWindow() {
        const auto ids = WindowIds(X("xprop -root _NET_ACTIVE_WINDOW"));
        return ids.empty() ? 0 : ids.front();
    }
    // Managed windows, bottom first.
    std::vector<unsigned long> Stacking() { return WindowIds(X("xprop -root _NET_CLIENT_LIST_STACKING")); }
    // The list runs from bottom to top, so the later position is the higher window. If either
    // window is not in the list the answer is false. Both ids must be decimal and not empty, or
    // stoul throws.
    bool Above(const std::string& upper, const std::string& lower) {
        const auto s = Stacking();
        const auto u = std::find(s.begin(), s.end(), std::stoul(upper));
        const auto l = std::find(s.begin(), s.end(), std::stoul(lower));
        return u != s.end() && l != s.end() && u > l;
    }
    bool Viewable(const std::string& window) {
        // X calls a window viewable when it and all its ancestors are mapped. One hidden together
        // with its frame does not count, while one merely covered by other windows does.
        return X("xwininfo -id " + window).find("IsViewable") != std::string::npos;
    }
    // Our popup menus are the program's only windows without a name.
    bool MenuOpen() { return X("xwininfo -root -tree").find("(has no name): (\"quorvane\"") != std::string::npos; }
    bool MenuOpenWithin(std::chrono::milliseconds t, bool open) {
        for (auto end = std::chrono::steady_clock::now() + t; std::chrono::steady_clock::now() < end; Pause(50ms))
            if (MenuOpen() == open) return true;
        // One last look after the deadline, so a change during the final pause still counts.
        return MenuOpen() == open;
    }
    void OpenSystemMenuByRightClick() {
        ClickAt(m_geometry.x + m_geometry.width / 2, m_geometry.y + 12, 3);
        ASSERT_TRUE(MenuOpenWithin(2s, true)) << "no system menu";
    }

    // Another program's window, which takes the focus.
    std::string StartOtherProgram() {
        // The tests check for xmessage themselves before calling this, so for them an empty result
        // means that its window did not appear.
        if (!Have("xmessage")) return "";
        m_others.push_back(std::make_unique<Child>(
            std::vector<std::string>{"xmessage", "-geometry", "+10+10", "another program"},
            std::map<std::string, std::string>{{"DISPLAY", m_x->Display()}}));
        return FindWindow("xmessage");
    }

    std::unique_ptr<XServer> m_x;
    std::unique_ptr<Child> m_wm;
    std::unique_ptr<Child> m_program;
    std::vector<std::unique_ptr<Child>> m_others;
    std::string m_home, m_window;
    Geometry m_geometry;
    int m_runs = 0;
};

// --- Owned windows under a window manager -------------------------------------

enum class Owned { About, MessageBox };

// Runs each test once with the About dialog and once with a message box. SetUp leaves the
// calculator running with that window open above it, and each test ends through CloseAll, which
// also checks the exit status.
class OwnedWindow : public Desktop, public ::testing::WithParamInterface<Owned> {
protected:
    // Opens the About dialog (its button) or a message box (a movie length
    // that is no number, then recalc) and returns its window.
    std::string OpenIt() {
        if (GetParam() == Owned::About) {
            ClickClient(208 + 30, 390 + 11);
            return FindWindow(kAboutTitle);
        }
        ClickClient(385 + 32, 26 + 9);  // the movie length's field, at its right end
        // End puts the caret behind the text, three BackSpaces clear a value of up to three
        // characters, and the x left over is what recalc complains about.
        Keys("End BackSpace BackSpace BackSpace x");
        ClickClient(310 + 30, 390 + 11);  // recalc
        return FindWindow(kBoxTitle);
    }
    void SetUp() override {
        Desktop::SetUp();
        if (IsSkipped()) return;
        StartX(true);
        if (IsSkipped()) return;
        ASSERT_FALSE(Start().empty()) << "no calculator window";
        m_owned = OpenIt();
        ASSERT_FALSE(m_owned.empty()) << "no owned window";
        Pause();
    }
    void CloseAll() {
        // The owned window must close first, since the calculator is disabled while it is open and
        // would not take the second Escape.
        Xdotool("windowactivate --sync " + m_owned);
        Keys("Escape");
        Xdotool("windowactivate --sync " + m_window);
        Keys("Escape");
        EXPECT_EQ(WaitExit(), 0);
    }
    std::string m_owned;
};

TEST_P(OwnedWindow, StaysAboveTheCalculatorAndAClickThereBringsItForward) {
    X("wmctrl -i -a " + m_window);  // the window manager asked to activate the calculator
    Pause();
    EXPECT_EQ(ActiveWindow(), std::stoul(m_owned));
    ClickCalculatorTexture();
    EXPECT_TRUE(Above(m_owned, m_window));
    EXPECT_EQ(ActiveWindow(), std::stoul(m_owned));
    EXPECT_TRUE(Viewable(m_owned));
    CloseAll();
}

TEST_P(OwnedWindow, IsATransientModalDialogOfTheCalculator) {
    const std::string props = X("xprop -id " + m_owned + " WM_TRANSIENT_FOR _NET_WM_WINDOW_TYPE _NET_WM_STATE");
    // xprop answers in the order asked, so the first line is WM_TRANSIENT_FOR. Cutting there keeps
    // ids from the other properties out of the count.
    const auto ids = WindowIds(props.substr(0, props.find('\n')));
    ASSERT_EQ(ids.size(), 1u) << props;
    EXPECT_EQ(ids.front(), std::stoul(m_window));
    EXPECT_NE(props.find("_NET_WM_WINDOW_TYPE_DIALOG"), std::string::npos) << props;
    EXPECT_NE(props.find("_NET_WM_STATE_MODAL"), std::string::npos) << props;
    CloseAll();
}

TEST_P(OwnedWindow, TheDisabledCalculatorsCaptionDoesNotDrag) {
    const Geometry before = GeometryOf(m_window);
    // The press is 10 pixels down, inside the caption. Had the drag worked, the window would now
    // be 100 further right and 80 lower.
    DragFrom(before.x + 120, before.y + 10, 100, 80);
    const Geometry after = GeometryOf(m_window);
    EXPECT_EQ(after.x, before.x);
    EXPECT_EQ(after.y, before.y);
    EXPECT_EQ(ActiveWindow(), std::stoul(m_owned)) << "the press brought the modal window forward";
    CloseAll();
}

TEST_P(OwnedWindow, MinimisingAndRestoringTheCalculatorBringsItBackAboveIt) {
    Xdotool("windowminimize --sync " + m_window);
    Pause();
    EXPECT_FALSE(Viewable(m_window));
    EXPECT_FALSE(Viewable(m_owned)) << "it stayed on screen alone";
    X("wmctrl -i -a " + m_window);
    Pause(500ms);
    EXPECT_TRUE(Viewable(m_window));
    EXPECT_TRUE(Viewable(m_owned));
    EXPECT_TRUE(Above(m_owned, m_window));
    CloseAll();
}

INSTANTIATE_TEST_SUITE_P(AboutAndMessageBox, OwnedWindow, ::testing::Values(Owned::About, Owned::MessageBox),
                         [](const auto& info) { return info.param == Owned::About ? "About" : "MessageBox"; });

// --- Activation and menus beside another program --------------------------------

TEST_F(Desktop, AnotherProgramTakingTheFocusTurnsTheCaptionInactiveUntilAClickBack) {
    StartX(true);
    if (IsSkipped()) return;
    if (!Have("xmessage")) GTEST_SKIP() << "xmessage is not installed";
    ASSERT_FALSE(Start().empty());
    ClickClient(385 + 32, 26 + 9);  // the movie length's field
    Keys("End BackSpace BackSpace BackSpace 4");
    EXPECT_EQ(CaptionPixel(), kNavy);

    const std::string other = StartOtherProgram();
    ASSERT_FALSE(other.empty());
    Pause(500ms);
    ASSERT_EQ(ActiveWindow(), std::stoul(other));
    EXPECT_EQ(CaptionPixel(), kGrey);

    // This click is on bare texture and not in the field, so the 2 typed next arrives there only
    // if the program gave the field its focus back. The 4 typed before and this 2 make the 42
    // checked in the settings.
    ClickCalculatorTexture();
    EXPECT_EQ(CaptionPixel(), kNavy);
    Keys("2");  // still in the movie length's field
    ClickClient(412 + 30, 390 + 11);  // exit: stores the inputs
    EXPECT_EQ(WaitExit(), 0);
    EXPECT_NE(ReadFile(SettingsPath()).find("movielen=42\n"), std::string::npos) << ReadFile(SettingsPath());
}

class MenuClick : public Desktop, public ::testing::WithParamInterface<bool> {};

TEST_P(MenuClick, ClosesAnOpenSystemMenu) {
    const bool onOtherProgram = GetParam();
    StartX(true);
    if (IsSkipped()) return;
    if (!Have("xmessage")) GTEST_SKIP() << "xmessage is not installed";
    // The other program starts first, because its window takes the focus and the calculator should
    // be the last to get it.
    const std::string other = StartOtherProgram();
    ASSERT_FALSE(other.empty());
    ASSERT_FALSE(Start().empty());
    ClickCalculatorTexture();
    OpenSystemMenuByRightClick();
    if (onOtherProgram) {
        const Geometry g = GeometryOf(other);
        ClickAt(g.x + g.width / 2, g.y + g.height / 2);
    } else {
        ClickAt(1000, 740);  // the desktop
    }
    EXPECT_TRUE(MenuOpenWithin(2s, false)) << "the menu stayed open";
    Xdotool("windowactivate --sync " + m_window);
    Keys("Escape");
    EXPECT_EQ(WaitExit(), 0);
}

INSTANTIATE_TEST_SUITE_P(ElsewhereOnTheDesktop, MenuClick, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "OnAnotherProgram" : "OnTheDesktop"; });

// --- Keys as a person presses them -----------------------------------------------

TEST_F(Desktop, AltSpaceWithAltReleasedLaterLeavesTheSystemMenuOpen) {
    StartX(false);
    ASSERT_FALSE(Start().empty());
    // windowfocus sets the X focus directly. windowactivate, used in the tests with openbox, needs
    // a window manager to carry it out.
    Xdotool("windowfocus --sync " + m_window);
    Pause();
    Xdotool("keydown alt key space");
    Pause(300ms);
    // Alt comes up only after the menu has opened, and that late release must not close it. The
    // first Escape below then closes the menu and the second the program.
    Xdotool("keyup alt");
    Pause(300ms);
    EXPECT_TRUE(MenuOpen());
    Keys("Escape");
    EXPECT_TRUE(MenuOpenWithin(1s, false));
    Keys("Escape");
    EXPECT_EQ(WaitExit(), 0);
}

// --- Closing -----------------------------------------------------------------------

enum class Closing { Escape, CloseBox, WmctrlClose, AltF4 };

class ClosingWay : public Desktop, public ::testing::WithParamInterface<Closing> {};

TEST_P(ClosingWay, EndsWithStatusZeroAndNothingOnStandardError) {
    StartX(true);
    if (IsSkipped()) return;
    StoreSettings();
    const int runs = FromEnv("QUORVANE_E2E_CLOSINGS", 3);
    for (int run = 0; run < runs; ++run) {
        SCOPED_TRACE("run " + std::to_string(run + 1));
        ASSERT_FALSE(Start().empty());
        Xdotool("windowactivate --sync " + m_window);
        switch (GetParam()) {
        case Closing::Escape: Keys("Escape"); break;
        case Closing::CloseBox:
            // Aims 3 + 2 + 8 = 13 pixels in from the right edge and 3 + 9 = 12 down from the top,
            // so in a window 500 wide at (0, 0) it clicks (487, 12).
            ClickAt(m_geometry.x + m_geometry.width - kFrame - 2 - 8, m_geometry.y + kFrame + 9);
            break;
        case Closing::WmctrlClose: X("wmctrl -i -c " + m_window); break;
        case Closing::AltF4:
            Xdotool("keydown alt");
            Pause(100ms);
            Xdotool("key F4");
            Pause(100ms);
            Xdotool("keyup alt");
            break;
        }
        ASSERT_EQ(WaitExit(), 0);
        EXPECT_EQ(ErrorOutput(), "");
    }
    EXPECT_EQ(ReadFile(SettingsPath()), kStored) << "a close that is no exit stores nothing";
}

INSTANTIATE_TEST_SUITE_P(EveryWay, ClosingWay,
                         ::testing::Values(Closing::Escape, Closing::CloseBox, Closing::WmctrlClose, Closing::AltF4),
                         [](const auto& info) {
                             switch (info.param) {
                             case Closing::Escape: return "Escape";
                             case Closing::CloseBox: return "CloseBox";
                             case Closing::WmctrlClose: return "WmctrlClose";
                             default: return "AltF4";
                             }
                         });

TEST_F(Desktop, AWindowDestroyedByAnotherClientEndsTheProgramAsACancel) {
    StartX(true);
    if (IsSkipped()) return;
    StoreSettings();
    ASSERT_FALSE(Start().empty());
    ClickClient(385 + 32, 26 + 9);
    // The stored 77 would become 75 here, so the comparison with kStored at the end fails if the
    // change is written.
    Keys("End BackSpace 5");  // a change that a cancel drops
    // windowclose destroys the window outright instead of asking the program to close it, so the
    // program gets no close request to answer.
    Xdotool("windowclose " + m_window);
    EXPECT_EQ(WaitExit(), 0);
    EXPECT_EQ(ErrorOutput(), "");
    EXPECT_EQ(ReadFile(SettingsPath()), kStored);
}

// --- Sizes the window manager imposes ------------------------------------------------

class ImposedSize : public Desktop, public ::testing::WithParamInterface<const char*> {};

TEST_P(ImposedSize, LeavesAFullyPaintedWindowOfItsOwnSize) {
    StartX(true);
    if (IsSkipped()) return;
    ASSERT_FALSE(Start().empty());
    MoveTo(1, 1);
    const std::string before = WindowPicture(m_geometry);
    ASSERT_FALSE(before.empty());
    X(std::string("wmctrl -i -r ") + m_window + " -b add," + GetParam());
    Pause(1000ms);
    const Geometry after = GeometryOf(m_window);
    EXPECT_EQ(after.width, m_geometry.width);
    EXPECT_EQ(after.height, m_geometry.height);
    EXPECT_EQ(after.x, m_geometry.x);
    EXPECT_EQ(after.y, m_geometry.y);
    // Compared inside EXPECT_TRUE so that a difference does not print two whole pictures of raw
    // bytes, as EXPECT_EQ would.
    EXPECT_TRUE(WindowPicture(after) == before) << "the window is not painted as before";
    Xdotool("windowactivate --sync " + m_window);
    Keys("Escape");
    EXPECT_EQ(WaitExit(), 0);
}

INSTANTIATE_TEST_SUITE_P(ThroughTheWindowManager, ImposedSize,
                         ::testing::Values("fullscreen", "maximized_vert,maximized_horz"),
                         [](const auto& info) { return info.param[0] == 'f' ? "Fullscreen" : "Maximised"; });

// --- No display, and a display that goes away ----------------------------------------

// A press on the caption asks the window manager to move the window. A
// press and release in one go (xdotool's click; a tap on a touchpad) ends
// before the manager takes the pointer: the window must not then follow the
// pointer until the next click. A drag still moves it.
TEST_F(Desktop, AQuickClickOnTheCaptionLeavesTheWindowWhereItIsAndADragMovesIt) {
    StartX(true);
    if (IsSkipped()) return;
    ASSERT_FALSE(Start().empty());
    const Geometry before = GeometryOf(m_window);
    for (int i = 0; i < 3; ++i) {
        ClickAt(before.x + 150, before.y + 10);
        // The target shifts by 10 pixels each round, and the second move adds 10 more, so the
        // pointer really travels after the click. A window still attached to it would show a
        // changed position.
        MoveTo(before.x + 200 + 10 * i, before.y + 140);
        MoveTo(before.x + 210 + 10 * i, before.y + 150);
        const Geometry g = GeometryOf(m_window);
        EXPECT_EQ(g.x, before.x) << "click " << i;
        EXPECT_EQ(g.y, before.y) << "click " << i;
    }
    // The pointer then goes on to before.x + 300, before.y + 300.
    const auto [dragged, after] = DragWindow(Hand(), m_window, before.x + 150, before.y + 10, 40, 80, 260, 220);
    EXPECT_EQ(dragged.x, before.x + 40);
    EXPECT_EQ(dragged.y, before.y + 80);
    EXPECT_EQ(after.x, dragged.x) << "the drag did not end with the release";
    EXPECT_EQ(after.y, dragged.y);
}

TEST_F(Desktop, WithoutADisplayItSaysWhichAndEndsWithStatusOne) {
    // Looks for a display number from 200 up that has no socket, so that connecting to it fails.
    // This test never calls StartX, so Start adds no DISPLAY of its own.
    int unused = 200;
    while (unused < 400 && std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(unused))) ++unused;
    const std::string noServer = ":" + std::to_string(unused);
    struct Case {
        std::map<std::string, std::string> env;
        std::string named;
    };
    const Case cases[] = {
        {{{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}}, "DISPLAY"},
        {{{"DISPLAY", noServer}}, noServer},
        {{{"DISPLAY", ""}, {"WAYLAND_DISPLAY", "quorvane-no-such-socket"}}, "quorvane-no-such-socket"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named);
        Start(c.env, false);
        const std::optional<int> code = m_program->WaitExit(2000ms);
        ASSERT_TRUE(code.has_value()) << "still running after two seconds";
        EXPECT_EQ(*code, 1);
        const std::string err = ErrorOutput();
        // Exactly one newline means one complete line: silence fails, and so does a second
        // message.
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_NE(err.find(c.named), std::string::npos) << err;
    }
}

TEST_F(Desktop, TheXServerGoingAwayEndsItAtOnceWithOneLineAndNothingStored) {
    const int runs = FromEnv("QUORVANE_E2E_XKILLS", 20);
    StoreSettings();
    for (int run = 0; run < runs; ++run) {
        SCOPED_TRACE("run " + std::to_string(run + 1));
        // Each run needs a new server because the last one was ended on purpose, and its end can
        // meet the program at a different point of its work each time.
        StartX(false);
        ASSERT_FALSE(Start().empty());
        m_x.reset();  // the server ends
        const std::optional<int> code = m_program->WaitExit(2000ms);
        ASSERT_TRUE(code.has_value()) << "still running two seconds after the display went";
        EXPECT_NE(*code, 0);
        const std::string err = ErrorOutput();
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_NE(err.find("display"), std::string::npos) << err;
        EXPECT_EQ(ReadFile(SettingsPath()), kStored);
    }
}

}  // namespace

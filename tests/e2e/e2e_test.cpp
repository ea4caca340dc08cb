// The real program under Xvfb, driven with xdotool the way a user drives it:
// the windows that appear, what a screenshot shows, and the settings file
// after it ends. Each test starts its own X server on a free display with a
// temporary home, and keeps its screenshots in the build's artifacts folder.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/resources/resources.h"
#include "res/program_resources.h"
#include "res/resource_ids.h"
#include "tests/e2e/x_session.h"

namespace {

using namespace std::chrono_literals;

constexpr int kClientWidth = 487, kClientHeight = 424;
const std::string kTitle = "Quorvane V1.0.2";
const std::string kAboutTitle = "About Quorvane";

using namespace e2e;

struct Point {
    int x = 0, y = 0;
};

// A screenshot of the whole screen, 0x00RRGGBB. A point outside it (in a
// capture that failed, all of them) reads as a value no pixel has.
struct Shot {
    static constexpr std::uint32_t kNoPixel = 0xFF000000u;
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
    std::uint32_t At(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height || pixels.empty()) return kNoPixel;
        return pixels[static_cast<std::size_t>(y) * width + x];
    }
};

class EndToEnd : public XSession {
protected:
    void SetUp() override {
        OpenSession({"Xvfb", "xdotool", "xdpyinfo", "import", "convert"}, "quorvane-e2e");
        if (IsSkipped() || HasFatalFailure()) return;
        RegisterProgramResources();
    }

    // Starts the program and waits for its window.
    std::string Start() {
        m_program = std::make_unique<Child>(
            std::vector<std::string>{QUORVANE_PROGRAM, "--ignored", "argument"},
            ProgramEnv({{"LSAN_OPTIONS", "suppressions=" QUORVANE_LSAN_SUPPRESSIONS}}), -1,
            m_home + "/stderr.log");
        EXPECT_TRUE(m_program->Started());
        std::string window = FindWindow(kTitle);
        return window;
    }
    // A run that ends badly shows what the program wrote to its error output.
    std::optional<int> WaitExit() {
        const std::optional<int> code = m_program->WaitExit();
        if (code != 0) {
            std::ifstream log(m_home + "/stderr.log");
            std::cerr << "program exit " << (code ? std::to_string(*code) : "none") << "; its stderr:\n"
                      << log.rdbuf() << "\n";
        }
        return code;
    }

    // The screen position of the calculator's client origin: our own frame is
    // as wide on the left, right and bottom, and the caption adds to the top.
    void LocateClient(const std::string& window) {
        const Geometry g = GeometryOf(window);
        const int side = (g.width - kClientWidth) / 2;
        m_client = {g.x + side, g.y + g.height - side - kClientHeight};
        m_window = g;
    }
    // Dialog units of the calculator's template to screen pixels, as the
    // dialog manager converts them (base units 6x13, rounded down).
    static int PxX(double dlu) { return static_cast<int>(dlu * 6 / 4); }
    static int PxY(double dlu) { return static_cast<int>(dlu * 13 / 8); }
    Point Screen(double xDlu, double yDlu) const {
        return {m_client.x + PxX(xDlu), m_client.y + PxY(yDlu)};
    }
    // A control's template rectangle on the screen: position and size are
    // converted separately, as the dialog manager does.
    struct Box {
        Point tl, br;  // br exclusive
    };
    Box ScreenBox(const double (&r)[4]) const {
        const Point tl = Screen(r[0], r[1]);
        return {tl, {tl.x + PxX(r[2]), tl.y + PxY(r[3])}};
    }
    void Focus(const std::string& window) { Xdotool("windowfocus --sync " + window); }
    void MoveTo(Point p) {
        Xdotool("mousemove --sync " + std::to_string(p.x) + " " + std::to_string(p.y));
        Pause(150ms);
    }
    void ClickAt(Point p, int button = 1) {
        MoveTo(p);
        Xdotool("click " + std::to_string(button));
        Pause();
    }
    void Key(const std::string& keys) {
        Xdotool("key --delay 40 " + keys);
        Pause();
    }
    // One key pressed and released with a person's pause between.
    void Press(const std::string& key) {
        Xdotool("keydown " + key);
        Pause(80ms);
        Xdotool("keyup " + key);
        Pause();
    }
    void Type(const std::string& text) {
        Xdotool("type --delay 40 '" + text + "'");
        Pause();
    }
    // Replaces the text of the number field whose template rectangle is given.
    void Retype(const double (&r)[4], const std::string& text) {
        const Box b = ScreenBox(r);
        ClickAt({b.br.x - 4, (b.tl.y + b.br.y) / 2});
        Key("End BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace");
        Type(text);
    }

    Shot Screenshot(const std::string& name) {
        const std::string dir = QUORVANE_ARTIFACTS;
        std::filesystem::create_directories(dir);
        const std::string path = dir + "/" + name + ".png";
        std::filesystem::remove(path);  // never the picture of an earlier run
        X("import -window root '" + path + "'");
        const std::string raw = Shell("convert '" + path + "' -depth 8 rgb:- 2>/dev/null");
        Shot shot;
        shot.width = 1024;
        shot.height = 768;
        if (raw.size() != static_cast<std::size_t>(shot.width * shot.height * 3)) {
            ADD_FAILURE() << "the screenshot " << name << " failed: " << raw.size() << " bytes";
            return Shot{};
        }
        shot.pixels.resize(raw.size() / 3);
        for (std::size_t i = 0; i < shot.pixels.size(); ++i) {
            const auto* p = reinterpret_cast<const unsigned char*>(raw.data()) + i * 3;
            shot.pixels[i] = (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
        }
        return shot;
    }
    // A rectangle of the screenshot, in dialog units of the calculator.
    std::vector<std::uint32_t> Region(const Shot& shot, const double (&r)[4], int inset = 0) const {
        const Box b = ScreenBox(r);
        std::vector<std::uint32_t> out;
        for (int py = b.tl.y + inset; py < b.br.y - inset; ++py)
            for (int px = b.tl.x + inset; px < b.br.x - inset; ++px) out.push_back(shot.At(px, py));
        return out;
    }

    std::string SettingsFile() const {
        std::ifstream in(m_home + "/config/Dravlin/Quorvane/quorvane.ini", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    Point m_client;
    Geometry m_window;
};

// Template rectangles (dialog units) of the controls the tests touch.
constexpr double kMovie[] = {257, 16, 24, 12};
constexpr double kAudio[] = {211, 160, 21, 12};
constexpr double kRecalc[] = {207, 240, 41, 14};
constexpr double kAbout[] = {139, 240, 41, 14};
constexpr double kExit[] = {275, 240, 41, 14};
constexpr double kVideo[] = {123, 185, 106, 16};

}  // namespace

// The fixture's helpers are protected; tests reach them as members.
#define CENTRE(r) Screen((r)[0] + (r)[2] / 2, (r)[1] + (r)[3] / 2)

TEST_F(EndToEnd, OpensItsWindowAndEndsOnExitEscapeAndTheCloseBox) {
    // "exit": ends and stores.
    std::string window = Start();
    ASSERT_FALSE(window.empty()) << "no window titled " << kTitle;
    LocateClient(window);
    EXPECT_EQ(m_window.width - kClientWidth, 6) << "frame of " << m_window.width << " px wide";
    EXPECT_EQ(m_window.height - kClientHeight, 25) << "frame of " << m_window.height << " px high";
    ClickAt(CENTRE(kExit));
    EXPECT_EQ(WaitExit(), 0);
    EXPECT_NE(SettingsFile().find("movielen=35\n"), std::string::npos);

    // Escape and the close box: end without storing what changed.
    std::filesystem::remove(m_home + "/config/Dravlin/Quorvane/quorvane.ini");
    for (const char* how : {"Escape", "close box"}) {
        SCOPED_TRACE(how);
        window = Start();
        ASSERT_FALSE(window.empty());
        LocateClient(window);
        Retype(kMovie, "77");
        if (std::string(how) == "Escape") {
            Focus(window);
            Key("Escape");
        } else {
            ClickAt({m_window.x + m_window.width - 3 - 2 - 8, m_window.y + 3 + 9});
        }
        EXPECT_EQ(WaitExit(), 0);
        EXPECT_EQ(SettingsFile(), "");
    }
}

TEST_F(EndToEnd, ExitKeepsTheInputsAndEscapeDropsThem) {
    std::string window = Start();
    ASSERT_FALSE(window.empty());
    LocateClient(window);
    Focus(window);
    Retype(kMovie, "90");
    Retype(kAudio, "224");
    ClickAt(CENTRE(kRecalc));  // takes the focus, and the caret, out of the fields
    MoveTo({2, 2});
    const Shot typed = Screenshot("e2e_typed");
    ASSERT_FALSE(typed.pixels.empty());
    ClickAt(CENTRE(kExit));
    ASSERT_EQ(WaitExit(), 0);
    const std::string stored = SettingsFile();
    EXPECT_NE(stored.find("movielen=90\n"), std::string::npos) << stored;
    EXPECT_NE(stored.find("audio=224\n"), std::string::npos) << stored;

    // The stored inputs show again: the fields and the video rate look as
    // they did when the program ended.
    auto expectSameAs = [&](const Shot& reference, const Shot& now) {
        EXPECT_EQ(Region(now, kMovie, 3), Region(reference, kMovie, 3)) << "movie length";
        EXPECT_EQ(Region(now, kAudio, 3), Region(reference, kAudio, 3)) << "audio rate";
        EXPECT_EQ(Region(now, kVideo), Region(reference, kVideo)) << "video rate";
    };
    window = Start();
    ASSERT_FALSE(window.empty());
    LocateClient(window);
    MoveTo({2, 2});
    expectSameAs(typed, Screenshot("e2e_restored"));

    // Changed, then Escape: the next start shows the stored inputs still.
    Focus(window);
    Retype(kMovie, "120");
    Focus(window);
    Key("Escape");
    ASSERT_EQ(WaitExit(), 0);
    EXPECT_EQ(SettingsFile(), stored);
    window = Start();
    ASSERT_FALSE(window.empty());
    LocateClient(window);
    MoveTo({2, 2});
    expectSameAs(typed, Screenshot("e2e_after_escape"));
    Focus(window);
    Key("Escape");
    EXPECT_EQ(WaitExit(), 0);
}

TEST_F(EndToEnd, ScreenshotsShowTheSkinAndTheHoverLook) {
    const std::string window = Start();
    ASSERT_FALSE(window.empty());
    LocateClient(window);
    MoveTo({2, 2});
    const Shot rest = Screenshot("e2e_calculator");
    ASSERT_FALSE(rest.pixels.empty());

    // Texture where nothing else is drawn, tiled from the client origin.
    const auto tile = res::LoadBitmapImage(IDB_BACKDROP);
    ASSERT_TRUE(tile.has_value());
    auto texture = [&](int x, int y) {
        return tile->pixels[static_cast<std::size_t>(y % tile->height) * tile->width + x % tile->width];
    };
    int matching = 0, total = 0;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < kClientWidth; ++x, ++total)
            matching += rest.At(m_client.x + x, m_client.y + y) == texture(x, y);
    EXPECT_EQ(matching, total) << "texture along the top edge";

    // Banner and logo through their masks: the image where the mask is white,
    // the texture where it is black.
    struct Picture {
        const char* name;
        unsigned image, mask;
        double x, y;
    };
    for (const Picture& p : {Picture{"banner", IDB_TITLE_BANNER, IDB_TITLE_BANNER_MASK, 7, 7},
                             Picture{"logo", IDB_MAKER_LOGO, IDB_MAKER_LOGO_MASK, 7, 226}}) {
        SCOPED_TRACE(p.name);
        const auto image = res::LoadBitmapImage(p.image);
        const auto mask = res::LoadBitmapImage(p.mask);
        ASSERT_TRUE(image && mask);
        const Point at = Screen(p.x, p.y);
        int good = 0;
        for (int y = 0; y < image->height; ++y)
            for (int x = 0; x < image->width; ++x) {
                const std::size_t i = static_cast<std::size_t>(y) * image->width + x;
                const int cx = at.x - m_client.x + x, cy = at.y - m_client.y + y;
                const std::uint32_t want = mask->pixels[i] ? image->pixels[i] : texture(cx, cy);
                good += rest.At(at.x + x, at.y + y) == want;
            }
        EXPECT_GT(good * 100, image->width * image->height * 95);
    }

    // Rounded buttons: black outline on the edges' middles, texture in the corners.
    for (const auto* button : {&kRecalc, &kAbout, &kExit}) {
        const auto [tl, br] = ScreenBox(*button);
        EXPECT_EQ(rest.At((tl.x + br.x) / 2, tl.y), 0x000000u);
        EXPECT_EQ(rest.At((tl.x + br.x) / 2, br.y - 1), 0x000000u);
        EXPECT_EQ(rest.At(tl.x, tl.y), texture(tl.x - m_client.x, tl.y - m_client.y));
    }
    // Flat fields: one colour all round the frame, not a sunken edge.
    {
        const auto [tl, br] = ScreenBox(kAudio);
        const std::uint32_t frame = rest.At(tl.x, tl.y);
        EXPECT_EQ(rest.At(br.x - 1, br.y - 1), frame);
        EXPECT_EQ(rest.At(tl.x + 1, br.y - 2), frame);
        EXPECT_EQ(rest.At(br.x - 2, tl.y + 1), frame);
    }

    // The pointer over "recalc": inside the outline, the rest look inverted.
    MoveTo(CENTRE(kRecalc));
    const Shot hot = Screenshot("e2e_recalc_hot");
    ASSERT_FALSE(hot.pixels.empty());
    const auto [tl, br] = ScreenBox(kRecalc);
    const int h = br.y - tl.y;
    int inverted = 0, inside = 0;
    for (int y = tl.y + 3; y < br.y - 3; ++y)
        for (int x = tl.x + h / 2; x < br.x - h / 2; ++x, ++inside)
            inverted += hot.At(x, y) == (~rest.At(x, y) & 0xFFFFFFu);
    EXPECT_EQ(inverted, inside);
    EXPECT_EQ(hot.At((tl.x + br.x) / 2, tl.y), 0x000000u) << "the outline stays black";

    Focus(window);
    Key("Escape");
    EXPECT_EQ(WaitExit(), 0);
}

// The pointer rests on "recalc" while a message box opened from the keyboard
// takes the pointer capture. Once the box is gone and the pointer moves off,
// "recalc" looks exactly as it did at rest, and hovering it inverts it again.
TEST_F(EndToEnd, RecalcReturnsToRestAfterAMessageBoxOpenedFromTheKeyboard) {
    const std::string window = Start();
    ASSERT_FALSE(window.empty());
    LocateClient(window);
    MoveTo({2, 2});
    const Shot rest = Screenshot("e2e_recalc_rest");
    ASSERT_FALSE(rest.pixels.empty());
    const auto [tl, br] = ScreenBox(kRecalc);
    const int h = br.y - tl.y;
    auto insideInverted = [&](const Shot& shot) {
        int inverted = 0, inside = 0;
        for (int y = tl.y + 3; y < br.y - 3; ++y)
            for (int x = tl.x + h / 2; x < br.x - h / 2; ++x, ++inside)
                inverted += shot.At(x, y) == (~rest.At(x, y) & 0xFFFFFFu);
        return inverted == inside;
    };

    Retype(kMovie, "x");  // the focus in a field, with a value that fails
    MoveTo(CENTRE(kRecalc));
    ASSERT_TRUE(insideInverted(Screenshot("e2e_recalc_hover")));
    Press("Return");  // recalc, the default button: the box about the field
    const std::string box = FindWindow("quorvane");
    ASSERT_FALSE(box.empty()) << "no message box";
    Focus(box);
    Press("Return");
    EXPECT_TRUE(FindWindowNow("quorvane").empty());

    MoveTo({2, 2});
    EXPECT_EQ(Region(Screenshot("e2e_recalc_after_box"), kRecalc), Region(rest, kRecalc));
    MoveTo(CENTRE(kRecalc));
    EXPECT_TRUE(insideInverted(Screenshot("e2e_recalc_hover_again")));
    MoveTo({2, 2});
    EXPECT_EQ(Region(Screenshot("e2e_recalc_rest_again"), kRecalc), Region(rest, kRecalc));

    Focus(window);
    Key("Escape");
    EXPECT_EQ(WaitExit(), 0);
}

// A megabyte on the clipboard (sent in increments, which SDL alone cannot
// read): the paste fills the field up to its limit, and the owner, serving a
// single request, finishes and ends instead of waiting for us.
TEST_F(EndToEnd, PastingAMegabyteFillsTheFieldAndReleasesTheOwner) {
    if (!Have("xclip")) GTEST_SKIP() << "xclip is not installed";
    const std::string window = Start();
    ASSERT_FALSE(window.empty());
    LocateClient(window);
    const std::string file = m_home + "/clip.txt";
    std::ofstream(file, std::ios::binary) << std::string(1024 * 1024, '7');
    Child owner({"xclip", "-quiet", "-selection", "clipboard", "-loops", "1", "-i", file},
                {{"DISPLAY", m_x->Display()}});
    Pause(500ms);

    ClickAt(CENTRE(kAudio));
    Key("ctrl+a ctrl+v");
    EXPECT_EQ(owner.WaitExit(5s), 0) << "the clipboard's owner was left waiting";
    Key("ctrl+a ctrl+c");  // the field's text back onto the clipboard, from us
    EXPECT_EQ(X("timeout 5 xclip -selection clipboard -o"), std::string(32767, '7'));

    Focus(window);
    Key("Escape");
    EXPECT_EQ(WaitExit(), 0);
}

TEST_F(EndToEnd, AboutOpensCentredFromItsButtonAndFromTheSystemMenu) {
    const std::string window = Start();
    ASSERT_FALSE(window.empty());
    LocateClient(window);

    ClickAt(CENTRE(kAbout));
    std::string about = FindWindow(kAboutTitle);
    ASSERT_FALSE(about.empty()) << "no About window";
    const Geometry a = GeometryOf(about);
    EXPECT_LE(std::abs((a.x + a.width / 2) - (m_window.x + m_window.width / 2)), 1);
    EXPECT_LE(std::abs((a.y + a.height / 2) - (m_window.y + m_window.height / 2)), 1);
    MoveTo({2, 2});
    Screenshot("e2e_about");
    Focus(about);
    Key("Escape");
    EXPECT_TRUE(FindWindowNow(kAboutTitle).empty());

    // A right click on the caption opens the system menu; its last entry is ours.
    ClickAt({m_window.x + m_window.width / 2, m_window.y + 12}, 3);
    Screenshot("e2e_system_menu");
    const std::string menus = X("xdotool search --onlyvisible --name '' 2>/dev/null");
    std::string menu;
    Geometry m;
    for (std::istringstream ids(menus); ids >> menu;) {
        m = GeometryOf(menu);
        if (menu != window && m.width > 0 && m.height > 40 && m.height < 300) break;
        menu.clear();
    }
    ASSERT_FALSE(menu.empty()) << "no menu window";
    ClickAt({m.x + m.width / 2, m.y + m.height - 10});
    about = FindWindow(kAboutTitle);
    ASSERT_FALSE(about.empty()) << "the menu entry opened no About window";
    Focus(about);
    Key("Escape");

    Focus(window);
    Key("Escape");
    EXPECT_EQ(WaitExit(), 0);
}

// The interface scale on a real display: the program under its own Xvfb,
// once at scale 1 and once at GDK_SCALE=2. At scale 2 the window is exactly
// twice as large and, sampled down by two, shows the scale-1 pixels exactly;
// a click lands on the same control at both scales. Without GDK_SCALE the
// desktop's Xft.dpi sets the scale. Skips itself when Xvfb, xdotool, xprop or
// ImageMagick is missing; screenshots stay in the build's artifacts folder.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/x_session.h"

namespace {

using e2e::Child;
using e2e::Geometry;
using e2e::Shell;

using namespace std::chrono_literals;

const std::string kTitle = "Quorvane V1.0.2";
// The "74 min" radio button's centre in window pixels at 96 DPI: the
// template's 95,44,42,12 dialog units at 6x13, inside the 3-pixel frame and
// the 22-pixel caption.
constexpr int kRadio74X = 3 + 142 + 31, kRadio74Y = 22 + 71 + 9;

class HiDpi : public e2e::XSession {
protected:
    void SetUp() override {
        // Room for the calculator at scale 2 (986x898); no reset between
        // clients, so resources set on the root window stay.
        OpenSession({"Xvfb", "xdotool", "xprop", "import", "convert", "compare"}, "quorvane-hidpi", "2048x1536x24",
                    {"-noreset"});
        if (IsSkipped() || HasFatalFailure()) return;
        m_artifacts = std::string(QUORVANE_ARTIFACTS) + "/hidpi";
        std::filesystem::create_directories(m_artifacts);
        // The pointer starts in the middle of the screen, over the window.
        Xdotool("mousemove 0 0");
    }
    // Starts the program with GDK_SCALE=`scale` (0: empty, so the desktop's
    // DPI decides) and returns its window id.
    std::string Start(int scale) {
        m_program.reset();
        m_program = std::make_unique<Child>(std::vector<std::string>{QUORVANE_PROGRAM},
                                            ProgramEnv({{"GDK_SCALE", scale ? std::to_string(scale) : ""}}));
        EXPECT_TRUE(m_program->Started());
        return FindWindow(kTitle);
    }
    void Stop() { m_program.reset(); }

    // The window's pixels once two screenshots in a row agree (painting is
    // done), saved as <name>.png; returns the path.
    std::string Screenshot(const std::string& window, const std::string& name) {
        const std::string path = m_artifacts + "/" + name + ".png";
        const std::string previous = m_artifacts + "/" + name + "-previous.png";
        for (int i = 0; i < 40; ++i) {
            std::this_thread::sleep_for(150ms);
            X("import -window " + window + " " + path);
            if (i > 0 && Differing(path, previous) == "0") break;
            std::filesystem::copy_file(path, previous, std::filesystem::copy_options::overwrite_existing);
        }
        std::filesystem::remove(previous);
        return path;
    }

    // compare -metric AE: the number of differing pixels, as text.
    std::string Differing(const std::string& a, const std::string& b) {
        std::string out = Shell("compare -metric AE " + a + " " + b + " null: 2>&1");
        while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
        return out;
    }

    std::string Half(const std::string& path) {
        const std::string half = path.substr(0, path.size() - 4) + "-half.png";
        Shell("convert " + path + " -sample 50% " + half);
        return half;
    }

    void ClickAt(const std::string& window, int x, int y) {
        Xdotool("mousemove --window " + window + " " + std::to_string(x) + " " + std::to_string(y) + " click 1");
        Xdotool("mousemove 0 0");
    }

    std::string m_artifacts;
};

TEST_F(HiDpi, ScaleTwoIsScaleOneEnlargedPixelForPixel) {
    const std::string one = Start(1);
    ASSERT_FALSE(one.empty());
    const Geometry g1 = GeometryOf(one);
    const std::string shot1 = Screenshot(one, "scale1");
    ClickAt(one, kRadio74X, kRadio74Y);
    const std::string clicked1 = Screenshot(one, "scale1-clicked");
    Stop();

    const std::string two = Start(2);
    ASSERT_FALSE(two.empty());
    const Geometry g2 = GeometryOf(two);
    EXPECT_EQ(g2.width, 2 * g1.width);
    EXPECT_EQ(g2.height, 2 * g1.height);
    const std::string shot2 = Screenshot(two, "scale2");
    EXPECT_EQ(Differing(shot1, Half(shot2)), "0") << "see " << m_artifacts;
    EXPECT_NE(Differing(shot1, clicked1), "0") << "the click on 74 min changed nothing";

    // The pointer is scaled back: the click at twice the place hits the same control.
    ClickAt(two, 2 * kRadio74X + 1, 2 * kRadio74Y + 1);
    const std::string clicked2 = Screenshot(two, "scale2-clicked");
    EXPECT_EQ(Differing(clicked1, Half(clicked2)), "0") << "see " << m_artifacts;
}

TEST_F(HiDpi, XftDpiSetsTheScaleUnlessGdkScaleNamesOne) {
    X("xprop -root -format RESOURCE_MANAGER 8s -set RESOURCE_MANAGER 'Xft.dpi: 192'");
    std::string window = Start(0);
    ASSERT_FALSE(window.empty());
    const Geometry fromDpi = GeometryOf(window);
    Stop();
    window = Start(1);
    ASSERT_FALSE(window.empty());
    const Geometry one = GeometryOf(window);
    EXPECT_EQ(fromDpi.width, 2 * one.width);
    EXPECT_EQ(fromDpi.height, 2 * one.height);
}

}  // namespace

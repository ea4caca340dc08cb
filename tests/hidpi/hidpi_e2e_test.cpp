// The interface scale on a real display: the program under its own Xvfb,
// once at scale 1 and once at GDK_SCALE=2. At scale 2 the window is exactly
// twice as large and, sampled down by two, shows the scale-1 pixels exactly;
// a click lands on the same control at both scales. Without GDK_SCALE the
// desktop's Xft.dpi sets the scale. Skips itself when Xvfb, xdotool, xprop or
// ImageMagick is missing; screenshots stay in the build's artifacts folder.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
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
    // done), saved as <name>.png; returns the path. A capture that fails
    // fails the test, and never leaves an earlier run's picture in its place.
    std::string Screenshot(const std::string& window, const std::string& name) {
        const std::string path = m_artifacts + "/" + name + ".png";
        const std::string previous = m_artifacts + "/" + name + "-previous.png";
        for (int i = 0; i < 40; ++i) {
            std::this_thread::sleep_for(150ms);
            std::filesystem::remove(path);
            int status = -1;
            X("import -window " + window + " " + path, &status);
            std::error_code error;
            if (status != 0 || std::filesystem::file_size(path, error) == 0) {
                ADD_FAILURE() << "the screenshot " << name << " failed";
                break;
            }
            if (i > 0 && Differing(path, previous) == 0) break;
            std::filesystem::copy_file(path, previous, std::filesystem::copy_options::overwrite_existing);
        }
        std::filesystem::remove(previous);
        return path;
    }

    // compare -metric AE: the number of differing pixels. Anything but a
    // count (an error, pictures of different sizes) fails the test and gives
    // -1, which no comparison with a count takes for a match or a difference.
    long long Differing(const std::string& a, const std::string& b) {
        int status = -1;
        const std::string out = Shell("compare -metric AE " + a + " " + b + " null: 2>&1", &status);
        // Exit status 0: alike, 1: different, 2: an error. Large counts come
        // in exponent form (1.2e+06), so read a number, then insist it is whole.
        const char* begin = out.c_str();
        char* end = nullptr;
        const double count = std::strtod(begin, &end);
        const std::string rest = end ? std::string(end) : out;
        const bool whole = end != begin && count >= 0 && count == std::floor(count) &&
                           rest.find_first_not_of(" \n") == std::string::npos;
        if ((status != 0 && status != 1) || !whole) {
            ADD_FAILURE() << "compare " << a << " " << b << " gave no count: " << out;
            return -1;
        }
        return static_cast<long long>(count);
    }

    std::string Half(const std::string& path) {
        const std::string half = path.substr(0, path.size() - 4) + "-half.png";
        std::filesystem::remove(half);
        int status = -1;
        Shell("convert " + path + " -sample 50% " + half + " 2>&1", &status);
        if (status != 0) ADD_FAILURE() << "could not halve " << path;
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
    EXPECT_EQ(Differing(shot1, Half(shot2)), 0) << "see " << m_artifacts;
    EXPECT_GT(Differing(shot1, clicked1), 0) << "the click on 74 min changed nothing";

    // The pointer is scaled back: the click at twice the place hits the same control.
    ClickAt(two, 2 * kRadio74X + 1, 2 * kRadio74Y + 1);
    const std::string clicked2 = Screenshot(two, "scale2-clicked");
    EXPECT_EQ(Differing(clicked1, Half(clicked2)), 0) << "see " << m_artifacts;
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

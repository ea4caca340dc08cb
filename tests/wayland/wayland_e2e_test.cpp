// The real program on a Wayland compositor with no X server: weston,
// headless, rendering in software, each test with its own socket and a
// private runtime folder. What it shows must be, pixel for pixel, what the
// same program shows on X (Xvfb); SIGTERM ends it as a close does; a
// compositor it cannot use, or a missing Wayland module, gets one line and
// status 1.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <wayland-server-core.h>
#include <wayland-server-protocol.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/x_session.h"

namespace {

using namespace e2e;
using namespace std::chrono_literals;

const std::string kTitle = "Quorvane V1.0.2";

struct Image {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;  // 0x00RRGGBB
    std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
    bool operator<(const Image& o) const { return pixels < o.pixels; }
};

// An image file's pixels through ImageMagick, cropped when `crop` is given.
Image Load(const std::string& path, const std::string& crop = "") {
    const std::string size = Shell("identify -format '%w %h' '" + path + "' 2>/dev/null");
    Image img;
    std::istringstream(size) >> img.width >> img.height;
    std::string raw = Shell("convert '" + path + "' " + (crop.empty() ? "" : "-crop " + crop + " +repage ") +
                            "-depth 8 rgb:- 2>/dev/null");
    if (!crop.empty()) {
        int w = 0, h = 0;
        std::sscanf(crop.c_str(), "%dx%d", &w, &h);
        img.width = w;
        img.height = h;
    }
    if (img.width <= 0 || raw.size() != static_cast<std::size_t>(img.width) * img.height * 3) return Image{};
    img.pixels.resize(raw.size() / 3);
    for (std::size_t i = 0; i < img.pixels.size(); ++i) {
        const auto* p = reinterpret_cast<const unsigned char*>(raw.data()) + i * 3;
        img.pixels[i] = (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
    }
    return img;
}

// Whether `part` appears in `whole`, exactly, anywhere.
bool Contains(const Image& whole, const Image& part) {
    if (part.width == 0 || part.width > whole.width || part.height > whole.height) return false;
    for (int y = 0; y + part.height <= whole.height; ++y)
        for (int x = 0; x + part.width <= whole.width; ++x) {
            bool same = true;
            for (int py = 0; py < part.height && same; ++py)
                for (int px = 0; px < part.width && same; ++px) same = whole.At(x + px, y + py) == part.At(px, py);
            if (same) return true;
        }
    return false;
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class Wayland : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* tool : {"weston", "weston-screenshooter", "convert", "identify"})
            if (!Have(tool)) GTEST_SKIP() << tool << " is not installed: Wayland test skipped";
        // Private: the compositor's socket and the program's runtime files.
        std::string pattern = "/tmp/quorvane-wayland-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
        ::chmod(m_dir.c_str(), 0700);
        std::filesystem::create_directories(m_dir + "/home");
    }
    void TearDown() override {
        m_program.reset();
        m_compositor.reset();
        std::error_code ignored;
        if (!m_dir.empty()) std::filesystem::remove_all(m_dir, ignored);
    }

    // Weston without X, input or GPU; `--debug` lets the screenshooter in.
    void StartWeston(int scale = 1) {
        m_compositor = std::make_unique<Child>(
            std::vector<std::string>{"weston", "--backend=headless-backend.so", "--use-pixman", "--debug",
                                     "--socket=" + kSocket, "--width=1024", "--height=768",
                                     "--scale=" + std::to_string(scale), "--idle-time=0"},
            std::map<std::string, std::string>{{"XDG_RUNTIME_DIR", m_dir}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}},
            -1, m_dir + "/weston.log");
        ASSERT_TRUE(m_compositor->Started());
        for (int i = 0; i < 250 && !std::filesystem::exists(m_dir + "/" + kSocket); ++i) Pause(20ms);
        ASSERT_TRUE(std::filesystem::exists(m_dir + "/" + kSocket)) << ReadAll(m_dir + "/weston.log");
    }

    void StartProgram(std::map<std::string, std::string> more = {}, const std::string& program = QUORVANE_PROGRAM) {
        more.emplace("XDG_RUNTIME_DIR", m_dir);
        more.emplace("WAYLAND_DISPLAY", kSocket);
        more.emplace("DISPLAY", "");
        more.emplace("HOME", m_dir + "/home");
        more.emplace("XDG_CONFIG_HOME", m_dir + "/home/config");
        more.emplace("LSAN_OPTIONS", "suppressions=" QUORVANE_LSAN_SUPPRESSIONS);
        m_program = std::make_unique<Child>(std::vector<std::string>{program}, more, -1, m_dir + "/stderr.log");
        ASSERT_TRUE(m_program->Started());
    }

    // The compositor's whole output now, kept among the build's artifacts.
    Image Screenshot(const std::string& name) {
        const std::string dir = QUORVANE_ARTIFACTS;
        std::filesystem::create_directories(dir);
        std::filesystem::remove_all(m_dir + "/shots");
        std::filesystem::create_directories(m_dir + "/shots");
        Shell("cd '" + m_dir + "/shots' && XDG_RUNTIME_DIR='" + m_dir + "' WAYLAND_DISPLAY=" + kSocket +
              " timeout 10 weston-screenshooter >/dev/null 2>&1");
        for (const auto& entry : std::filesystem::directory_iterator(m_dir + "/shots")) {
            const std::string kept = dir + "/" + name + ".png";
            std::filesystem::copy_file(entry.path(), kept, std::filesystem::copy_options::overwrite_existing);
            return Load(kept);
        }
        return Image{};
    }

    const std::string kSocket = "quorvane-test";
    std::string m_dir;
    std::unique_ptr<Child> m_compositor;
    std::unique_ptr<Child> m_program;
};

// The calculator's window as the X11 host shows it, in each look it takes
// while idle (a caret blinks in the focused field).
std::set<Image> X11Looks() {
    std::set<Image> looks;
    XServer x;
    if (x.Display().empty()) return looks;
    std::string home = "/tmp/quorvane-wayland-x-XXXXXX";
    if (!::mkdtemp(home.data())) return looks;
    {
        Child program({QUORVANE_PROGRAM}, {{"DISPLAY", x.Display()}, {"HOME", home}, {"XDG_CONFIG_HOME", home + "/config"},
                                           {"WAYLAND_DISPLAY", ""},
                                           {"LSAN_OPTIONS", "suppressions=" QUORVANE_LSAN_SUPPRESSIONS}});
        const std::string id = [&] {
            std::istringstream ids(Shell("DISPLAY=" + x.Display() + " timeout 20 xdotool search --sync --onlyvisible --name '^" +
                                         kTitle + "$'"));
            std::string first;
            ids >> first;
            return first;
        }();
        if (!id.empty()) {
            Pause(500ms);
            const Geometry g = ParseGeometry(Shell("DISPLAY=" + x.Display() + " xdotool getwindowgeometry --shell " + id));
            const std::string crop = std::to_string(g.width) + "x" + std::to_string(g.height) + "+" +
                                     std::to_string(g.x) + "+" + std::to_string(g.y);
            for (int i = 0; i < 6; ++i) {
                const std::string path = home + "/x.png";
                Shell("DISPLAY=" + x.Display() + " import -window root '" + path + "'");
                looks.insert(Load(path, crop));
                Pause(200ms);
            }
        }
    }
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
    return looks;
}

// Each pixel of `img` as a k x k block: what a crisp enlargement shows.
Image Enlarged(const Image& img, int k) {
    Image out;
    out.width = img.width * k;
    out.height = img.height * k;
    out.pixels.resize(static_cast<std::size_t>(out.width) * out.height);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) out.pixels[static_cast<std::size_t>(y) * out.width + x] = img.At(x / k, y / k);
    return out;
}

class WaylandAtScale : public Wayland, public ::testing::WithParamInterface<int> {};

// At the output's scale 2 every layer pixel is a 2x2 block of one colour:
// the X11 rendering enlarged by pixel replication, nothing smoothed.
TEST_P(WaylandAtScale, ShowsTheCalculatorPixelForPixelAsOnX11AndEndsCleanlyOnSigterm) {
    const int scale = GetParam();
    for (const char* tool : {"Xvfb", "xdotool", "import"})
        if (!Have(tool)) GTEST_SKIP() << tool << " is not installed: no X11 rendering to compare with";
    static const std::set<Image> looks = X11Looks();
    ASSERT_FALSE(looks.empty()) << "the X11 rendering could not be captured";
    ASSERT_GT(looks.begin()->width, 400);

    StartWeston(scale);
    StartProgram();
    // Wait until the whole window has been drawn in one of its looks.
    const std::string name = "wayland-calculator-scale" + std::to_string(scale);
    bool found = false;
    for (int attempt = 0; attempt < 40 && !found; ++attempt) {
        Pause(250ms);
        const Image shot = Screenshot(name);
        for (const Image& look : looks) found = found || Contains(shot, Enlarged(look, scale));
    }
    EXPECT_TRUE(found) << "the calculator on weston (artifacts/" << name << ".png) differs from X11's; stderr:\n"
                       << ReadAll(m_dir + "/stderr.log");

    m_program->Signal(SIGTERM);
    EXPECT_EQ(m_program->WaitExit(10s), 0);
    EXPECT_EQ(ReadAll(m_dir + "/stderr.log"), "");
}

INSTANTIATE_TEST_SUITE_P(OutputScale, WaylandAtScale, ::testing::Values(1, 2),
                         [](const auto& info) { return "Scale" + std::to_string(info.param); });

// A compositor of the test's own that offers only a compositor global: no
// shared memory, no shell.
class BareCompositor {
public:
    BareCompositor(const std::string& dir, const std::string& socket) {
        m_display = wl_display_create();
        ::setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
        wl_display_add_socket(m_display, socket.c_str());
        wl_global_create(m_display, &wl_compositor_interface, 4, nullptr,
                         [](wl_client* client, void*, std::uint32_t version, std::uint32_t id) {
                             wl_resource_create(client, &wl_compositor_interface, static_cast<int>(version), id);
                         });
        m_thread = std::thread([this] {
            wl_event_loop* loop = wl_display_get_event_loop(m_display);
            while (!m_stop) {
                wl_event_loop_dispatch(loop, 50);
                wl_display_flush_clients(m_display);
            }
        });
    }
    ~BareCompositor() {
        m_stop = true;
        m_thread.join();
        wl_display_destroy_clients(m_display);
        wl_display_destroy(m_display);
    }

private:
    wl_display* m_display = nullptr;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

TEST_F(Wayland, ADisplayItCannotUseGetsOneLineAndStatusOne) {
    // A copy of the program away from the build tree has no Wayland module
    // beside it, and takes none from anywhere else.
    const std::string alone = m_dir + "/quorvane";
    std::filesystem::copy_file(QUORVANE_PROGRAM, alone);
    struct Case {
        const char* what;
        std::string socket;
        bool bare;                 // served by a compositor lacking what windows need
        std::string program;
        std::string expectedWords;
    } cases[] = {
        {"no such socket", "no-such-socket", false, QUORVANE_PROGRAM, "cannot open the Wayland display \"no-such-socket\""},
        {"no shm, no shell", kSocket, true, QUORVANE_PROGRAM, "lacks what windows need: wl_shm, xdg_wm_base"},
        {"no module", kSocket, true, alone, "cannot show windows on Wayland: quorvane-wayland.so not found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<BareCompositor> bare;
        if (c.bare) bare = std::make_unique<BareCompositor>(m_dir, c.socket);
        std::filesystem::remove(m_dir + "/stderr.log");
        StartProgram({{"WAYLAND_DISPLAY", c.socket}}, c.program);
        EXPECT_EQ(m_program->WaitExit(10s), 1);
        const std::string err = ReadAll(m_dir + "/stderr.log");
        EXPECT_NE(err.find(c.expectedWords), std::string::npos) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        m_program.reset();
    }
}

}  // namespace

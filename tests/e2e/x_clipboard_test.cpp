// Reading the X clipboard under an X server of the test's own, with xclip or
// a window of the test as the owner: texts in one piece and in increments,
// the byte cap, owners that refuse or never answer, and the program's own
// SDL window as the owner.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <poll.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "platform/host/x_clipboard.h"
#include "tests/e2e/x_session.h"

// Last: Xlib's macros (None, Bool...) clash with names in the headers above.
#include <X11/Xlib.h>

namespace {

using namespace e2e;
using namespace std::chrono_literals;

class XClipboardTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* tool : {"Xvfb", "xclip"})
            if (!Have(tool)) GTEST_SKIP() << tool << " is not installed";
        m_x = std::make_unique<XServer>();
        ASSERT_FALSE(m_x->Display().empty()) << "Xvfb did not start";
        ::setenv("DISPLAY", m_x->Display().c_str(), 1);
        char pattern[] = "/tmp/quorvane-clip-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_dir = pattern;
    }
    void TearDown() override {
        if (m_probe) XCloseDisplay(m_probe);
        m_owner.reset();
        m_x.reset();
        if (!m_dir.empty()) Shell("rm -rf '" + m_dir + "'");
    }

    // The window that owns the clipboard now, or None.
    Window Owner() {
        if (!m_probe) m_probe = XOpenDisplay(m_x->Display().c_str());
        return m_probe ? XGetSelectionOwner(m_probe, XInternAtom(m_probe, "CLIPBOARD", False)) : None;
    }
    // xclip owns the clipboard with `text` and serves `loops` requests, 0
    // for any number; it stays in the foreground, so it ends with m_owner.
    void Own(const std::string& text, int loops = 0) {
        m_owner.reset();
        const Window before = Owner();
        const std::string file = m_dir + "/clip";
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
        m_owner = std::make_unique<Child>(
            std::vector<std::string>{"xclip", "-quiet", "-selection", "clipboard", "-loops",
                                     std::to_string(loops), "-i", file},
            std::map<std::string, std::string>{{"DISPLAY", m_x->Display()}});
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (std::chrono::steady_clock::now() < deadline) {
            const Window now = Owner();
            if (now != None && now != before) return;
            Pause(10ms);
        }
        ADD_FAILURE() << "xclip took no ownership";
    }
    std::string ReadWithXclip() {
        return Shell("DISPLAY=" + m_x->Display() + " timeout 5 xclip -selection clipboard -o 2>/dev/null");
    }

    std::unique_ptr<XServer> m_x;
    std::unique_ptr<Child> m_owner;
    std::string m_dir;
    Display* m_probe = nullptr;
};

// A window of the test's own that owns the clipboard and either refuses
// every request (no such type) or never answers at all.
class TestOwner {
public:
    TestOwner(const std::string& display, bool refuses) : m_dpy(XOpenDisplay(display.c_str())) {
        if (!m_dpy) return;
        m_window = XCreateSimpleWindow(m_dpy, DefaultRootWindow(m_dpy), 0, 0, 1, 1, 0, 0, 0);
        XSetSelectionOwner(m_dpy, XInternAtom(m_dpy, "CLIPBOARD", False), m_window, CurrentTime);
        XSync(m_dpy, False);
        if (refuses) m_thread = std::thread([this] { Refuse(); });
    }
    ~TestOwner() {
        m_stop = true;
        if (m_thread.joinable()) m_thread.join();
        if (m_dpy) XCloseDisplay(m_dpy);
    }
    TestOwner(const TestOwner&) = delete;
    TestOwner& operator=(const TestOwner&) = delete;
    Window Id() const { return m_window; }

private:
    void Refuse() {
        while (!m_stop) {
            while (XPending(m_dpy)) {
                XEvent ev;
                XNextEvent(m_dpy, &ev);
                if (ev.type != SelectionRequest) continue;
                const XSelectionRequestEvent& req = ev.xselectionrequest;
                XEvent reply{};
                reply.xselection.type = SelectionNotify;
                reply.xselection.requestor = req.requestor;
                reply.xselection.selection = req.selection;
                reply.xselection.target = req.target;
                reply.xselection.property = None;
                reply.xselection.time = req.time;
                XSendEvent(m_dpy, req.requestor, False, 0, &reply);
                XFlush(m_dpy);
            }
            pollfd fd{ConnectionNumber(m_dpy), POLLIN, 0};
            poll(&fd, 1, 10);
        }
    }

    Display* m_dpy;
    Window m_window = 0;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
};

using host::ClipboardEnd;

std::optional<std::string> Read(std::size_t maxBytes) { return host::ReadXClipboardText(maxBytes, nullptr); }

const char* Name(ClipboardEnd end) {
    switch (end) {
        case ClipboardEnd::Answer: return "answer";
        case ClipboardEnd::NoDisplay: return "no display";
        case ClipboardEnd::NoOwner: return "no owner";
        case ClipboardEnd::Refusal: return "refusal";
        case ClipboardEnd::TimeLimit: return "time limit";
    }
    return "?";
}

}  // namespace

namespace host {
void PrintTo(ClipboardEnd end, std::ostream* os) { *os << Name(end); }
}  // namespace host

namespace {

TEST_F(XClipboardTest, TextInOnePieceUpToTheCap) {
    const host::ClipboardRead none = host::ReadXClipboard(1000, nullptr);
    EXPECT_EQ(none.text, std::nullopt);
    EXPECT_EQ(none.end, ClipboardEnd::NoOwner);
    Own("h\xC3\xA9llo world");
    EXPECT_EQ(Read(1000), "h\xC3\xA9llo world");
    EXPECT_EQ(Read(2), "h\xC3");  // cut anywhere; the caller repairs
    EXPECT_EQ(Read(0), "");
}

// A megabyte goes in increments. The reader keeps the first bytes up to its
// cap and follows the transfer to its end, so the owner finishes it (xclip
// serving one request exits) and still owns the clipboard for others.
TEST_F(XClipboardTest, IncrementsAreFollowedToTheEndWithoutKeepingMoreThanTheCap) {
    std::string big(1024 * 1024, '7');
    big[0] = '1';
    big[40000] = '9';
    Own(big);
    const host::ClipboardRead got = host::ReadXClipboard(32767, nullptr);
    ASSERT_TRUE(got.text.has_value());
    EXPECT_EQ(got.text->size(), 32767u);
    EXPECT_EQ(got.text->substr(0, 3), "177");
    EXPECT_EQ(got.end, ClipboardEnd::Answer) << "the transfer ran to its last piece, not to the time limit";
    EXPECT_EQ(ReadWithXclip().size(), big.size()) << "the owner still serves the whole text";
    EXPECT_EQ(Read(big.size()), big);

    Own(big, 1);
    EXPECT_EQ(Read(10).value_or("?").size(), 10u);
    // A deadline against a hang only: a finished transfer lets xclip exit at once.
    EXPECT_EQ(m_owner->WaitExit(20s), 0) << "the owner was left waiting";
}

// Owners that give no text: one that refuses the request, one that never
// answers. Nothing comes back, the reader says which it was (a refusal ends
// the wait, silence only the time limit), and the owner keeps its clipboard.
TEST_F(XClipboardTest, NoTextFromOwnersThatRefuseOrNeverAnswer) {
    for (const bool refuses : {true, false}) {
        SCOPED_TRACE(refuses ? "refuses" : "never answers");
        TestOwner owner(m_x->Display(), refuses);
        ASSERT_EQ(Owner(), owner.Id());
        const host::ClipboardRead got = host::ReadXClipboard(100, nullptr);
        EXPECT_EQ(got.text, std::nullopt);
        EXPECT_EQ(got.end, refuses ? ClipboardEnd::Refusal : ClipboardEnd::TimeLimit);
        EXPECT_EQ(Owner(), owner.Id());
    }
}

// The program itself owns the clipboard through SDL: its window answers
// while the reader waits, as long as the reader lets SDL run.
TEST_F(XClipboardTest, TheProgramsOwnSdlWindowAnswers) {
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* w = SDL_CreateWindow("owner", 0, 0, 10, 10, SDL_WINDOW_HIDDEN);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(SDL_SetClipboardText("copied here"), 0);
    // SDL leaves its claim in its connection's buffer; pumping sends it, as
    // the program's loop does long before anyone pastes.
    SDL_PumpEvents();
    const host::ClipboardRead got = host::ReadXClipboard(100, [] { SDL_PumpEvents(); });
    EXPECT_EQ(got.text, "copied here");
    EXPECT_EQ(got.end, ClipboardEnd::Answer);
    SDL_DestroyWindow(w);
    SDL_Quit();
}

}  // namespace

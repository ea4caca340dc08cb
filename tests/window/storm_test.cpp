// A seeded storm of random pointer and keyboard input over a dialog with
// every control kind, with message boxes, a nested dialog and the system
// menu opening along the way. It must end with no crash, every window gone
// and every drawing object released. QUORVANE_STORM_EVENTS and
// QUORVANE_STORM_SEED override the size and the seed.
#include <cstdlib>
#include <random>

#include "tests/window/fixtures.h"

using namespace fixture;

namespace {

// Runs a dialog under a long series of random input events and checks that no window or drawing
// object is left. Storm makes the random choices and works in batches, queueing its next batch
// through WhenIdle so that whichever modal loop is running carries it on. When the events are used
// up it closes the open windows from the innermost outwards, which lets the outer RunModal return.
// The two scripts answer the dialogs' commands and open further modal windows.
class StormTest : public WindowTest {};

struct Storm {
    std::mt19937 rng;
    // Shared by nested batches: a modal window opened by one event runs further steps before that
    // event returns, and they count down the same number.
    long remaining = 0;
    // Until Finish sets this, the outer dialog ignores its OK button, so random input cannot end
    // the run early.
    bool finished = false;
    HWND outer = nullptr;

    // Gives 0 to n - 1. n must be above zero, since it is the divisor.
    int Pick(int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); }

    unsigned Mods() {
        // One draw in twenty holds Shift, one holds Ctrl and the other eighteen hold nothing.
        int r = Pick(20);
        return r == 0 ? test::kShift : r == 1 ? test::kCtrl : 0;
    }

    void OneEvent() {
        std::vector<HWND> tops = test::TopLevelWindows();
        HWND top = nullptr;
        // Events aim at the first visible window in the list. If there is none the event is
        // dropped, but Step still counts it, so the storm ends regardless.
        for (HWND h : tops)
            if (IsWindowVisible(h)) {
                top = h;
                break;
            }
        if (!top) return;
        RECT w;
        GetWindowRect(top, &w);
        // Reaches ten pixels past the edges to cover misses as well. A window from 50 to 150 gives
        // 40 + Pick(120), which is 40 to 159.
        int x = w.left - 10 + Pick(w.right - w.left + 20);
        int y = w.top - 10 + Pick(w.bottom - w.top + 20);
        test::Button b = Pick(7) == 0 ? test::Button::Right : test::Button::Left;
        static const int kKeys[] = {VK_TAB, VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN, VK_SPACE, VK_RETURN, VK_ESCAPE,
                                    VK_BACK, VK_DELETE, VK_HOME, VK_END, 'A', 'C', 'V', 'X', 'O', 'P'};
        switch (Pick(20)) {
        case 0: case 1: case 2: case 3: case 4: case 5: case 6: test::MouseMoveScreen(x, y, Mods()); break;
        // Presses and releases are drawn separately, so a button may stay down over many events or
        // be released over another window.
        case 7: case 8: case 9: test::MouseDownScreen(x, y, b, Mods()); break;
        case 10: case 11: case 12: test::MouseUpScreen(x, y, b, Mods()); break;
        case 13: case 14:
            test::MouseMoveScreen(x, y);
            test::MouseDownScreen(x, y, b);
            test::MouseUpScreen(x, y, b);
            break;
        case 15: case 16: case 17: {
            int vk = kKeys[Pick(static_cast<int>(std::size(kKeys)))];
            int m = Pick(12);
            // Of twelve values, 0 gives Alt, 1 and 2 Shift, 3 and 4 Ctrl, and the other seven a
            // bare key.
            test::KeyPress(vk, m == 0 ? test::kAlt : m < 3 ? test::kShift : m < 5 ? test::kCtrl : 0);
            break;
        }
        case 18: test::TypeText(std::string(1, static_cast<char>('0' + Pick(10))) + (Pick(4) ? "" : "\xC3\xA9")); break;
        default:
            // Alt+Space asks for the system menu. It comes up in 1 of 20 cases times 1 of 4, about
            // one event in eighty.
            if (Pick(4) == 0) test::KeyPress(VK_SPACE, test::kAlt);
            else test::MouseMoveScreen(x, y);
            break;
        }
    }

    // Closes the innermost modal window; the outer dialog last.
    void Finish() {
        finished = true;
        HWND top = test::TopLevelWindows().empty() ? nullptr : test::TopLevelWindows().front();
        // At a depth of one or less only the outer dialog remains, so ending it finishes the run
        // and nothing more is queued.
        if (test::ModalDepth() <= 1 || !top || top == outer) {
            EndDialog(outer, IDOK);
            return;
        }
        // Queued before the close below, so that the next loop to go idle takes the next window.
        // One call closes one window.
        test::WhenIdle([this] { Finish(); });
        // A menu is not a dialog and has no result to end with, so it is dismissed by key.
        if (top == test::CurrentMenu()) test::KeyPress(VK_ESCAPE);
        else EndDialog(top, IDCANCEL);
    }

    void Step() {
        // The count can fall below zero: if nested steps use up the last events, the outer loop
        // still subtracts one for the event that opened them.
        if (remaining <= 0) {
            Finish();
            return;
        }
        // The next step is queued first: an event below may open a modal
        // window whose loop needs it.
        test::WhenIdle([this] { Step(); });
        for (int i = 0; i < 50 && remaining > 0; ++i, --remaining) OneEvent();
    }
};

long EnvOr(const char* name, long fallback) {
    const char* v = std::getenv(name);
    // An unset or empty variable gives the fallback. Text that is not a number gives 0 from
    // strtol.
    return v && *v ? std::strtol(v, nullptr, 10) : fallback;
}

TEST_F(StormTest, RandomInputEndsWithNoCrashAndNoDrawingObjectLeft) {
    const long events = EnvOr("QUORVANE_STORM_EVENTS", 100000);
    const auto seed = static_cast<unsigned>(EnvOr("QUORVANE_STORM_SEED", 20261216));
    RecordProperty("seed", static_cast<int>(seed));
    const int before = GdiLiveObjectCount();

    Storm storm;
    storm.rng.seed(seed);
    storm.remaining = events;
    int boxes = 0, nested = 0;
    Script inner, outer;
    inner.onCommand = [&](HWND dlg, int id, int) {
        if (id == kPush) MessageBox(dlg, "Inner question", "Nested", MB_YESNO | MB_ICONQUESTION);
        else if (id == IDOK || id == IDCANCEL) EndDialog(dlg, id);
    };
    outer.onInit = [&](HWND dlg) {
        storm.outer = dlg;
        SetDlgItemText(dlg, kEdit1, "12345");
        return TRUE;
    };
    outer.onCommand = [&](HWND dlg, int id, int code) {
        if (code != BN_CLICKED) return;
        if (id == kPush) {
            ++boxes;
            MessageBox(dlg, "A long question that wraps over more than one line of the box, answered at random.",
                       "Storm", MB_OKCANCEL | MB_ICONEXCLAMATION);
        } else if (id == kOwnerDraw) {
            ++nested;
            RunModal(kNested, inner, dlg);
        } else if (id == IDOK && storm.finished) {
            // Reached only for an OK click after the storm; Cancel has no branch here, so Escape
            // leaves the outer dialog open.
            EndDialog(dlg, IDOK);
        }
    };
    test::WhenIdle([&] { storm.Step(); });
    RunModal(kEveryKind, outer);
    test::PumpUntilIdle();

    EXPECT_TRUE(test::TopLevelWindows().empty());
    EXPECT_EQ(GdiLiveObjectCount(), before);
    EXPECT_TRUE(test::Failures().empty());
    // Guards against an empty success: at least one message box or nested dialog must have opened
    // from the outer dialog.
    EXPECT_GT(boxes + nested, 0);
    std::printf("storm: %ld events, seed %u, %d boxes, %d nested dialogs\n", events, seed, boxes, nested);
}

}  // namespace

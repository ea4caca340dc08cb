// A long random walk over the whole program on the in-memory host: the
// calculator, the About dialog, message boxes and system menus, driven with
// clicks, double clicks, drags, held buttons and modifiers, keys, typed
// text and paste. Seeded, so a failure replays exactly:
//
//   QUORVANE_SOAK_SEED=<seed> QUORVANE_SOAK_EVENTS=<count> soak_test
//
// Checks, besides "no crash and no sanitizer report": after every
// recalculation the figures on screen are the calculation of the fields on
// screen; every modal window is answered by the walk itself (the driver's
// watchdog never fires); and each time the calculator closes, no window is
// left and every drawing object it made is released.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/CalculatorApp.h"
#include "calc/bitrate.h"
#include "numbers/number_field.h"
#include "platform/draw/gdi.h"
#include "platform/testing/test_driver.h"
#include "res/program_resources.h"
#include "res/resource_ids.h"
#include "tests/app/app_fixture.h"

namespace {

constexpr const char* kCalculatorTitle = "Quorvane V1.0.2";
constexpr const char* kAboutTitle = "About Quorvane";

// Short enough for the sanitizer build in CTest; the long run sets its own.
constexpr std::uint64_t kDefaultEvents = 20000;
constexpr std::uint64_t kDefaultSeed = 1;

std::uint64_t EnvNumber(const char* name, std::uint64_t fallback) {
    const char* text = ::getenv(name);
    if (!text || !*text) return fallback;
    return std::strtoull(text, nullptr, 0);
}

// splitmix64: tiny, and the same sequence on every standard library.
class Rng {
public:
    explicit Rng(std::uint64_t seed) : m_state(seed) {}
    std::uint64_t Next() {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    int Below(int n) { return n <= 1 ? 0 : static_cast<int>(Next() % static_cast<std::uint64_t>(n)); }
    int Between(int lo, int hi) { return lo + Below(hi - lo + 1); }
    bool Chance(int percent) { return Below(100) < percent; }
    template <typename T, std::size_t N>
    const T& Pick(const std::array<T, N>& items) { return items[static_cast<std::size_t>(Below(N))]; }

private:
    std::uint64_t m_state;
};

using app_test::TempConfigHome;

enum class Context { Calculator, About, MessageBox, Menu, None };

const char* ContextName(Context c) {
    switch (c) {
    case Context::Calculator: return "calculator";
    case Context::About: return "about";
    case Context::MessageBox: return "box";
    case Context::Menu: return "menu";
    default: return "none";
    }
}

struct Tally {
    std::uint64_t events = 0;  // host input events (a click is three: move, press, release)
    std::uint64_t actions = 0;
    std::uint64_t openings = 0;
    std::uint64_t aboutOpenings = 0;
    std::uint64_t boxes = 0;
    std::uint64_t menus = 0;
    std::uint64_t figureChecks = 0;
    std::uint64_t figureChecksSkipped = 0;  // a field did not parse
};

class Soak {
public:
    Soak(std::uint64_t seed, std::uint64_t events) : m_rng(seed), m_seed(seed), m_target(events) {}

    void Run();
    const Tally& Counts() const { return m_tally; }

private:
    // --- The walk ---------------------------------------------------------------
    void Step();
    Context Current(HWND* top);
    void Act(Context context, HWND top);
    void ActOnCalculator(HWND dlg);
    void ActOnMenu(HWND menu);
    void ActOnMessageBox(HWND box);
    void ActAnywhere(HWND top);
    void CloseTopmost(Context context, HWND top);
    void NoteWindow(Context context, HWND top);

    // --- Input, counted -----------------------------------------------------------
    void Move(POINT p, unsigned mods = 0);
    void Click(POINT p, test::Button button = test::Button::Left, unsigned mods = 0);
    void DoubleClick(POINT p, unsigned mods = 0);
    void Drag(POINT from, POINT to, unsigned mods);
    void Key(int vk, unsigned mods = 0);
    void Type(const std::string& text);
    void PressAndHold(POINT p);
    void ReleaseHeld(POINT p);

    // --- Places and texts ---------------------------------------------------------
    POINT Target(HWND top);
    POINT PointIn(const RECT& r);
    std::string RandomText();
    std::string Describe(POINT p) const;

    // --- Checks -----------------------------------------------------------------
    void CheckFigures(HWND dlg);
    void CheckClosed();
    void Fail(const std::string& what);

    void Note(const std::string& what);

    Rng m_rng;
    std::uint64_t m_seed;
    std::uint64_t m_target;
    Tally m_tally;
    bool m_finishing = false;
    bool m_leftHeld = false;
    bool m_shiftHeld = false;
    int m_gdiBaseline = 0;
    int m_failures = 0;
    HWND m_lastCalculator = nullptr;
    HWND m_lastAbout = nullptr;
    HWND m_lastMenu = nullptr;
    HWND m_lastBox = nullptr;
    Context m_context = Context::None;
    std::deque<std::string> m_history;  // the last actions, for a failure report
};

// --- The walk -----------------------------------------------------------------

// The program as its entry runs it, again each time the calculator closes,
// until the walk has made its events. Steps run at the idle points of the
// modal loops; exactly one is pending at any time.
void Soak::Run() {
    // The program icon is a shared icon: loaded once, kept for the process.
    LoadIcon(nullptr, IDR_MAINFRAME);
    m_gdiBaseline = GdiLiveObjectCount();
    while (!m_finishing) {
        if (test::PendingSteps() == 0) test::WhenIdle([this] { Step(); });
        ++m_tally.openings;
        theApp.InitInstance();
        theApp.m_pMainWnd = nullptr;
        CheckClosed();
        if (m_failures > 0 && !m_finishing) break;
    }
}

// One action on whatever is on top. The next step is queued first, so any
// modal window the action opens finds a step waiting at its first idle point.
void Soak::Step() {
    test::WhenIdle([this] { Step(); });
    if (m_tally.events >= m_target || m_failures > 0) m_finishing = true;

    HWND top = nullptr;
    const Context context = Current(&top);
    m_context = context;
    if (test::ModalDepth() > 5) Fail("modal loops nested " + std::to_string(test::ModalDepth()) + " deep");
    if (m_finishing) {
        CloseTopmost(context, top);
        return;
    }
    NoteWindow(context, top);
    ++m_tally.actions;
    Act(context, top);
}

// The window the user faces: an open menu, else a message box, else the
// About dialog, else the calculator.
Context Soak::Current(HWND* top) {
    if ((*top = test::CurrentMenu())) return Context::Menu;
    HWND about = nullptr, calculator = nullptr;
    for (HWND h : test::TopLevelWindows()) {
        const std::string title = GetWindowTextString(h);
        if (title == kCalculatorTitle) {
            if (!calculator) calculator = h;
        } else if (title == kAboutTitle) {
            if (!about && IsWindowVisible(h)) about = h;
        } else if (GetClassNameOf(h) == "#32770" && IsWindowVisible(h)) {
            *top = h;
            return Context::MessageBox;
        }
    }
    if ((*top = about)) return Context::About;
    if ((*top = calculator)) return Context::Calculator;
    return Context::None;
}

// Counts new windows; a calculator seen for the first time has just run its
// opening calculation.
void Soak::NoteWindow(Context context, HWND top) {
    switch (context) {
    case Context::Calculator:
        if (top != m_lastCalculator) {
            m_lastCalculator = top;
            CheckFigures(top);
        }
        break;
    case Context::About:
        if (top != m_lastAbout) ++m_tally.aboutOpenings;
        m_lastAbout = top;
        break;
    case Context::Menu:
        if (top != m_lastMenu) ++m_tally.menus;
        m_lastMenu = top;
        break;
    case Context::MessageBox:
        if (top != m_lastBox) ++m_tally.boxes;
        m_lastBox = top;
        break;
    case Context::None: break;
    }
}

void Soak::Act(Context context, HWND top) {
    // A held button or Shift is let go sooner or later, wherever the walk is.
    if (m_leftHeld && m_rng.Chance(30)) ReleaseHeld(Target(top));
    if (m_shiftHeld && m_rng.Chance(20)) {
        Note("Shift up");
        test::KeyUp(VK_SHIFT);
        m_shiftHeld = false;
        ++m_tally.events;
    }
    switch (context) {
    case Context::Calculator: {
        test::MessageLog log;
        ActOnCalculator(top);
        if (!IsWindow(top)) return;
        for (const test::LoggedMessage& m : log.Entries()) {
            const int id = static_cast<int>(m.wParam & 0xFFFF);
            if (m.hwnd == top && m.message == WM_COMMAND && (m.wParam >> 16) == BN_CLICKED &&
                (id == IDC_RECALC || id == IDC_SEQALIGN || id == IDC_SCANOFF ||
                 (id >= IDC_CD_74 && id <= IDC_CD_OTHER))) {
                CheckFigures(top);
                break;
            }
        }
        return;
    }
    case Context::Menu: ActOnMenu(top); return;
    case Context::MessageBox: ActOnMessageBox(top); return;
    case Context::About: ActAnywhere(top); return;
    case Context::None:
        Fail("a modal loop is idle with no dialog, box or menu on top");
        return;
    }
}

void Soak::ActOnCalculator(HWND dlg) {
    static constexpr std::array<int, 4> kFields = {IDC_OTHER_MINUTES, IDC_ISO_BYTES, IDC_MOVIE_LENGTH,
                                                   IDC_AUDIO_KBPS};
    const int roll = m_rng.Below(100);
    if (roll < 12) {
        // Replace a field's text the way a user does, sometimes ending with Return.
        const int id = m_rng.Pick(kFields);
        HWND edit = GetDlgItem(dlg, id);
        RECT r;
        GetWindowRect(edit, &r);
        Note("set field " + std::to_string(id));
        Click(PointIn(r));
        Key('A', test::kCtrl);
        Type(m_rng.Chance(80) ? std::to_string(m_rng.Chance(50) ? m_rng.Between(0, 200)
                                                                : m_rng.Between(0, 4000000))
                              : RandomText());
        if (m_rng.Chance(50)) Key(VK_RETURN);
    } else if (roll < 22) {
        // A control the form recalculates on, clicked squarely.
        static constexpr std::array<int, 8> kRecalcs = {IDC_CD_74,  IDC_CD_80,     IDC_CD_90,   IDC_CD_OTHER,
                                                        IDC_RECALC, IDC_SEQALIGN, IDC_SCANOFF, IDC_CD_80};
        const int id = m_rng.Pick(kRecalcs);
        RECT r;
        GetWindowRect(GetDlgItem(dlg, id), &r);
        Note("click control " + std::to_string(id));
        Click(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    } else {
        ActAnywhere(dlg);
    }
}

void Soak::ActOnMenu(HWND menu) {
    const int roll = m_rng.Below(100);
    const std::vector<std::string> items = test::CurrentMenuItems();
    if (roll < 30 && !items.empty()) {
        const std::string& item = items[static_cast<std::size_t>(m_rng.Below(static_cast<int>(items.size())))];
        Note("menu item '" + item + "'");
        if (test::ClickMenuItem(item)) m_tally.events += 3;
        return;
    }
    if (roll < 70) {
        static constexpr std::array<int, 10> kKeys = {VK_UP, VK_DOWN, VK_DOWN, VK_LEFT, VK_RIGHT,
                                                      VK_RETURN, VK_ESCAPE, 'A', 'C', VK_MENU};
        Key(m_rng.Pick(kKeys));
        return;
    }
    ActAnywhere(menu);
}

void Soak::ActOnMessageBox(HWND box) {
    const int roll = m_rng.Below(100);
    if (roll < 30) {
        Note("box OK");
        if (test::ClickMessageBoxButton("OK")) m_tally.events += 3;
        return;
    }
    if (roll < 65) {
        static constexpr std::array<int, 6> kKeys = {VK_RETURN, VK_ESCAPE, VK_SPACE, VK_TAB, VK_LEFT, 'X'};
        Key(m_rng.Pick(kKeys));
        return;
    }
    ActAnywhere(box);
}

// Any input a user could give a window: the pointer anywhere on it, on its
// frame and caption, around it and off it; keys with and without modifiers.
void Soak::ActAnywhere(HWND top) {
    static constexpr std::array<int, 28> kKeys = {
        VK_TAB,  VK_TAB,    VK_TAB,   VK_RETURN, VK_RETURN, VK_SPACE, VK_SPACE, VK_LEFT, VK_RIGHT, VK_UP,
        VK_DOWN, VK_HOME,   VK_END,   VK_BACK,   VK_BACK,   VK_DELETE, VK_INSERT, VK_F1, VK_F4,    VK_F10,
        'A',     'C',       'V',      'X',       'Z',       '7',      VK_ESCAPE, VK_MENU};
    static constexpr std::array<unsigned, 8> kMods = {0, 0, 0, 0, test::kShift, test::kCtrl, test::kAlt,
                                                       test::kShift | test::kCtrl};
    const unsigned mods = m_rng.Chance(15) ? m_rng.Pick(kMods) : 0;
    const int roll = m_rng.Below(1000);
    if (roll < 120) {
        Move(Target(top), mods);
    } else if (roll < 400) {
        Click(Target(top), test::Button::Left, mods);
    } else if (roll < 440) {
        Click(Target(top), test::Button::Right, mods);
    } else if (roll < 450) {
        Click(Target(top), test::Button::Middle, mods);
    } else if (roll < 500) {
        DoubleClick(Target(top), mods);
    } else if (roll < 550) {
        Drag(Target(top), Target(top), mods);
    } else if (roll < 560) {
        PressAndHold(Target(top));
    } else if (roll < 800) {
        // Escape and Alt+F4 close the window: keep them rarer than the rest.
        int vk = m_rng.Pick(kKeys);
        unsigned keyMods = mods;
        if ((vk == VK_ESCAPE || (vk == VK_F4 && (keyMods & test::kAlt))) && m_rng.Chance(70)) vk = VK_TAB;
        Key(vk, keyMods);
    } else if (roll < 900) {
        Type(RandomText());
    } else if (roll < 940) {
        const std::string clip = RandomText();
        Note("clipboard '" + clip + "'");
        SetClipboardText(clip);
        if (m_rng.Chance(50))
            Key('V', test::kCtrl);
        else
            Key(VK_INSERT, test::kShift);
    } else if (roll < 960) {
        Key(VK_SPACE, test::kAlt);  // the system menu
    } else if (roll < 970) {
        const int dx = m_rng.Between(-40, 40), dy = m_rng.Between(-40, 40);
        Note("drag caption " + std::to_string(dx) + "," + std::to_string(dy));
        test::DragCaption(top, dx, dy);
        ++m_tally.events;
    } else if (roll < 975) {
        Note("close request");
        test::RequestClose(top);
        ++m_tally.events;
    } else if (roll < 985) {
        if (!m_shiftHeld) {
            Note("Shift down");
            test::KeyDown(VK_SHIFT);
            m_shiftHeld = true;
            ++m_tally.events;
        }
    } else {
        // Clicks closer together than the double-click time, now and then.
        const DWORD gap = static_cast<DWORD>(m_rng.Chance(50) ? m_rng.Between(0, 499) : 600);
        Note("input gap " + std::to_string(gap));
        test::SetInputGap(gap);
        test::AdvanceTime(static_cast<DWORD>(m_rng.Between(0, 2000)));
    }
}

// Winds the walk down: each step closes the topmost window the ordinary way,
// held input let go first.
void Soak::CloseTopmost(Context context, HWND top) {
    if (m_leftHeld) ReleaseHeld(POINT{0, 0});
    if (m_shiftHeld) {
        test::KeyUp(VK_SHIFT);
        m_shiftHeld = false;
    }
    switch (context) {
    case Context::Menu: test::KeyPress(VK_ESCAPE); break;
    case Context::MessageBox:
        if (!test::ClickMessageBoxButton("OK")) test::KeyPress(VK_RETURN);
        break;
    case Context::About:
    case Context::Calculator: test::RequestClose(top); break;
    case Context::None: break;
    }
}

// --- Input, counted ---------------------------------------------------------------

void Soak::Move(POINT p, unsigned mods) {
    Note("move " + Describe(p));
    test::MouseMoveScreen(p.x, p.y, mods);
    ++m_tally.events;
}

void Soak::Click(POINT p, test::Button button, unsigned mods) {
    Note(std::string(button == test::Button::Left ? "click " : button == test::Button::Right ? "right click " : "middle click ") +
         Describe(p) + " mods " + std::to_string(mods));
    test::MouseMoveScreen(p.x, p.y, mods);
    test::MouseDownScreen(p.x, p.y, button, mods);
    test::MouseUpScreen(p.x, p.y, button, mods);
    m_tally.events += 3;
}

void Soak::DoubleClick(POINT p, unsigned mods) {
    Note("double click " + Describe(p));
    test::MouseMoveScreen(p.x, p.y, mods);
    test::MouseDownScreen(p.x, p.y, test::Button::Left, mods);
    test::MouseUpScreen(p.x, p.y, test::Button::Left, mods);
    const DWORD gap = test::InputGap();
    test::SetInputGap(50);
    test::MouseDownScreen(p.x, p.y, test::Button::Left, mods);
    test::MouseUpScreen(p.x, p.y, test::Button::Left, mods);
    test::SetInputGap(gap);
    m_tally.events += 5;
}

void Soak::Drag(POINT from, POINT to, unsigned mods) {
    Note("drag " + Describe(from) + " to " + Describe(to));
    test::MouseMoveScreen(from.x, from.y, mods);
    test::MouseDownScreen(from.x, from.y, test::Button::Left, mods);
    const int steps = m_rng.Between(1, 4);
    for (int i = 1; i <= steps; ++i)
        test::MouseMoveScreen(from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps, mods);
    test::MouseUpScreen(to.x, to.y, test::Button::Left, mods);
    m_tally.events += 3 + static_cast<std::uint64_t>(steps);
}

void Soak::Key(int vk, unsigned mods) {
    Note("key " + std::to_string(vk) + " mods " + std::to_string(mods));
    test::KeyPress(vk, mods);
    m_tally.events += 2;
}

void Soak::Type(const std::string& text) {
    Note("type '" + text + "'");
    test::TypeText(text);
    ++m_tally.events;
}

// The left button goes down and stays down across actions, so modal windows
// open and close under a held button.
void Soak::PressAndHold(POINT p) {
    if (m_leftHeld) return;
    Note("press and hold " + Describe(p));
    test::MouseMoveScreen(p.x, p.y);
    test::MouseDownScreen(p.x, p.y);
    m_leftHeld = true;
    m_tally.events += 2;
}

void Soak::ReleaseHeld(POINT p) {
    Note("release " + Describe(p));
    test::MouseMoveScreen(p.x, p.y);
    test::MouseUpScreen(p.x, p.y);
    m_leftHeld = false;
    m_tally.events += 2;
}

// --- Places and texts -------------------------------------------------------------

POINT Soak::PointIn(const RECT& r) {
    const int w = std::max<int>(1, r.right - r.left), h = std::max<int>(1, r.bottom - r.top);
    return POINT{r.left + m_rng.Below(w), r.top + m_rng.Below(h)};
}

// Mostly on a child control, else on the caption, the frame corners, around
// the window or anywhere on the screen.
POINT Soak::Target(HWND top) {
    RECT wr{0, 0, 1024, 768};
    if (top) GetWindowRect(top, &wr);
    const int roll = m_rng.Below(100);
    if (roll < 60 && top) {
        std::vector<HWND> children;
        for (HWND c = GetWindow(top, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) children.push_back(c);
        if (!children.empty()) {
            RECT r;
            GetWindowRect(children[static_cast<std::size_t>(m_rng.Below(static_cast<int>(children.size())))], &r);
            if (m_rng.Chance(40)) return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
            return PointIn(RECT{r.left - 1, r.top - 1, r.right + 1, r.bottom + 1});
        }
    }
    if (roll < 72) return PointIn(RECT{wr.left, wr.top, wr.right, wr.top + 24});             // caption
    if (roll < 80) return PointIn(RECT{wr.right - 24, wr.top, wr.right, wr.top + 24});       // close box
    if (roll < 84) return PointIn(RECT{wr.left, wr.top, wr.left + 24, wr.top + 24});         // icon
    if (roll < 95) return PointIn(RECT{wr.left - 20, wr.top - 20, wr.right + 20, wr.bottom + 20});
    return PointIn(RECT{-10, -10, 1034, 778});
}

std::string Soak::RandomText() {
    static constexpr std::array<const char*, 12> kPieces = {"0", "1", "99", "100", "4294967295", "4294967296",
                                                            " ", "-", "abc", "\xC3\xA4", "\xE2\x82\xAC", "12a"};
    std::string text;
    const int pieces = m_rng.Between(1, 3);
    for (int i = 0; i < pieces; ++i) {
        if (m_rng.Chance(50))
            text += std::to_string(m_rng.Between(0, 9999));
        else
            text += m_rng.Pick(kPieces);
    }
    return text;
}

std::string Soak::Describe(POINT p) const { return std::to_string(p.x) + "," + std::to_string(p.y); }

// --- Checks -----------------------------------------------------------------------

// The seven result fields and the warning show the calculation of the inputs
// the form shows.
void Soak::CheckFigures(HWND dlg) {
    auto text = [dlg](int id) { return GetWindowTextString(GetDlgItem(dlg, id)); };
    auto shown = [dlg](int id) { return IsWindowVisible(GetDlgItem(dlg, id)) != FALSE; };
    auto checked = [dlg](int id) { return IsDlgButtonChecked(dlg, id) == BST_CHECKED; };
    const auto other = numbers::ParseUnsignedField(text(IDC_OTHER_MINUTES));
    const auto iso = numbers::ParseUnsignedField(text(IDC_ISO_BYTES));
    const auto movie = numbers::ParseUnsignedField(text(IDC_MOVIE_LENGTH));
    const auto audio = numbers::ParseUnsignedField(text(IDC_AUDIO_KBPS));
    if (!other || !iso || !movie || !audio) {
        ++m_tally.figureChecksSkipped;
        return;
    }
    ++m_tally.figureChecks;

    auto* calculator = dynamic_cast<CCalculatorDialog*>(CWnd::FromHandlePermanent(dlg));
    if (!calculator) {
        Fail("the calculator window has no dialog object");
        return;
    }

    calc::CalculationInput in;
    // The minutes of the checked size as the dialog maps its buttons; the
    // calculator tests hold that mapping to the figures of each size.
    in.cdMinutes = calculator->GetCdMinutes();
    in.isoBytes = *iso;
    in.movieMinutes = *movie;
    in.seqAlign = checked(IDC_SEQALIGN);
    in.scanOffsets = checked(IDC_SCANOFF);
    in.audioKbps = *audio;
    const calc::CalculationResult r = calc::ComputeBitrate(in);

    const std::pair<int, std::string> expected[] = {
        {IDC_RAW_BYTES, calc::FigureText(r.rawBytes)},
        {IDC_MUX_BYTES, calc::FigureText(r.muxBytes)},
        {IDC_SEQALIGN_BYTES, calc::FigureText(r.seqAlignBytes)},
        {IDC_SCANOFF_BYTES, calc::FigureText(r.scanOffsetBytes)},
        {IDC_AVAILABLE_BYTES, calc::FigureText(r.availableBytes)},
        {IDC_TOTAL_KBPS, calc::TotalText(r)},
        {IDC_VIDEO_KBPS, calc::VideoText(r)},
    };
    std::string wrong;
    for (const auto& [id, want] : expected) {
        if (text(id) != want) wrong += " field " + std::to_string(id) + " '" + text(id) + "' want '" + want + "';";
        if (!shown(id)) wrong += " field " + std::to_string(id) + " hidden;";
    }
    const bool high = r.warning == calc::BitrateWarning::ExceedsStandard ||
                      r.warning == calc::BitrateWarning::TooHighForSectorRate;
    const bool low = r.warning == calc::BitrateWarning::LowBitrate;
    if (shown(IDC_HIGH_WARNING) != high || shown(IDC_LOW_WARNING) != low)
        wrong += " warnings shown high " + std::to_string(shown(IDC_HIGH_WARNING)) + " low " +
                 std::to_string(shown(IDC_LOW_WARNING)) + ";";
    if (high && text(IDC_HIGH_WARNING) != calc::WarningText(r.warning, r.warningLimitKbps))
        wrong += " warning text '" + text(IDC_HIGH_WARNING) + "';";
    if (!wrong.empty())
        Fail("figures differ from the fields (cd " + std::to_string(in.cdMinutes) + ", iso " +
             std::to_string(in.isoBytes) + ", movie " + std::to_string(in.movieMinutes) + ", audio " +
             std::to_string(in.audioKbps) + "):" + wrong);
}

void Soak::CheckClosed() {
    const auto left = test::TopLevelWindows();
    if (!left.empty()) Fail(std::to_string(left.size()) + " top-level windows left after the calculator closed");
    if (test::ModalDepth() != 0) Fail("modal depth " + std::to_string(test::ModalDepth()) + " after closing");
    if (GdiLiveObjectCount() != m_gdiBaseline)
        Fail("live drawing objects " + std::to_string(GdiLiveObjectCount()) + " after closing, " +
             std::to_string(m_gdiBaseline) + " before opening");
}

void Soak::Fail(const std::string& what) {
    ++m_failures;
    std::string report = what + "\n  seed " + std::to_string(m_seed) + ", after " +
                         std::to_string(m_tally.events) + " events (" + std::to_string(m_tally.actions) +
                         " actions); last actions:\n";
    for (const std::string& h : m_history) report += "    " + h + "\n";
    ADD_FAILURE() << report;
}

void Soak::Note(const std::string& what) {
    m_history.push_back(std::to_string(m_tally.events) + " " + ContextName(m_context) + ": " + what);
    if (m_history.size() > 40) m_history.pop_front();
}

TEST(Soak, RandomInputOverTheWholeProgram) {
    const std::uint64_t seed = EnvNumber("QUORVANE_SOAK_SEED", kDefaultSeed);
    const std::uint64_t events = EnvNumber("QUORVANE_SOAK_EVENTS", kDefaultEvents);
    TempConfigHome home;
    test::Reset();
    RegisterProgramResources();

    Soak soak(seed, events);
    soak.Run();

    const Tally& t = soak.Counts();
    std::printf(
        "soak: seed %llu, %llu events in %llu actions; calculator opened %llu times, About %llu, "
        "%llu message boxes, %llu menus; %llu figure checks (%llu skipped)\n",
        static_cast<unsigned long long>(seed), static_cast<unsigned long long>(t.events),
        static_cast<unsigned long long>(t.actions), static_cast<unsigned long long>(t.openings),
        static_cast<unsigned long long>(t.aboutOpenings), static_cast<unsigned long long>(t.boxes),
        static_cast<unsigned long long>(t.menus), static_cast<unsigned long long>(t.figureChecks),
        static_cast<unsigned long long>(t.figureChecksSkipped));
    EXPECT_GE(t.events, events);
    EXPECT_TRUE(test::Failures().empty());
    EXPECT_GT(t.figureChecks, 0u);
    test::Reset();
}

}  // namespace

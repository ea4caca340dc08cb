// The calculator dialog on the in-memory host: opening, the figures and
// warnings for typical inputs, failing fields, the keyboard and mouse paths,
// and where the large video digits land.
#include <cstdlib>
#include <initializer_list>
#include <utility>
#include <vector>

#include "calc/bitrate.h"
#include "platform/resources/resources.h"
#include "tests/app/app_fixture.h"

namespace app_test {
namespace {

using CalculatorTest = AppTest;
// The video rate the dialog should show for these inputs on an 80-minute disc.
std::string VideoFor(std::uint32_t movie, std::uint32_t audio = 192) {
    calc::CalculationInput in{80, 1000000, movie, true, true, audio};
    return calc::VideoText(calc::ComputeBitrate(in));
}

TEST_F(CalculatorTest, OpensCentredWithTheDefaultsAndTheirFigures) {
    const INT_PTR result = RunCalculator([](HWND dlg) {
        RECT client{}, window{}, work{};
        GetClientRect(dlg, &client);
        GetWindowRect(dlg, &window);
        SystemParametersInfoWorkArea(&work);
        EXPECT_EQ(client.right - client.left, 487);
        EXPECT_EQ(client.bottom - client.top, 424);
        EXPECT_LE(std::abs((window.left + window.right) - (work.left + work.right)), 1);
        EXPECT_LE(std::abs((window.top + window.bottom) - (work.top + work.bottom)), 1);
        EXPECT_EQ(GetMainWindow(), dlg);

        EXPECT_EQ(GetFocus(), Item(dlg, IDOK));
        EXPECT_FALSE(Checked(dlg, IDC_CD_74));
        EXPECT_TRUE(Checked(dlg, IDC_CD_80));
        EXPECT_FALSE(Checked(dlg, IDC_CD_90));
        EXPECT_FALSE(Checked(dlg, IDC_CD_OTHER));
        EXPECT_FALSE(Enabled(dlg, IDC_OTHER_MINUTES));
        EXPECT_TRUE(Checked(dlg, IDC_SEQALIGN));
        EXPECT_TRUE(Checked(dlg, IDC_SCANOFF));
        ExpectTexts(dlg, {{IDC_OTHER_MINUTES, "99"},
                          {IDC_ISO_BYTES, "1000000"},
                          {IDC_MOVIE_LENGTH, "35"},
                          {IDC_AUDIO_KBPS, "192"},
                          {IDC_RAW_BYTES, "836640000"},
                          {IDC_MUX_BYTES, "7909257"},
                          {IDC_SEQALIGN_BYTES, "4880400"},
                          {IDC_SCANOFF_BYTES, "75600"},
                          {IDC_AVAILABLE_BYTES, "822639978"},
                          {IDC_TOTAL_KBPS, "3133"},
                          {IDC_VIDEO_KBPS, "2941"},
                          {IDC_HIGH_WARNING, "Bitrate exceeds SVCD standard (max. 2600 kbps)"}});
        EXPECT_TRUE(Visible(dlg, IDC_HIGH_WARNING));
        EXPECT_FALSE(Visible(dlg, IDC_LOW_WARNING));
        for (int id : {IDC_RAW_BYTES, IDC_MUX_BYTES, IDC_SEQALIGN_BYTES, IDC_SCANOFF_BYTES,
                       IDC_AVAILABLE_BYTES, IDC_TOTAL_KBPS, IDC_VIDEO_KBPS})
            EXPECT_TRUE(Visible(dlg, id)) << "control " << id;
        test::KeyPress(VK_ESCAPE);
    });
    EXPECT_EQ(result, IDCANCEL);
}

TEST_F(CalculatorTest, ShowsTheWorkedRowsAndDropsAllowancesAtOnce) {
    RunCalculator([](HWND dlg) {
        Click(dlg, IDC_CD_74);
        SetText(dlg, IDC_MOVIE_LENGTH, "90");
        SetText(dlg, IDC_AUDIO_KBPS, "224");
        Click(dlg, IDC_RECALC);
        ExpectTexts(dlg, {{IDC_RAW_BYTES, "773892000"},
                          {IDC_MUX_BYTES, "7315257"},
                          {IDC_SEQALIGN_BYTES, "12549600"},
                          {IDC_SCANOFF_BYTES, "194400"},
                          {IDC_AVAILABLE_BYTES, "752697978"},
                          {IDC_TOTAL_KBPS, "1115"},
                          {IDC_VIDEO_KBPS, "891"}});
        EXPECT_TRUE(Visible(dlg, IDC_LOW_WARNING));
        EXPECT_FALSE(Visible(dlg, IDC_HIGH_WARNING));

        // The check boxes recalculate on their own click.
        SetText(dlg, IDC_ISO_BYTES, "0");
        SetText(dlg, IDC_MOVIE_LENGTH, "45");
        Click(dlg, IDC_SEQALIGN);
        EXPECT_EQ(Text(dlg, IDC_SEQALIGN_BYTES), "0");
        EXPECT_EQ(Text(dlg, IDC_SCANOFF_BYTES), "97200");
        Click(dlg, IDC_SCANOFF);
        ExpectTexts(dlg, {{IDC_SEQALIGN_BYTES, "0"},
                          {IDC_SCANOFF_BYTES, "0"},
                          {IDC_MUX_BYTES, "7326000"},
                          {IDC_AVAILABLE_BYTES, "766566000"},
                          {IDC_TOTAL_KBPS, "2271"},
                          {IDC_VIDEO_KBPS, "2047"}});
        EXPECT_FALSE(Visible(dlg, IDC_LOW_WARNING));
        EXPECT_FALSE(Visible(dlg, IDC_HIGH_WARNING));
        test::KeyPress(VK_ESCAPE);
    });
}

TEST_F(CalculatorTest, WarningsFollowTheRates) {
    RunCalculator([](HWND dlg) {
        // Audio above 2744 kbps: the sector-rate limit goes negative.
        SetText(dlg, IDC_AUDIO_KBPS, "3000");
        Click(dlg, IDC_RECALC);
        EXPECT_EQ(Text(dlg, IDC_VIDEO_KBPS), "133");
        EXPECT_TRUE(Visible(dlg, IDC_HIGH_WARNING));
        EXPECT_EQ(Text(dlg, IDC_HIGH_WARNING),
                  "Bitrate too high for standard sector rate (max. -256 kbps)");
        EXPECT_FALSE(Visible(dlg, IDC_LOW_WARNING));

        // No movie: a blank total and video rate, and no warning.
        SetText(dlg, IDC_MOVIE_LENGTH, "0");
        Click(dlg, IDC_RECALC);
        ExpectTexts(dlg, {{IDC_TOTAL_KBPS, " "}, {IDC_VIDEO_KBPS, ""}});
        EXPECT_FALSE(Visible(dlg, IDC_HIGH_WARNING));
        EXPECT_FALSE(Visible(dlg, IDC_LOW_WARNING));
        test::KeyPress(VK_ESCAPE);
    });
}

TEST_F(CalculatorTest, OtherSizeEnablesItsFieldAndAFixedSizeDisablesIt) {
    RunCalculator([](HWND dlg) {
        Click(dlg, IDC_CD_OTHER);
        EXPECT_TRUE(Enabled(dlg, IDC_OTHER_MINUTES));
        EXPECT_EQ(Text(dlg, IDC_RAW_BYTES), "1035342000");  // 99 minutes

        SetText(dlg, IDC_OTHER_MINUTES, "60");
        Click(dlg, IDC_CD_90);
        EXPECT_FALSE(Enabled(dlg, IDC_OTHER_MINUTES));
        EXPECT_EQ(Text(dlg, IDC_OTHER_MINUTES), "60");
        EXPECT_EQ(Text(dlg, IDC_RAW_BYTES), "941220000");

        Click(dlg, IDC_CD_OTHER);
        EXPECT_EQ(Text(dlg, IDC_RAW_BYTES), "627480000");
        test::KeyPress(VK_ESCAPE);
    });
}

// The keyboard walks the form in template order. Tab goes from exit to the
// checked CD size, then through the controls with a tab stop and round to exit
// again, passing over the "other" field while it is disabled. The arrow keys
// move the CD-size choice through its buttons, and on from "other", which
// enables its field, into the field.
TEST_F(CalculatorTest, TheKeyboardWalksTheFormInTemplateOrder) {
    RunCalculator([](HWND dlg) {
        const auto expectFocusAfter = [](int vk, std::initializer_list<int> ids) {
            for (int id : ids) {
                test::KeyPress(vk);
                EXPECT_EQ(GetDlgCtrlID(GetFocus()), id);
            }
        };
        const auto expectChecked = [dlg](int checked) {
            for (int id : {IDC_CD_74, IDC_CD_80, IDC_CD_90, IDC_CD_OTHER})
                EXPECT_EQ(Checked(dlg, id), id == checked) << "control " << id;
        };
        ASSERT_EQ(GetFocus(), Item(dlg, IDOK));
        expectFocusAfter(VK_TAB, {IDC_CD_80, IDC_RECALC, IDC_ISO_BYTES, IDC_MOVIE_LENGTH, IDC_SEQALIGN,
                                  IDC_SCANOFF, IDC_AUDIO_KBPS, IDC_ABOUT, IDOK});

        SetFocus(Item(dlg, IDC_CD_80));
        expectFocusAfter(VK_UP, {IDC_CD_74});
        expectChecked(IDC_CD_74);
        for (int id : {IDC_CD_80, IDC_CD_90, IDC_CD_OTHER}) {
            expectFocusAfter(VK_DOWN, {id});
            expectChecked(id);
        }
        EXPECT_TRUE(Enabled(dlg, IDC_OTHER_MINUTES));
        expectFocusAfter(VK_DOWN, {IDC_OTHER_MINUTES});
        expectChecked(IDC_CD_OTHER);

        SetFocus(Item(dlg, IDOK));
        expectFocusAfter(VK_TAB, {IDC_CD_OTHER, IDC_OTHER_MINUTES, IDC_RECALC});
        test::KeyPress(VK_ESCAPE);
    });
}

TEST_F(CalculatorTest, FailingFieldsAreReportedAndTheCalculationGoesOn) {
    RunCalculator([](HWND dlg) {
        // Letters: one report, the old value back, figures from it.
        SetText(dlg, IDC_ISO_BYTES, "0");
        SetText(dlg, IDC_MOVIE_LENGTH, "9o");
        auto boxes = AnsweringBoxes(1, [&] { Click(dlg, IDC_RECALC); });
        EXPECT_EQ(boxes, std::vector<std::string>{AfxDataExchangeParseUIntMessage()});
        EXPECT_EQ(Text(dlg, IDC_MOVIE_LENGTH), "35");
        EXPECT_EQ(GetFocus(), Item(dlg, IDC_MOVIE_LENGTH));
        // Fields before the failing one were read: the ISO part is gone.
        EXPECT_EQ(Text(dlg, IDC_MUX_BYTES), "7920000");
        EXPECT_EQ(Text(dlg, IDC_VIDEO_KBPS), "2946");

        // Out of range: reported with its range, yet used.
        SetText(dlg, IDC_MOVIE_LENGTH, "35");
        Click(dlg, IDC_CD_OTHER);
        SetText(dlg, IDC_OTHER_MINUTES, "150");
        boxes = AnsweringBoxes(1, [&] { Click(dlg, IDC_RECALC); });
        EXPECT_EQ(boxes, std::vector<std::string>{AfxDataExchangeRangeUIntMessage(1, 99)});
        EXPECT_EQ(Text(dlg, IDC_OTHER_MINUTES), "150");
        EXPECT_EQ(Text(dlg, IDC_RAW_BYTES), "1568700000");
        test::KeyPress(VK_ESCAPE);
    });
}

TEST_F(CalculatorTest, ReturnInAFieldRecalculatesWithoutClosing) {
    const INT_PTR result = RunCalculator([](HWND dlg) {
        SetFocus(Item(dlg, IDC_MOVIE_LENGTH));
        SetText(dlg, IDC_MOVIE_LENGTH, "90");
        test::KeyPress(VK_RETURN);
        EXPECT_TRUE(IsWindowVisible(dlg));
        EXPECT_EQ(Text(dlg, IDC_VIDEO_KBPS), VideoFor(90));
        test::KeyPress(VK_ESCAPE);
    });
    EXPECT_EQ(result, IDCANCEL);
}

TEST_F(CalculatorTest, EscapeAndTheCloseBoxCancel) {
    const std::pair<const char*, std::function<void(HWND)>> closers[] = {
        {"Escape", [](HWND) { test::KeyPress(VK_ESCAPE); }},
        {"close box", [](HWND dlg) { test::RequestClose(dlg); }},
    };
    for (const auto& closer : closers) {
        SCOPED_TRACE(closer.first);
        EXPECT_EQ(RunCalculator([&](HWND dlg) { closer.second(dlg); }), IDCANCEL);
    }
}

TEST_F(CalculatorTest, ExitWithAFailingFieldReportsItTwiceAndStaysOpen) {
    const INT_PTR result = RunCalculator([](HWND dlg) {
        SetText(dlg, IDC_AUDIO_KBPS, "lots");
        const auto boxes = AnsweringBoxes(2, [&] { Click(dlg, IDOK); });
        EXPECT_EQ(boxes.size(), 2u);
        EXPECT_TRUE(IsWindowVisible(dlg));
        EXPECT_EQ(test::ModalDepth(), 1);
        test::KeyPress(VK_ESCAPE);
    });
    EXPECT_EQ(result, IDCANCEL);
}

TEST_F(CalculatorTest, HoverClickTypeAndRecalc) {
    RunCalculator([](HWND dlg) {
        HWND movie = Item(dlg, IDC_MOVIE_LENGTH);
        RECT rc{};
        GetClientRect(movie, &rc);
        test::MouseMove(movie, rc.right / 2, rc.bottom / 2);
        test::Click(movie, rc.right - 2, rc.bottom / 2);
        EXPECT_EQ(GetFocus(), movie);
        test::KeyPress(VK_END);
        test::KeyPress(VK_BACK);
        test::KeyPress(VK_BACK);
        test::TypeText("90");
        EXPECT_EQ(Text(dlg, IDC_MOVIE_LENGTH), "90");
        Click(dlg, IDC_RECALC);
        EXPECT_EQ(Text(dlg, IDC_VIDEO_KBPS), VideoFor(90));
        test::KeyPress(VK_ESCAPE);
    });
}

TEST_F(CalculatorTest, EveryButtonWorksWithTheMouseAndWithSpace) {
    const std::pair<const char*, std::function<void(HWND, int)>> presses[] = {
        {"mouse", [](HWND dlg, int id) { Click(dlg, id); }},
        {"space", [](HWND dlg, int id) {
             SetFocus(Item(dlg, id));
             test::KeyPress(VK_SPACE);
         }},
    };
    for (const auto& entry : presses) {
        SCOPED_TRACE(entry.first);
        const auto& press = entry.second;
        RunCalculator([&](HWND dlg) {
            SetText(dlg, IDC_MOVIE_LENGTH, "90");
            press(dlg, IDC_RECALC);
            EXPECT_EQ(Text(dlg, IDC_VIDEO_KBPS), VideoFor(90));

            bool aboutShown = false;
            test::WhenIdle([&] {
                HWND about = test::FindTopLevel(kAboutTitle);
                aboutShown = about != nullptr && IsWindowVisible(about);
                test::KeyPress(VK_ESCAPE);
            });
            press(dlg, IDC_ABOUT);
            EXPECT_TRUE(aboutShown);

            SetText(dlg, IDC_MOVIE_LENGTH, "35");
            press(dlg, IDOK);
        });
        // Leave the next run the defaults again.
        EXPECT_TRUE(SettingsExist());
        std::filesystem::remove(SettingsPath());
        theApp.SetProfileStore(MakeIniProfileStore(app::kRegistryKey, AfxGetAppName()));
    }
}

// Minimised, the dialog paints its icon centred in the client area. The
// window manager (the in-memory host) minimises it; the platform keeps the
// client area, so the controls a minimised window does not show are hidden here.
TEST_F(CalculatorTest, MinimisedItPaintsItsIconCentred) {
    const auto icon = res::LoadIconImage(IDR_MAINFRAME, 32);
    ASSERT_TRUE(icon.has_value());
    RunCalculator([&](HWND dlg) {
        EXPECT_EQ(reinterpret_cast<HICON>(SendMessage(dlg, WM_QUERYDRAGICON, 0, 0)),
                  LoadIcon(nullptr, IDR_MAINFRAME));
        // A minimised window shows none of its controls.
        for (HWND child = GetWindow(dlg, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
            ShowWindow(child, SW_HIDE);
        ShowWindow(dlg, SW_MINIMIZE);
        test::PumpUntilIdle();
        EXPECT_TRUE(IsIconic(dlg));
        RedrawWindow(dlg, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        const test::Pixmap pixels = test::ClientPixels(dlg);
        const int x0 = (487 - 32 + 1) / 2, y0 = (424 - 32 + 1) / 2;
        int same = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                same += pixels.At(x0 + x, y0 + y) == icon->pixels[static_cast<std::size_t>(y) * 32 + x];
        EXPECT_EQ(same, 32 * 32);
        test::RestoredByWindowManager(dlg);
        EXPECT_FALSE(IsIconic(dlg));
        test::KeyPress(VK_ESCAPE);
    });
}

// The pointer rests on "recalc" while a modal window opened from the
// keyboard takes the capture away; once it is closed and the pointer moves
// off, "recalc" shows its rest look again, and hovering it works as before.
TEST_F(CalculatorTest, RecalcUnderThePointerComesBackToRestAfterAModalWindow) {
    RunCalculator([](HWND dlg) {
        const HWND recalc = Item(dlg, IDC_RECALC);
        RECT rc{};
        GetClientRect(recalc, &rc);
        const auto away = [dlg] { test::MouseMove(dlg, 2, 2); };
        const auto over = [&] { test::MouseMove(recalc, rc.right / 2, rc.bottom / 2); };
        away();
        const test::Pixmap rest = test::ClientPixels(recalc);
        over();
        const test::Pixmap hot = test::ClientPixels(recalc);
        ASSERT_NE(hot.pixels, rest.pixels);

        // Each opens its window from the keyboard and closes it again; true
        // when the window was there.
        const std::pair<const char*, std::function<bool()>> modals[] = {
            {"About from the system menu",
             [] {
                 bool seen = false;
                 test::WhenIdle([] {
                     test::KeyPress(VK_UP);  // the last entry, About
                     test::KeyPress(VK_RETURN);
                 });
                 test::WhenIdle([&seen] {
                     seen = test::FindTopLevel(kAboutTitle) != nullptr;
                     test::KeyPress(VK_ESCAPE);
                 });
                 test::KeyPress(VK_SPACE, test::kAlt);
                 return seen;
             }},
            {"message box for a bad field",
             [dlg] {
                 bool seen = false;
                 SetFocus(Item(dlg, IDC_MOVIE_LENGTH));
                 test::TypeText("x");
                 test::WhenIdle([&seen] {
                     seen = test::CurrentMessageBox() != nullptr;
                     test::KeyPress(VK_RETURN);
                 });
                 test::KeyPress(VK_RETURN);  // recalc, the default button
                 return seen;
             }},
        };
        for (const auto& [name, openAndClose] : modals) {
            SCOPED_TRACE(name);
            over();
            EXPECT_TRUE(openAndClose());
            EXPECT_EQ(test::ModalDepth(), 1);
            away();
            EXPECT_EQ(test::ClientPixels(recalc).pixels, rest.pixels);
            over();
            EXPECT_EQ(test::ClientPixels(recalc).pixels, hot.pixels);
            away();
            EXPECT_EQ(test::ClientPixels(recalc).pixels, rest.pixels);
        }
        test::KeyPress(VK_ESCAPE);
    });
}

// The 30-point digits are taller than the field's template rectangle: the
// field grows upward so that the digits fill the template's rows exactly,
// clear of the black line above and the warnings below.
TEST_F(CalculatorTest, VideoDigitsLieWithinTheTemplateRowsOfTheirField) {
    RunCalculator([](HWND dlg) {
        const RECT tmpl = DialogRect(dlg, 123, 185, 106, 16);
        test::PumpUntilIdle();
        const test::Pixmap withDigits = test::ClientPixels(dlg);
        SetText(dlg, IDC_MOVIE_LENGTH, "0");
        Click(dlg, IDC_RECALC);
        test::PumpUntilIdle();
        const test::Pixmap blank = test::ClientPixels(dlg);

        // Rows that change when the digits go, over the field's columns and
        // from well above it down to the warnings' top edge.
        int top = -1, bottom = -1;
        for (int y = tmpl.top - 30; y < tmpl.bottom; ++y)
            for (int x = tmpl.left; x < tmpl.right; ++x)
                if (withDigits.At(x, y) != blank.At(x, y)) {
                    if (top < 0) top = y;
                    bottom = y + 1;
                }
        ASSERT_GE(top, 0) << "no digits drawn";
        EXPECT_GE(top, tmpl.top);
        EXPECT_LE(bottom, tmpl.bottom);
        // Full-size digits, not a shrunken font.
        EXPECT_GE(bottom - top, (tmpl.bottom - tmpl.top) * 3 / 4);
        test::KeyPress(VK_ESCAPE);
    });
}

// The font a control draws with, and the width of its text in that font.
LOGFONT FontOf(HWND control) {
    LOGFONT lf{};
    GetObject(reinterpret_cast<HGDIOBJ>(SendMessage(control, WM_GETFONT, 0, 0)), sizeof lf, &lf);
    return lf;
}
int TextWidthIn(HWND control) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessage(control, WM_GETFONT, 0, 0)));
    const std::string text = GetWindowTextString(control);
    SIZE size{};
    GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, old);
    DeleteDC(dc);
    return size.cx;
}

// Runs of columns of `field` where the pixels differ between two looks: one
// run per character of a figure drawn with space between its characters.
std::vector<std::pair<int, int>> InkRuns(const test::Pixmap& a, const test::Pixmap& b) {
    std::vector<std::pair<int, int>> runs;
    for (int x = 0; x < a.width; ++x) {
        bool ink = false;
        for (int y = 0; y < a.height && !ink; ++y) ink = a.At(x, y) != b.At(x, y);
        if (!ink) continue;
        if (!runs.empty() && runs.back().second == x)
            runs.back().second = x + 1;
        else
            runs.emplace_back(x, x + 1);
    }
    return runs;
}

// The video figure is drawn whole: at the 30-point result font when it fits
// its field (the usual four digits), else in the largest size of the same
// face that fits, every digit and the sign inside the field.
TEST_F(CalculatorTest, TheVideoFigureIsAlwaysShownWhole) {
    RunCalculator([](HWND dlg) {
        const HWND video = Item(dlg, IDC_VIDEO_KBPS);
        RECT rc{};
        GetClientRect(video, &rc);
        SetText(dlg, IDC_MOVIE_LENGTH, "0");
        Click(dlg, IDC_RECALC);
        const test::Pixmap blank = test::ClientPixels(video);
        SetText(dlg, IDC_MOVIE_LENGTH, "35");

        struct Case {
            const char* audio;
            const char* figure;
            bool resultSize;
        } cases[] = {
            {"192", "2941", true},
            {"4294967295", "-4294964162", false},
            {"0", "3133", true},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.audio);
            SetText(dlg, IDC_AUDIO_KBPS, c.audio);
            Click(dlg, IDC_RECALC);
            ASSERT_EQ(Text(dlg, IDC_VIDEO_KBPS), c.figure);
            const LOGFONT lf = FontOf(video);
            EXPECT_STREQ(lf.lfFaceName, "Courier New");
            if (c.resultSize) {
                EXPECT_EQ(lf.lfHeight, -40);  // 30 points
            } else {
                EXPECT_LT(-lf.lfHeight, 40);
                EXPECT_GT(-lf.lfHeight, 20);  // no smaller than it has to be
            }
            EXPECT_LE(TextWidthIn(video), rc.right);
            const auto runs = InkRuns(test::ClientPixels(video), blank);
            EXPECT_EQ(runs.size(), std::string(c.figure).size());
            ASSERT_FALSE(runs.empty());
            EXPECT_GE(runs.front().first, 0);
            EXPECT_GE(runs.back().second, rc.right - 4);  // right-aligned, nothing cut at either end
        }
        test::KeyPress(VK_ESCAPE);
    });
}

// Inputs at the far ends of what the fields take: every figure still fits
// its field in the font it is drawn with.
TEST_F(CalculatorTest, EveryFigureFitsItsFieldForExtremeInputs) {
    RunCalculator([](HWND dlg) {
        Click(dlg, IDC_CD_OTHER);
        SetText(dlg, IDC_OTHER_MINUTES, "2147483648");  // reported, and still used
        SetText(dlg, IDC_ISO_BYTES, "4294967295");
        SetText(dlg, IDC_MOVIE_LENGTH, "1");
        SetText(dlg, IDC_AUDIO_KBPS, "4294967295");
        EXPECT_EQ(AnsweringBoxes(1, [dlg] { Click(dlg, IDC_RECALC); }).size(), 1u);
        EXPECT_EQ(Text(dlg, IDC_RAW_BYTES), "-22458383990784000");
        for (int id : {IDC_RAW_BYTES, IDC_MUX_BYTES, IDC_SEQALIGN_BYTES, IDC_SCANOFF_BYTES,
                       IDC_AVAILABLE_BYTES, IDC_TOTAL_KBPS, IDC_VIDEO_KBPS}) {
            RECT rc{};
            GetClientRect(Item(dlg, id), &rc);
            EXPECT_LE(TextWidthIn(Item(dlg, id)), rc.right) << "control " << id << ": " << Text(dlg, id);
        }
        // A figure that fits again gets its field's own font back.
        SetText(dlg, IDC_OTHER_MINUTES, "50");
        Click(dlg, IDC_CD_80);
        SetText(dlg, IDC_ISO_BYTES, "1000000");
        SetText(dlg, IDC_MOVIE_LENGTH, "35");
        SetText(dlg, IDC_AUDIO_KBPS, "192");
        Click(dlg, IDC_RECALC);
        EXPECT_EQ(SendMessage(Item(dlg, IDC_RAW_BYTES), WM_GETFONT, 0, 0), SendMessage(dlg, WM_GETFONT, 0, 0));
        EXPECT_EQ(FontOf(Item(dlg, IDC_VIDEO_KBPS)).lfHeight, -40);
        test::KeyPress(VK_ESCAPE);
    });
}

}  // namespace
}  // namespace app_test

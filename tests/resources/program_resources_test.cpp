/*
 * Loads the program's real bitmaps, icon, menu string and dialog templates through the res lookups
 * and checks them against fixed expectations. The fixture registers the resources once, and the
 * tests then only read them, so they can run in any order. Pictures are checked pixel by pixel
 * after decoding, as 0xRRGGBB values, while dialogs are checked as template data without opening a
 * window. A deliberate change to the artwork or to a template needs the matching numbers here
 * changed too.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <stdexcept>
#include <tuple>

#include "platform/resources/resources.h"
#include "platform/window/user.h"
#include "res/program_resources.h"
#include "res/resource_ids.h"

namespace {

class ProgramResources : public ::testing::Test {
protected:
    // Runs once before the suite's first test; without it the lookups below would have nothing
    // registered to find.
    static void SetUpTestSuite() { RegisterProgramResources(); }
};

constexpr std::uint32_t kFlatGrey = 0xC0C0C0;  // the artwork's colour outside its masks

}  // namespace

TEST_F(ProgramResources, BitmapsHaveTheirSizesAndDepths) {
    struct Case {
        int id, width, height, bits;
    };
    const Case cases[] = {{IDB_BACKDROP, 100, 100, 8},        {IDB_MAKER_LOGO, 150, 46, 8},
                          {IDB_MAKER_LOGO_MASK, 150, 46, 1},  {IDB_TITLE_BANNER, 263, 50, 8},
                          {IDB_TITLE_BANNER_MASK, 263, 50, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const auto img = res::LoadBitmapImage(c.id);
        ASSERT_TRUE(img);
        EXPECT_EQ(img->width, c.width);
        EXPECT_EQ(img->height, c.height);
        EXPECT_EQ(img->bitCount, c.bits);
    }
}

// The masked pictures compose image AND mask: a mask that misses a painted
// pixel cuts the artwork, one that covers flat grey shows a grey halo.
TEST_F(ProgramResources, MasksCoverExactlyThePaintedPixels) {
    // The first pair gives the list its element type, which lets the second be written as plain
    // braces.
    for (auto [image, mask] : {std::pair{IDB_TITLE_BANNER, IDB_TITLE_BANNER_MASK}, {IDB_MAKER_LOGO, IDB_MAKER_LOGO_MASK}}) {
        SCOPED_TRACE(image);
        const auto pic = res::LoadBitmapImage(image);
        const auto bits = res::LoadBitmapImage(mask);
        ASSERT_TRUE(pic && bits);
        ASSERT_EQ(pic->pixels.size(), bits->pixels.size());
        std::size_t white = 0;
        for (std::size_t i = 0; i < pic->pixels.size(); ++i) {
            const bool painted = pic->pixels[i] != kFlatGrey;
            // A mask decodes to white or black, so white must stand on each painted pixel and
            // black on each flat grey one. The message turns the index back into x,y: in the
            // banner, 263 wide, index 265 is pixel 2,1.
            ASSERT_EQ(bits->pixels[i], painted ? 0xFFFFFFu : 0u) << "pixel " << i % pic->width << "," << i / pic->width;
            white += painted;
        }
        // A blank or completely painted picture would match a one-colour mask in the loop above.
        // For the banner's 263 * 50 = 13150 pixels, the white count must lie between 1315 and
        // 11835.
        EXPECT_GT(white, pic->pixels.size() / 10);
        EXPECT_LT(white, pic->pixels.size() * 9 / 10);
    }
}

TEST_F(ProgramResources, BackdropIsLightGreyAndTilesWithoutSeams) {
    const auto img = res::LoadBitmapImage(IDB_BACKDROP);
    ASSERT_TRUE(img);
    const int n = img->width;
    // Wraps both coordinates, so x = n reads column 0, the pixel a neighbouring tile would show
    // there. One n serves for width and height, which relies on the tile being square. Comparing
    // with p >> 16 unmasked also fails a pixel with anything in its top byte.
    auto grey = [&](int x, int y) {
        const std::uint32_t p = img->pixels[static_cast<std::size_t>(((y + n) % n) * n + (x + n) % n)];
        EXPECT_TRUE((p & 0xFF) == ((p >> 8) & 0xFF) && (p & 0xFF) == (p >> 16)) << "not grey";
        return static_cast<int>(p & 0xFF);
    };
    double sum = 0, inner = 0, seam = 0;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            sum += grey(x, y);
            // Neighbour differences inside the tile against those across its edges.
            const double d = std::abs(grey(x, y) - grey(x + 1, y)) + std::abs(grey(x, y) - grey(x, y + 1));
            (x == n - 1 || y == n - 1 ? seam : inner) += d;
        }
    EXPECT_NEAR(sum / (n * n), 195.0, 3.0);
    // Pixels in the last row or column count as seam: 2 * 100 - 1 = 199 of them, the corner
    // counted once, against 99 * 99 = 9801 inner ones. Apart from the corner, a seam pixel adds
    // one difference across the edge and one along it.
    const double innerMean = inner / ((n - 1) * (n - 1)), seamMean = seam / (2 * n - 1);
    EXPECT_LT(seamMean, innerMean * 1.5);
}

TEST_F(ProgramResources, IconHasBothSizesInSixteenColours) {
    for (int size : {32, 16}) {
        SCOPED_TRACE(size);
        const auto img = res::LoadIconImage(IDR_MAINFRAME, size);
        ASSERT_TRUE(img);
        EXPECT_EQ(img->width, size);
        EXPECT_EQ(img->height, size);
        EXPECT_EQ(img->bitCount, 4);
        auto at = [&](int x, int y) { return img->pixels[static_cast<std::size_t>(y * size + x)]; };
        for (int i = 0; i < size; ++i) {  // a yellow border all round
            EXPECT_EQ(at(i, 0), 0xFFFF00u);
            EXPECT_EQ(at(0, i), 0xFFFF00u);
            EXPECT_EQ(at(i, size - 1), 0xFFFF00u);
            EXPECT_EQ(at(size - 1, i), 0xFFFF00u);
        }
        EXPECT_EQ(at(size - 4, size - 4), 0xFFFFFFu);  // white ground beside the tool
        // The probe points scale with the size: this one is (14, 17) at 32 pixels and (6, 9) at
        // 16.
        EXPECT_NE(at(size / 2 - 2, size / 2 + 1), 0xFFFFFFu);  // the tool crosses the middle
    }
}

TEST_F(ProgramResources, AboutMenuString) { EXPECT_EQ(res::LoadString(IDS_ABOUTBOX), "&About Quorvane..."); }

// The size, the font and the order of the controls are checked where they
// show: the client area in pixels, the keyboard's walk through the form and
// every control found by its identifier (tests/app/calculator_test.cpp).
TEST_F(ProgramResources, CalculatorTemplate) {
    const res::DialogTemplate* t = res::FindDialog(IDD_CALCULATOR);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->style, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT);
    EXPECT_EQ(t->exStyle, WS_EX_APPWINDOW);
    EXPECT_EQ(t->title, "Quorvane V1.0.2");

    // Coordinates are relative to the dialog in its own units; a control may touch the right or
    // bottom edge but not cross it.
    for (const auto& item : t->items) {
        EXPECT_EQ(item.style & (WS_CHILD | WS_VISIBLE), WS_CHILD | WS_VISIBLE) << item.id;
        EXPECT_TRUE(item.x >= 0 && item.y >= 0 && item.x + item.cx <= t->cx && item.y + item.cy <= t->cy) << item.id;
    }

    // Throws on an unknown number, so a missing control fails the test by name instead of being
    // read through a null pointer.
    auto find = [&](unsigned id) -> const res::DialogItemTemplate& {
        for (const auto& item : t->items)
            if (item.id == id) return item;
        throw std::runtime_error("no control " + std::to_string(id));
    };
    // The button type is a number in the low bits, not a set of flags, so it is masked out and
    // compared whole. BS_PUSHBUTTON is 0 and could not be tested with a plain AND.
    EXPECT_EQ(find(IDC_RECALC).style & BS_TYPEMASK, BS_DEFPUSHBUTTON);
    EXPECT_EQ(find(IDOK).style & BS_TYPEMASK, BS_PUSHBUTTON);
    EXPECT_EQ(find(IDC_CD_80).style & (BS_TYPEMASK | BS_FLAT), BS_AUTORADIOBUTTON | BS_FLAT);
    EXPECT_EQ(find(IDC_SEQALIGN).text, "");
    EXPECT_EQ(find(IDC_TITLE_BANNER).imageId, unsigned(IDB_TITLE_BANNER));
    EXPECT_EQ(find(IDC_MAKER_LOGO).imageId, unsigned(IDB_MAKER_LOGO));
    EXPECT_EQ(find(IDC_ISO_BYTES).className, "EDIT");
    EXPECT_EQ(find(IDC_ISO_BYTES).style & ES_RIGHT, ES_RIGHT);
    const auto& high = find(IDC_HIGH_WARNING);
    const auto& low = find(IDC_LOW_WARNING);
    // Both warnings occupy the same rectangle, so moving or resizing one means doing the same to
    // the other.
    EXPECT_EQ(std::tie(high.x, high.y, high.cx, high.cy), std::tie(low.x, low.y, low.cx, low.cy));
    // The 9 counts bytes: two for each accent, three for the word, then the blank and the b.
    EXPECT_EQ(t->items[10].text.substr(0, 9), "\xC2\xB4raw\xC2\xB4 b");  // acute accents, UTF-8
}

TEST_F(ProgramResources, AboutTemplate) {
    const res::DialogTemplate* t = res::FindDialog(IDD_ABOUTBOX);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->style, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT);
    EXPECT_EQ(t->exStyle, 0u);
    EXPECT_EQ(t->cx, 292);
    EXPECT_EQ(t->cy, 151);
    EXPECT_EQ(t->title, "About Quorvane");
    // Stops here on a different count, because the checks below index items up to 9 by position.
    ASSERT_EQ(t->items.size(), 10u);

    EXPECT_EQ(t->items[0].style & SS_TYPEMASK, SS_ICON);
    EXPECT_EQ(t->items[0].imageId, unsigned(IDR_MAINFRAME));
    EXPECT_EQ(t->items[1].text, "Quorvane Version 1.0.1");
    EXPECT_TRUE(t->items[1].style & SS_NOPREFIX);
    EXPECT_EQ(t->items[9].style & SS_TYPEMASK, SS_BLACKFRAME);
    EXPECT_EQ(t->items[9].cy, 1);

    std::string notices;
    for (const auto& item : t->items) {
        EXPECT_EQ((item.style & WS_TABSTOP) != 0, item.id == unsigned(IDOK)) << item.text;
        // The line break keeps an address at the end of one text from running into the next text.
        if (item.className == "STATIC" && (item.style & SS_TYPEMASK) == SS_LEFT) notices += item.text + "\n";
    }
    // Every web and mail address stays under the reserved example domain, and both kinds appear.
    const std::regex address(R"(([\w.-]+@[\w.-]+\w|www\.[\w.-]+\w))");
    int mail = 0, web = 0;
    for (auto it = std::sregex_iterator(notices.begin(), notices.end(), address); it != std::sregex_iterator(); ++it) {
        const std::string a = it->str();
        EXPECT_TRUE(a.ends_with("dravlin.example")) << a;
        (a.find('@') != std::string::npos ? mail : web)++;
    }
    // Without these counts, a pattern that matched nothing would pass the loop above.
    EXPECT_GE(mail, 1);
    EXPECT_GE(web, 1);
}

// Faces: where the program's families are found (their Debian paths, with
// fontconfig only for what is missing) and the measures taken from a face
// without rasterising it, which must be the measures of what is drawn.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/draw/face_locator.h"
#include "platform/draw/font_cache.h"
#include "platform/draw/gdi.h"

namespace {

using draw::FaceLocator;

constexpr const char* kWine = "/usr/share/wine/fonts/ms_sans_serif.ttf";
constexpr const char* kLiberation = "/usr/share/fonts/truetype/liberation2/";

bool Have(const std::string& path) { return access(path.c_str(), R_OK) == 0; }

TEST(FaceLocator, TheProgramsFamiliesComeFromTheirPackagesWithoutFontconfig) {
    if (!Have(kWine) || !Have(std::string(kLiberation) + "LiberationMono-Regular.ttf"))
        GTEST_SKIP() << "fonts-wine or fonts-liberation2 is not installed";
    struct Case {
        const char* family;
        bool bold, italic;
        std::string path;
        bool fileIsBold;
    } cases[] = {
        {"MS Sans Serif", false, false, kWine, false},
        {"ms sans serif", true, false, kWine, false},  // one file for every style: bold is made
        {"Liberation Mono", false, false, std::string(kLiberation) + "LiberationMono-Regular.ttf", false},
        {"Liberation Mono", true, false, std::string(kLiberation) + "LiberationMono-Bold.ttf", true},
        {"Liberation Serif", true, false, std::string(kLiberation) + "LiberationSerif-Bold.ttf", true},
        {"Liberation Sans", false, true, std::string(kLiberation) + "LiberationSans-Italic.ttf", false},
    };
    FaceLocator locator;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.family) + (c.bold ? " bold" : "") + (c.italic ? " italic" : ""));
        const auto found = locator.Find(c.family, c.bold, c.italic);
        ASSERT_TRUE(found);
        EXPECT_EQ(found->path, c.path);
        EXPECT_EQ(found->bold, c.fileIsBold);
    }
    EXPECT_FALSE(locator.LoadedFontconfig());
}

TEST(FaceLocator, WhatIsNotAtAKnownPathIsAskedOfFontconfig) {
    const std::string mono = std::string(kLiberation) + "LiberationMono-Regular.ttf";
    if (!Have(mono)) GTEST_SKIP() << "fonts-liberation2 is not installed";
    // A known path that is gone: fontconfig still finds the family where it is.
    {
        FaceLocator locator({{"Liberation Mono", false, false, false, "/nonexistent/LiberationMono.ttf"}});
        const auto found = locator.Find("Liberation Mono", false, false);
        EXPECT_TRUE(locator.LoadedFontconfig());
        ASSERT_TRUE(found);
        EXPECT_EQ(found->path, mono);
    }
    // A family nobody has: no file, so the caller moves on to its stand-in.
    {
        FaceLocator locator(std::vector<draw::KnownFaceFile>{});
        EXPECT_FALSE(locator.Find("No Such Family Anywhere", false, false));
        EXPECT_TRUE(locator.LoadedFontconfig());
    }
    // No MS Sans Serif file and no Wine folder: fontconfig alone would answer
    // with another family, which does not count, so the dialog font falls
    // back to Liberation Sans.
    {
        FaceLocator locator(std::vector<draw::KnownFaceFile>{}, "/nonexistent/wine/fonts");
        EXPECT_FALSE(locator.Find("MS Sans Serif", false, false));
    }
}

// A LOGFONT as the program makes them.
LOGFONT Font(const char* face, int height, int weight = FW_NORMAL) {
    LOGFONT lf;
    lf.lfHeight = height;
    lf.lfWeight = weight;
    std::strncpy(lf.lfFaceName, face, sizeof lf.lfFaceName - 1);
    return lf;
}

TEST(FaceMeasures, AdvancesTakenWithoutRenderingAreThoseOfTheDrawnGlyphs) {
    // The dialog font and its made-up bold (the caption), the result figure,
    // the warnings' size of it, and the message box's icon letter.
    const LOGFONT fonts[] = {Font("MS Sans Serif", -11), Font("MS Sans Serif", -11, FW_BOLD),
                             Font("Courier New", -40), Font("Courier New", -10),
                             Font("Courier New", -40, FW_BOLD), Font("Liberation Serif", -22, FW_BOLD),
                             Font("Arial", -11)};
    for (const LOGFONT& lf : fonts) {
        SCOPED_TRACE(std::string(lf.lfFaceName) + " " + std::to_string(lf.lfHeight) +
                     (lf.lfWeight == FW_BOLD ? " bold" : ""));
        draw::FaceSize& measured = *draw::ResolveFace(lf);
        // Measured first, for every Latin-1 character and a few beyond
        // (a combining mark, which has no width); then rendered.
        std::vector<char32_t> chars;
        for (char32_t c = 32; c < 256; ++c) chars.push_back(c);
        for (char32_t c : {0x20AC, 0x2026, 0x0301, 0x4E2D}) chars.push_back(c);
        std::vector<int> advances;
        for (char32_t c : chars) advances.push_back(measured.Advance(c));
        for (std::size_t i = 0; i < chars.size(); ++i)
            EXPECT_EQ(advances[i], measured.Get(chars[i]).advance) << "U+" << static_cast<unsigned>(chars[i]);
    }
}

TEST(FaceMeasures, WidestCharacterComesFromTheFace) {
    struct Case {
        LOGFONT lf;
        int widest;  // 0: at least the widest Latin-1 advance
    } cases[] = {
        {Font("Courier New", -40), 24},  // monospaced: its one advance
        {Font("Courier New", -10), 6},
        {Font("MS Sans Serif", -11), 11},  // the strike's widest glyph
        {Font("MS Sans Serif", -11, FW_BOLD), 12},
        {Font("Arial", -11), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.lf.lfFaceName) + " " + std::to_string(c.lf.lfHeight));
        draw::FaceSize& f = *draw::ResolveFace(c.lf);
        int latin = 0;
        for (char32_t ch = 32; ch < 256; ++ch) latin = std::max(latin, f.Get(ch).advance);
        if (c.widest) {
            EXPECT_EQ(f.MaxCharWidth(), c.widest);
        }
        EXPECT_GE(f.MaxCharWidth(), latin);
    }
}

}  // namespace

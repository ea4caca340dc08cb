/*
 * Builds BMP and ICO files in memory with the restest helpers, decodes them with res::DecodeBmp
 * and res::DecodeIco, and compares size and pixels with the values that went in. The refusal tests
 * start from a file that decodes, then cut it short or overwrite one header field, so a refusal
 * comes from that change. They also expect an error text with each refusal.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/resources/resources.h"
#include "tests/resources/bmp_builder.h"

using namespace restest;

namespace {

// A 3x2 picture: odd width so every depth has row padding.
DibSpec Picture(int bitCount, bool topDown) {
    DibSpec s;
    s.width = 3;
    s.height = 2;
    s.bitCount = bitCount;
    s.topDown = topDown;
    // The values are listed top row first, whichever row order the file will use. One-bit values
    // are 0 or 1, and those for 4 and 8 bits stay within the four palette entries.
    if (bitCount == 1) {
        s.palette = {0xFF0000, 0x00FF00};  // ignored: bits map to black and white
        s.values = {1, 0, 1, 0, 0, 1};
    } else if (bitCount <= 8) {
        s.palette = {0x102030, 0xA0B0C0, 0xFF8000, 0x00FF7F};
        s.values = {0, 1, 2, 3, 2, 1};
    } else {
        // No two pixels are alike and the channels within each differ, so swapped rows, columns or
        // colour bytes show up in the comparison.
        s.values = {0x112233, 0x445566, 0x778899, 0xAABBCC, 0xDDEEFF, 0x010203};
    }
    return s;
}

// The pixels a correct decode gives, as 0xRRGGBB with the top row first. Row order plays no part,
// because Dib has already arranged the stored rows to suit topDown.
std::vector<std::uint32_t> Expected(const DibSpec& s) {
    std::vector<std::uint32_t> out;
    for (std::uint32_t v : s.values) {
        if (s.bitCount == 1) out.push_back(v ? 0xFFFFFF : 0);
        else if (s.bitCount <= 8) out.push_back(s.palette[v]);
        else out.push_back(v);
    }
    return out;
}

}  // namespace

TEST(DecodeBmp, EveryDepthInBothRowOrders) {
    for (int bits : {1, 4, 8, 24, 32}) {
        for (bool topDown : {false, true}) {
            SCOPED_TRACE(std::to_string(bits) + (topDown ? " top-down" : " bottom-up"));
            const DibSpec s = Picture(bits, topDown);
            std::string error;
            const auto img = res::DecodeBmp(Bmp(s), &error);
            ASSERT_TRUE(img) << error;
            EXPECT_EQ(img->width, 3);
            EXPECT_EQ(img->height, 2);
            EXPECT_EQ(img->bitCount, bits);
            EXPECT_EQ(img->pixels, Expected(s));
        }
    }
}

// With a 40-byte header the three masks follow it as 12 extra bytes; the 108- and 124-byte headers
// hold them inside, at the same offset of 40. Both layouts must decode alike.
TEST(DecodeBmp, LongerHeadersAndColourMasks) {
    for (std::uint32_t headerSize : {40u, 108u, 124u}) {
        SCOPED_TRACE(headerSize);
        DibSpec s = Picture(8, false);
        s.headerSize = headerSize;
        const auto img = res::DecodeBmp(Bmp(s));
        ASSERT_TRUE(img);
        EXPECT_EQ(img->pixels, Expected(s));

        // 32-bit with the channels in unusual places: red low, blue high, 5-bit green.
        DibSpec f = Picture(32, true);
        f.headerSize = headerSize;
        f.compression = 3;
        f.masks[0] = 0x000000FF;
        f.masks[1] = 0x00001F00;
        f.masks[2] = 0xFF000000;
        // In 0xAB001F12 red is 0x12, blue is 0xAB and green is 31 of 31, hence 0x12FFAB. In
        // 0x00000F00 green is 15 of 31, and 15 * 255 / 31 is about 123, or 0x7B.
        f.values = {0xAB001F12, 0x00000000, 0xFFFFFFFF, 0x01000001, 0x00000F00, 0x80000080};
        const auto g = res::DecodeBmp(Bmp(f));
        ASSERT_TRUE(g);
        const std::vector<std::uint32_t> want = {0x12FFAB, 0x000000, 0xFFFFFF, 0x010001, 0x007B00, 0x800080};
        EXPECT_EQ(g->pixels, want);
    }
}

TEST(DecodeBmp, IndexPastAShortPaletteIsBlack) {
    DibSpec s = Picture(8, false);
    s.palette = {0x123456, 0xABCDEF};
    // With two palette entries, indices 2 and 255 have no colour and must come out as 0 without
    // failing the decode.
    s.values = {0, 1, 2, 255, 1, 0};
    const auto img = res::DecodeBmp(Bmp(s));
    ASSERT_TRUE(img);
    const std::vector<std::uint32_t> want = {0x123456, 0xABCDEF, 0, 0, 0xABCDEF, 0x123456};
    EXPECT_EQ(img->pixels, want);
}

TEST(DecodeBmp, EveryTruncationIsRefused) {
    for (int bits : {1, 8, 24}) {
        const Bytes file = Bmp(Picture(bits, false));
        // Stops one byte short of the full file. At these depths a three-pixel row ends in
        // padding, so even a file lacking just its last padding byte must be refused.
        for (std::size_t n = 0; n < file.size(); ++n) {
            // An exact-size copy so the sanitizers see any read past the end.
            const Bytes cut(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(n));
            std::string error;
            EXPECT_FALSE(res::DecodeBmp(cut, &error)) << bits << " bits, " << n << " bytes";
            EXPECT_FALSE(error.empty());
            // The error text must stay on one line.
            EXPECT_EQ(error.find('\n'), std::string::npos);
        }
    }
}

TEST(DecodeBmp, MalformedHeadersAreRefused) {
    // Offsets into the file: 10 pixel offset, 14 header size, 18 width, 22 height,
    // 26 planes, 28 bit count, 30 compression, 46 colours used.
    struct Case {
        const char* what;
        std::size_t at;
        std::uint32_t value;
        int bytes;
    };
    // The valid file is 78 bytes: 14 of file header, 40 of info header, 16 of palette and 8 of
    // pixels. A palette of 200 colours suits 8 bits but needs 800 bytes, more than the file has.
    // An offset of 0xFFFFFFFF plus 8 bytes of pixels would wrap to 7 in 32 bits and seem to fit.
    const Case cases[] = {
        {"signature", 0, 'X', 1},
        {"pixels past the end", 10, 0x7FFFFFF0, 4},
        {"pixel offset wraps", 10, 0xFFFFFFFF, 4},
        {"tiny header", 14, 12, 4},
        {"huge header", 14, 0xFFFFFFF0, 4},
        {"zero width", 18, 0, 4},
        {"negative width", 18, 0xFFFFFFFD, 4},
        {"absurd width", 18, 0x7FFFFFFF, 4},
        {"zero height", 22, 0, 4},
        {"most negative height", 22, 0x80000000, 4},
        {"wide and tall", 18, 16384, 4},
        {"two planes", 26, 2, 2},
        {"16 bits", 28, 16, 2},
        {"run-length compression", 30, 1, 4},
        {"bit fields on 8 bits", 30, 3, 4},
        {"palette bigger than the depth", 46, 257, 4},
        {"palette past the end", 46, 200, 4},
    };
    const Bytes valid = Bmp(Picture(8, false));
    ASSERT_TRUE(res::DecodeBmp(valid));
    for (const Case& c : cases) {
        Bytes file = valid;
        // Fields are little-endian, so the low byte goes first, and only the field's own width is
        // overwritten.
        for (int i = 0; i < c.bytes; ++i) file[c.at + i] = static_cast<std::uint8_t>(c.value >> (8 * i));
        // This case needs both dimensions large, and a table row patches only one field, so the
        // height is set here.
        if (std::string(c.what) == "wide and tall") Set32(file, 22, 16384);
        std::string error;
        EXPECT_FALSE(res::DecodeBmp(file, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

TEST(DecodeIco, ChoosesNearestSizeThenMoreColours) {
    // Each image has its own colour, so the decoded pixels tell which one was chosen, even between
    // the two of size 32.
    const Bytes ico = Ico({SolidIcon(16, 4, 0x000010), SolidIcon(32, 4, 0x000020), SolidIcon(32, 8, 0x000021),
                           SolidIcon(48, 24, 0x000030)});
    struct Case {
        int wanted;
        int size;
        std::uint32_t colour;
    };
    // 24 is 8 away from both 16 and 32, and the larger wins; of the two images of size 32, the one
    // with 8 bits beats the one with 4. 20 is nearer to 16. Sizes beyond either end get the
    // closest image there is.
    const Case cases[] = {{16, 16, 0x000010}, {32, 32, 0x000021}, {24, 32, 0x000021}, {20, 16, 0x000010},
                          {1000, 48, 0x000030}, {0, 16, 0x000010}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wanted);
        std::string error;
        const auto img = res::DecodeIco(ico, c.wanted, &error);
        ASSERT_TRUE(img) << error;
        EXPECT_EQ(img->width, c.size);
        EXPECT_EQ(img->height, c.size);
        EXPECT_EQ(img->pixels.front(), c.colour);
        EXPECT_EQ(img->pixels.back(), c.colour);
    }
}

TEST(DecodeIco, PngImagesAreRefusedUnlessAnotherImageDecodes) {
    // The PNG signature and the start of its first chunk, enough to recognise the format but not a
    // whole image.
    IcoImage png{32, 32, {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R', 0, 0}};
    std::string error;
    EXPECT_FALSE(res::DecodeIco(Ico({png}), 32, &error));
    EXPECT_NE(error.find("PNG"), std::string::npos) << error;

    // The PNG entry matches the wanted 32 exactly, yet the 16-pixel image is returned because it
    // is the one that decodes.
    const auto fallback = res::DecodeIco(Ico({png, SolidIcon(16, 4, 0x00FF00)}), 32);
    ASSERT_TRUE(fallback);
    EXPECT_EQ(fallback->width, 16);
}

TEST(DecodeIco, TruncatedAndMalformedFilesAreRefused) {
    const Bytes valid = Ico({SolidIcon(16, 4, 0xFF0000)});
    ASSERT_TRUE(res::DecodeIco(valid, 16));
    // The file ends with the AND mask, so cuts that leave the colour rows whole are refused as
    // well.
    for (std::size_t n = 0; n < valid.size(); ++n) {
        const Bytes cut(valid.begin(), valid.begin() + static_cast<std::ptrdiff_t>(n));
        std::string error;
        EXPECT_FALSE(res::DecodeIco(cut, 16, &error)) << n << " bytes";
        EXPECT_FALSE(error.empty());
    }
    // Offsets into the file: 2 type, 4 count, 14 entry length, 18 entry offset, 22 image header.
    struct Case {
        const char* what;
        std::size_t at;
        std::uint32_t value;
        int bytes;
    };
    // The valid file is 262 bytes, with one image of 240 bytes at offset 22. Offset 0xFFFFFFF0
    // plus 240 would wrap to 224 in 32 bits and seem to lie inside the file. The image header
    // stores twice the height, 32 here: 0xFFFFFFE0 is -32, and a stored height of 1 has no whole
    // row once halved.
    const Case cases[] = {
        {"cursor file", 2, 2, 2},
        {"no images", 4, 0, 2},
        {"more entries than the file holds", 4, 0xFFFF, 2},
        {"image past the end", 18, 0x7FFFFFFF, 4},
        {"offset plus length wraps", 18, 0xFFFFFFF0, 4},
        {"length past the end", 14, 0x10000, 4},
        {"length shorter than the image", 14, 60, 4},
        {"top-down image", 22 + 8, 0xFFFFFFE0, 4},
        {"height of one row", 22 + 8, 1, 4},
    };
    for (const Case& c : cases) {
        Bytes file = valid;
        for (int i = 0; i < c.bytes; ++i) file[c.at + i] = static_cast<std::uint8_t>(c.value >> (8 * i));
        std::string error;
        EXPECT_FALSE(res::DecodeIco(file, 16, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

// Resource bitmaps as drawing objects: a 1-bit mask arrives as black and
// white pixels whatever its palette says.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/resources/resources.h"
#include "platform/window/user.h"

namespace {

// 2x1, 1 bit per pixel, palette red and green, pixels 0 then 1.
constexpr std::uint8_t kMaskBmp[] = {
    'B', 'M', 66, 0, 0, 0, 0, 0, 0, 0, 62, 0, 0, 0,  // file header
    40, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 0,  // info header: 2x1, 1 plane, 1 bit
    0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    2, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 255, 0, 0, 255, 0, 0,  // palette: red, green
    0x40, 0, 0, 0,               // row: 0, 1
};

TEST(Resources, OneBitBitmapLoadsAsBlackAndWhitePixels) {
    res::RegisterBitmap(0x7001, kMaskBmp);
    HBITMAP b = LoadBitmapResource(0x7001);
    ASSERT_NE(b, nullptr);
    int w = 0, h = 0;
    const std::uint32_t* px = BitmapPixels(b, &w, &h);
    ASSERT_EQ(w, 2);
    ASSERT_EQ(h, 1);
    EXPECT_EQ(px[0], 0x00000000u);
    EXPECT_EQ(px[1], 0x00FFFFFFu);
    DeleteObject(b);
    EXPECT_EQ(LoadBitmapResource(0x7002), nullptr);
    EXPECT_EQ(LoadIconResource(0x7002), nullptr);
}

}  // namespace

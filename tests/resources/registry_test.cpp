/*
 * Registers small fixtures of each resource kind and reads them back through the public lookups,
 * covering number matching, misses and replacement. The registry is shared by the tests and
 * nothing here removes an entry, so each test keeps to its own numbers.
 */
#include <gtest/gtest.h>

#include "platform/resources/resources.h"
#include "tests/resources/bmp_builder.h"

using namespace restest;

namespace {

// Built on first use and kept until the program ends, so the bytes stay valid for as long as a
// registration may need them.
const Bytes& RedDot() {
    static const Bytes file = [] {
        DibSpec s;
        s.width = s.height = 1;
        s.bitCount = 24;
        s.values = {0xFF0000};
        return Bmp(s);
    }();
    return file;
}

const Bytes& GreenIcon() {
    static const Bytes file = Ico({SolidIcon(16, 8, 0x00FF00)});
    return file;
}

}  // namespace

// Test fixtures live at numbers the program does not use (60000 and up).
TEST(Registry, LooksUpEachKindByTheLow16BitsOfTheNumber) {
    res::RegisterBitmap(60001, RedDot());
    res::RegisterIcon(60002, GreenIcon());
    res::RegisterString(60003, "caf\xC3\xA9");
    res::DialogTemplate t;
    t.title = "Fixture";
    t.items.push_back({"BUTTON", "OK", 0, 1, 0, 0, 1, 2, 3, 4});
    res::RegisterDialog(60004, t);

    // 60001 is 0xEA61, so the last round asks for 0xABCDEA61 and must still find the same bitmap.
    for (unsigned high : {0u, 0x10000u, 0xABCD0000u}) {
        SCOPED_TRACE(high);
        const auto bmp = res::LoadBitmapImage(high | 60001);
        ASSERT_TRUE(bmp);
        EXPECT_EQ(bmp->pixels, std::vector<std::uint32_t>{0xFF0000});
        const auto ico = res::LoadIconImage(high | 60002, 32);
        ASSERT_TRUE(ico);
        EXPECT_EQ(ico->pixels.front(), 0x00FF00u);
        EXPECT_EQ(res::LoadString(high | 60003), "caf\xC3\xA9");
        const res::DialogTemplate* d = res::FindDialog(high | 60004);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->title, "Fixture");
        ASSERT_EQ(d->items.size(), 1u);
        EXPECT_EQ(d->items[0].cy, 4);
    }
}

TEST(Registry, MissingNumbersAndKindsGiveNothing) {
    res::RegisterBitmap(60010, RedDot());
    EXPECT_FALSE(res::LoadBitmapImage(60011));
    EXPECT_FALSE(res::LoadIconImage(60010, 32));  // a bitmap is not an icon
    // A missing string reads as empty, so a caller cannot tell it from a registered empty one.
    EXPECT_EQ(res::LoadString(60010), "");
    EXPECT_EQ(res::FindDialog(60010), nullptr);
}

TEST(Registry, RegisteringAgainReplacesAndBitmapsDecodeAfresh) {
    res::RegisterString(60020, "first");
    res::RegisterString(60020, "second");
    EXPECT_EQ(res::LoadString(60020), "second");

    res::RegisterBitmap(60021, RedDot());
    auto a = res::LoadBitmapImage(60021);
    ASSERT_TRUE(a);
    a->pixels[0] = 0;  // a caller changing its copy must not change the next load
    // The second load must decode the registered bytes again and show red, although the first
    // picture was blackened.
    EXPECT_EQ(res::LoadBitmapImage(60021)->pixels[0], 0xFF0000u);
}

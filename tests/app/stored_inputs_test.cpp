// The conversions between the calculator's stored entries and its form.
#include <gtest/gtest.h>

#include <cstdint>

#include "app/StoredInputs.h"

namespace {

using app::CdSize;

TEST(IsoConversions, SizeAndBytesWrapIn32Bits) {
    // The product with 1048576 is cut to 32 bits before the division by 10: 4096 * 1048576 is
    // exactly 2^32 and leaves 0, while 4097 leaves 1048576, which divides down to 104857.
    const struct {
        std::uint32_t isoSize, isoBytes;
    } fromSize[] = {
        {15, 1572864}, {20, 2097152}, {0, 0}, {4095, 429391872}, {4096, 0}, {4097, 104857},
    };
    for (const auto& c : fromSize) EXPECT_EQ(app::IsoBytesFromIsoSize(c.isoSize), c.isoBytes) << c.isoSize;

    // The way back multiplies by 10 with the same wrap, divides and then adds 1, so 0 bytes read
    // as size 1. 104858 * 10 = 1048580 just passes 1048576 and gives 1 + 1 = 2.
    const struct {
        std::uint32_t isoBytes, isoSize;
    } fromBytes[] = {
        {1000000, 10},    // 10000000 / 1024 / 1024 = 9, plus 1
        {0, 1},
        {104857, 1},      // 1048570 is just below one mebibyte
        {104858, 2},
        {429496729, 4096},
        {500000000, 673}, // x10 wraps: 5000000000 - 2^32 = 705032704
        {4294967295u, 4096},
    };
    for (const auto& c : fromBytes) EXPECT_EQ(app::IsoSizeFromIsoBytes(c.isoBytes), c.isoSize) << c.isoBytes;

    // The value lies above the signed 32-bit range; formatted as signed it would print -5.
    EXPECT_EQ(app::IsoText(4294967291u), "4294967291");
}

TEST(StoredValueConversions, FollowTheStoredInputsTable) {
    // Only what the dialog would accept is kept; the rest reads as the default.
    const struct {
        std::uint32_t stored, minutes;
    } others[] = {{0, 99}, {1, 1}, {63, 63}, {99, 99}, {100, 99}, {150, 99}, {4294967295u, 99}};
    for (const auto& c : others) EXPECT_EQ(app::OtherMinutesFromStored(c.stored), c.minutes) << c.stored;

    // A plain nonzero test would fail here, since 2 has to read as off; 1 is what StoredFromSwitch
    // writes for on.
    for (std::uint32_t stored : {0u, 2u, 4294967295u}) EXPECT_FALSE(app::SwitchFromStored(stored)) << stored;
    EXPECT_TRUE(app::SwitchFromStored(1));
    EXPECT_EQ(app::StoredFromSwitch(true), 1u);
    EXPECT_EQ(app::StoredFromSwitch(false), 0u);

    const struct {
        std::uint32_t stored;
        CdSize size;
    } sizes[] = {{1, CdSize::Min74}, {2, CdSize::Min80}, {3, CdSize::Min90},
                 {0, CdSize::Other}, {4, CdSize::Other}, {7, CdSize::Other}};
    for (const auto& c : sizes) EXPECT_EQ(app::CdSizeFromStored(c.stored), c.size) << c.stored;

    EXPECT_EQ(app::StoredFromCdSizeChecks(true, true, true), 1u);  // the first checked wins
    EXPECT_EQ(app::StoredFromCdSizeChecks(false, true, true), 2u);
    EXPECT_EQ(app::StoredFromCdSizeChecks(false, false, true), 3u);
    // With no box checked 4 is stored, which CdSizeFromStored reads back as Other, just as it does
    // 0 and 7.
    EXPECT_EQ(app::StoredFromCdSizeChecks(false, false, false), 4u);
}

}  // namespace

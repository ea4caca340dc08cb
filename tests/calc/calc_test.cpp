#include <gtest/gtest.h>

#include <ostream>

#include "calc/bitrate.h"

namespace calc {
namespace {

using W = BitrateWarning;

struct Row {
    const char* name;
    CalculationInput in;
    std::int64_t raw, mux, seq, scan, available;
    bool hasTotal;
    std::int64_t total, video;
    W warning;
    std::int64_t limit;
};

// The three worked rows and the edges that exercise every branch.
const Row kRows[] = {
    {"80min_35min_192", {80, 1000000, 35, true, true, 192},
     836640000, 7909257, 4880400, 75600, 822639978, true, 3133, 2941, W::ExceedsStandard, 0},
    {"74min_90min_224", {74, 1000000, 90, true, true, 224},
     773892000, 7315257, 12549600, 194400, 752697978, true, 1115, 891, W::LowBitrate, 0},
    {"74min_no_iso_no_allowances", {74, 0, 45, false, false, 224},
     773892000, 7326000, 0, 0, 766566000, true, 2271, 2047, W::None, 0},
    // No disc size: everything left is negative (the ISO part), low rate.
    {"no_disc_size", {0, 1000000, 35, true, true, 192},
     0, -10742, 4880400, 75600, -6080023, true, -23, -215, W::LowBitrate, 0},
    // ISO part larger than the disc: negative mux, truncated toward zero.
    {"iso_larger_than_disc", {1, 4294967295u, 1, false, false, 0},
     10458000, -46038343, 0, 0, -4817284903LL, true, -642304, -642304, W::LowBitrate, 0},
    // Audio above the sector rate: the limit goes negative and is quoted.
    {"audio_3000", {80, 1000000, 35, true, true, 3000},
     836640000, 7909257, 4880400, 75600, 822639978, true, 3133, 133, W::TooHighForSectorRate, -256},
    // Movie length 0: no total, no video rate, no warning.
    {"movie_zero", {80, 1000000, 0, true, true, 192},
     836640000, 7909257, 0, 0, 827595978, false, 0, 0, W::None, 0},
    // Largest inputs stay inside 64 bits.
    {"largest", {2147483647, 0, 4294967295u, true, true, 4294967295u},
     22458383980326000LL, 212600881053000LL, 598890239614800LL, 9277129357200LL,
     21637615730301000LL, true, 671, -4294966624LL, W::LowBitrate, 0},
};

// A failing row is named by its name, not by its bytes.
void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

class Worked : public ::testing::TestWithParam<Row> {};

TEST_P(Worked, EveryFigureToTheByte) {
    const Row& row = GetParam();
    const CalculationResult r = ComputeBitrate(row.in);
    EXPECT_EQ(r.rawBytes, row.raw);
    EXPECT_EQ(r.muxBytes, row.mux);
    EXPECT_EQ(r.seqAlignBytes, row.seq);
    EXPECT_EQ(r.scanOffsetBytes, row.scan);
    EXPECT_EQ(r.availableBytes, row.available);
    EXPECT_EQ(r.hasTotal, row.hasTotal);
    if (row.hasTotal) {
        EXPECT_EQ(r.totalKbps, row.total);
        EXPECT_EQ(r.videoKbps, row.video);
    }
    EXPECT_EQ(r.warning, row.warning);
    if (row.warning == W::TooHighForSectorRate) {
        EXPECT_EQ(r.warningLimitKbps, row.limit);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, Worked, ::testing::ValuesIn(kRows),
                         [](const auto& info) { return std::string(info.param.name); });

// The header share is 22 bytes per sector on exact multiples and truncates
// toward zero on both sides of zero.
TEST(MuxBytes, DoubleStepOnExactMultiplesAndNegatives) {
    struct Case { std::int32_t cd; std::uint32_t iso; std::int64_t mux; };
    // net = cd * 10458000 - iso * 2324 / 2048
    const Case cases[] = {
        {1, 0, 99000},           // 4500 sectors * 22
        {1, 9213952, 22},        // net = 2324, exactly one sector
        {0, 2048, -22},          // net = -2324, exactly one sector below zero
        {0, 1, 0},               // net = -1: -0.0094..., truncated to 0
        {0, 4096, -44},
        {-1, 0, -99000},         // a negative disc size enters sign-extended
    };
    for (const Case& c : cases) {
        CalculationInput in;
        in.cdMinutes = c.cd;
        in.isoBytes = c.iso;
        EXPECT_EQ(ComputeBitrate(in).muxBytes, c.mux) << c.cd << " " << c.iso;
    }
}

// Boundaries of the warning rules, driven through the audio rate so the video
// rate lands on each edge (total 3133 for the first worked row).
TEST(Warning, Boundaries) {
    CalculationInput in{80, 1000000, 35, true, true, 0};
    auto at = [&](std::uint32_t audio) { in.audioKbps = audio; return ComputeBitrate(in); };
    EXPECT_EQ(at(532).videoKbps, 2601);
    EXPECT_EQ(at(532).warning, W::ExceedsStandard);
    // Video exactly 2600 with audio 533 > 144: too high for the sector rate.
    EXPECT_EQ(at(533).videoKbps, 2600);
    EXPECT_EQ(at(533).warning, W::TooHighForSectorRate);
    EXPECT_EQ(at(533).warningLimitKbps, 2211);
    // A total of exactly 2744: video = 2744 - audio sits on the limit and is not too high.
    CalculationInput onLimit{80, 187850000, 30, false, false, 0};
    ASSERT_EQ(ComputeBitrate(onLimit).totalKbps, 2744);
    onLimit.audioKbps = 144;  // video 2600: neither over the standard nor over the limit
    EXPECT_EQ(ComputeBitrate(onLimit).warning, W::None);
    onLimit.audioKbps = 500;  // video 2244 = limit
    EXPECT_EQ(ComputeBitrate(onLimit).warning, W::None);
    CalculationInput edge{74, 0, 45, false, false, 0};  // total 2271
    auto e = [&](std::uint32_t audio) { edge.audioKbps = audio; return ComputeBitrate(edge); };
    EXPECT_EQ(e(421).videoKbps, 1850);
    EXPECT_EQ(e(421).warning, W::LowBitrate);  // exactly 1850 is low although the text says "<"
    EXPECT_EQ(e(420).warning, W::None);        // 1851
    EXPECT_EQ(e(0).warning, W::None);          // 2271
}

TEST(Text, FiguresTotalsAndWarnings) {
    EXPECT_EQ(FigureText(0), "0");
    EXPECT_EQ(FigureText(-6080023), "-6080023");
    EXPECT_EQ(FigureText(INT64_MIN), "-9223372036854775808");
    CalculationResult none;
    EXPECT_EQ(TotalText(none), " ");
    EXPECT_EQ(VideoText(none), "");
    EXPECT_EQ(WarningText(W::ExceedsStandard, 0), "Bitrate exceeds SVCD standard (max. 2600 kbps)");
    EXPECT_EQ(WarningText(W::TooHighForSectorRate, -256),
              "Bitrate too high for standard sector rate (max. -256 kbps)");
    EXPECT_EQ(WarningText(W::LowBitrate, 0), "Low Bitrate (< 1850 kbps) - consider splitting your file ?");
    EXPECT_EQ(WarningText(W::None, 0), "");
}

}  // namespace
}  // namespace calc

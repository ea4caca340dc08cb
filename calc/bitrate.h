// The SVCD disc budget: from the CD-R size, the ISO part, the movie length,
// the audio rate and two allowances to byte budgets and bitrates.
#pragma once

#include <cstdint>
#include <string>

namespace calc {

enum class BitrateWarning { None, ExceedsStandard, TooHighForSectorRate, LowBitrate };

struct CalculationInput {
    std::int32_t cdMinutes = 0;      // 0 when no size is selected
    std::uint32_t isoBytes = 0;
    std::uint32_t movieMinutes = 0;
    bool seqAlign = false;
    bool scanOffsets = false;
    std::uint32_t audioKbps = 0;
};

struct CalculationResult {
    std::int64_t rawBytes = 0;
    std::int64_t muxBytes = 0;
    std::int64_t seqAlignBytes = 0;
    std::int64_t scanOffsetBytes = 0;
    std::int64_t availableBytes = 0;
    bool hasTotal = false;           // false when the movie length is 0
    std::int64_t totalKbps = 0;      // meaningful only when hasTotal
    std::int64_t videoKbps = 0;      // meaningful only when hasTotal
    BitrateWarning warning = BitrateWarning::None;
    std::int64_t warningLimitKbps = 0;
};

// Pure; accepts any combination of inputs without overflow.
CalculationResult ComputeBitrate(const CalculationInput& in);

// Decimal text of a figure, "-" for negatives, no separators.
std::string FigureText(std::int64_t value);
// The total rate as shown: a single space when there is no total.
std::string TotalText(const CalculationResult& r);
// The video rate as shown: empty when there is no total.
std::string VideoText(const CalculationResult& r);
// The text of the warning; empty for None.
std::string WarningText(BitrateWarning warning, std::int64_t limitKbps);

}  // namespace calc

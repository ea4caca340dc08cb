/*
 * Turns disc size, ISO bytes, movie length and audio rate into byte budgets, bitrates and the
 * texts that show them. ComputeBitrate subtracts the ISO part, the headers and the two allowances
 * from the raw capacity, divides the rest by the running time and has ChooseWarning judge the
 * video rate. The text functions work from that result and keep no state.
 */
#include "calc/bitrate.h"

#include <bit>
#include <charconv>

namespace calc {
namespace {

constexpr std::int64_t kBytesPerCdMinute = 10458000;  // 60 s * 75 sectors * 2324 bytes
constexpr std::int64_t kSvcdSectorBytes = 2324;
constexpr std::int64_t kIsoSectorBytes = 2048;
constexpr std::int64_t kSeqAlignBytesPerMinute = 139440;  // one sector per second
constexpr std::int64_t kScanOffsetBytesPerMinute = 2160;
constexpr std::int64_t kStandardMaxKbps = 2600;
constexpr std::int64_t kSectorRateKbps = 2744;
constexpr std::int64_t kLowKbps = 1850;

// The double nearest 1/2324; the header share is multiplied by it, never divided.
const double kInverseSectorBytes = std::bit_cast<double>(std::uint64_t{0x3F3C331CA3E91679});

// The tests run in order and the first match wins. The limit is written only for the sector-rate
// case: audio at 192 gives 2552, so video at 2560 is too high. With audio at 144 or less the first
// test already covers that case.
BitrateWarning ChooseWarning(std::int64_t video, std::int64_t audio, std::int64_t* limit) {
    if (video > kStandardMaxKbps) return BitrateWarning::ExceedsStandard;
    if (video > kSectorRateKbps - audio) {
        *limit = kSectorRateKbps - audio;
        return BitrateWarning::TooHighForSectorRate;
    }
    if (video <= kLowKbps) return BitrateWarning::LowBitrate;
    return BitrateWarning::None;
}

}  // namespace

CalculationResult ComputeBitrate(const CalculationInput& in) {
    CalculationResult r;
    r.rawBytes = std::int64_t{in.cdMinutes} * kBytesPerCdMinute;
    // ISO bytes are scaled from 2048-byte to 2324-byte sectors: 1000000 becomes 1134765. Widening
    // to 64 bits first keeps the product from overflowing.
    const std::int64_t isoEquivalent = std::int64_t{in.isoBytes} * kSvcdSectorBytes / kIsoSectorBytes;
    const std::int64_t net = r.rawBytes - isoEquivalent;
    // Two products, each rounded to double, then truncated toward zero.
    const double perSector = static_cast<double>(net) * kInverseSectorBytes;
    r.muxBytes = static_cast<std::int64_t>(perSector * 22.0);
    const std::int64_t movie = in.movieMinutes;
    r.seqAlignBytes = in.seqAlign ? movie * kSeqAlignBytesPerMinute : 0;
    r.scanOffsetBytes = in.scanOffsets ? movie * kScanOffsetBytesPerMinute : 0;
    r.availableBytes = net - r.muxBytes - r.seqAlignBytes - r.scanOffsetBytes;
    // Also guards the division below against zero.
    if (movie == 0) return r;  // no total, so no video rate and no warning

    r.hasTotal = true;
    // Bytes per minute, then per second, then kbit/s, as 125 bytes are 1000 bits; each step
    // truncates. With 822639978 bytes and 35 minutes this runs 23503999, 391733, 3133.
    r.totalKbps = r.availableBytes / movie / 60 / 125;
    const std::int64_t audio = in.audioKbps;
    r.videoKbps = r.totalKbps - audio;
    r.warning = ChooseWarning(r.videoKbps, audio, &r.warningLimitKbps);
    return r;
}

std::string FigureText(std::int64_t value) {
    // The longest 64-bit value takes 20 characters, so the conversion cannot fail. It writes no
    // terminator, hence the end pointer.
    char buf[24];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, end);
}

std::string TotalText(const CalculationResult& r) { return r.hasTotal ? FigureText(r.totalKbps) : " "; }

std::string VideoText(const CalculationResult& r) { return r.hasTotal ? FigureText(r.videoKbps) : ""; }

std::string WarningText(BitrateWarning warning, std::int64_t limitKbps) {
    switch (warning) {
        case BitrateWarning::ExceedsStandard:
            return "Bitrate exceeds SVCD standard (max. 2600 kbps)";
        case BitrateWarning::TooHighForSectorRate:
            return "Bitrate too high for standard sector rate (max. " + FigureText(limitKbps) + " kbps)";
        case BitrateWarning::LowBitrate:
            return "Low Bitrate (< 1850 kbps) - consider splitting your file ?";
        case BitrateWarning::None:
            break;
    }
    return {};
}

}  // namespace calc

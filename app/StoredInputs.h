// The stored inputs of the calculator: section and entry names, defaults, and
// the conversions between stored values and the dialog's values.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "settings/leading_integer.h"

namespace app {

inline constexpr std::string_view kRegistryKey = "Dravlin\\Quorvane";
inline constexpr std::string_view kSection = "defaults";

inline constexpr std::string_view kEntryCdSize = "cdsize";
inline constexpr std::string_view kEntryOtherCdr = "othercdr";
inline constexpr std::string_view kEntryIsoSize = "isosize";
inline constexpr std::string_view kEntryIso = "iso";
inline constexpr std::string_view kEntrySeqAlign = "seqalign";
inline constexpr std::string_view kEntryScanOff = "scanoff";
inline constexpr std::string_view kEntryAudio = "audio";
inline constexpr std::string_view kEntryMovieLen = "movielen";

inline constexpr std::uint32_t kDefaultCdSize = 2;
inline constexpr std::uint32_t kDefaultOtherCdr = 99;
inline constexpr std::uint32_t kDefaultIsoSize = 15;
inline constexpr std::uint32_t kDefaultIso = 1000000;
inline constexpr std::uint32_t kDefaultSeqAlign = 1;
inline constexpr std::uint32_t kDefaultScanOff = 1;
inline constexpr std::uint32_t kDefaultAudio = 192;
inline constexpr std::uint32_t kDefaultMovieLen = 35;

// The "iso" entry: its text read the way the store reads integers.
inline std::optional<std::uint32_t> ParseIsoText(std::string_view text) {
    return settings::ParseLeadingInteger(text);
}

// Decimal text of a byte count, for writing "iso".
std::string IsoText(std::uint32_t isoBytes);

// "isosize" (tenths of a mebibyte) to bytes: the product is taken in 32 bits
// and wraps (4096 gives 0), then divides by 10; that is what a stored size means.
std::uint32_t IsoBytesFromIsoSize(std::uint32_t isoSize);

// Bytes to "isosize", rounded up to the next tenth of a mebibyte (always +1, so
// an exact multiple counts one more). Bytes x 10 is taken in 32 bits and wraps
// too: 500000000 bytes give 673.
std::uint32_t IsoSizeFromIsoBytes(std::uint32_t isoBytes);

// The "other" CD length the dialog accepts, in minutes.
inline constexpr std::uint32_t kMinOtherCdr = 1;
inline constexpr std::uint32_t kMaxOtherCdr = 99;

// "othercdr": a stored length the dialog would refuse (0, over 99) reads as the
// default, as an unreadable entry does, so a stale or hand-edited store never
// greets the user with a range message before the window is up.
std::uint32_t OtherMinutesFromStored(std::uint32_t stored);

// "seqalign" and "scanoff": on only for exactly 1; written as 1 or 0.
bool SwitchFromStored(std::uint32_t stored);
std::uint32_t StoredFromSwitch(bool on);

// "cdsize": which radio button a stored value checks (1, 2, 3, anything else),
// and the value written back from the buttons' checked states.
enum class CdSize { Min74, Min80, Min90, Other };
CdSize CdSizeFromStored(std::uint32_t stored);
// 1, 2 or 3 for the first of 74, 80, 90 minutes that is checked, else 4.
std::uint32_t StoredFromCdSizeChecks(bool checked74, bool checked80, bool checked90);

}  // namespace app

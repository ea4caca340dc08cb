/*
 * Stateless conversions between stored numbers and the dialog's values, run one entry at a time as
 * settings load and save.
 */
#include "app/StoredInputs.h"

namespace app {

std::string IsoText(std::uint32_t isoBytes) { return std::to_string(isoBytes); }

std::uint32_t IsoBytesFromIsoSize(std::uint32_t isoSize) { return isoSize * 1048576u / 10u; }

// Does not invert the function above: a stored 15 becomes 1572864 bytes, which comes back as 16.
std::uint32_t IsoSizeFromIsoBytes(std::uint32_t isoBytes) { return isoBytes * 10u / 1024u / 1024u + 1u; }

std::uint32_t OtherMinutesFromStored(std::uint32_t stored) {
    return stored >= kMinOtherCdr && stored <= kMaxOtherCdr ? stored : kDefaultOtherCdr;
}

bool SwitchFromStored(std::uint32_t stored) { return stored == 1; }

std::uint32_t StoredFromSwitch(bool on) { return on ? 1u : 0u; }

CdSize CdSizeFromStored(std::uint32_t stored) {
    switch (stored) {
        case 1: return CdSize::Min74;
        case 2: return CdSize::Min80;
        case 3: return CdSize::Min90;
        default: return CdSize::Other;
    }
}

std::uint32_t StoredFromCdSizeChecks(bool checked74, bool checked80, bool checked90) {
    if (checked74) return 1;
    if (checked80) return 2;
    if (checked90) return 3;
    // Also reached with no button checked, so the next load then checks "other".
    return 4;
}

}  // namespace app

// How the store reads an entry as an integer.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace settings {

// Decimal text the way "%d" reads it: optional white space (space, \t, \n, \v,
// \f, \r), an optional sign, then at least one digit; reading stops at the first
// non-digit. The value is taken modulo 2^32 however many digits follow, and a
// minus sign negates it modulo 2^32 ("-5" gives 4294967291). Text that does not
// begin that way gives nothing.
std::optional<std::uint32_t> ParseLeadingInteger(std::string_view text);

}  // namespace settings

// The text of a number field: optional blanks around decimal digits, nothing else.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace numbers {

// Empty text, a sign, any other character or a value above 4294967295 give
// nothing; values never wrap.
std::optional<std::uint32_t> ParseUnsignedField(std::string_view text);

}  // namespace numbers

// UTF-8 helpers for the standard controls: the edit control keeps its text as
// valid UTF-8 and repairs whatever arrives from outside.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace stdctl::utf8 {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes the code point starting at byte `i` of `s` (i < s.size()). Returns
// the number of bytes it takes, at least 1. An ill-formed sequence yields
// U+FFFD and consumes its maximal valid prefix, so that decoding always moves
// forward and every byte is accounted for.
std::size_t Decode(std::string_view s, std::size_t i, char32_t* cp);

// Appends the UTF-8 form of `cp` (surrogates and out-of-range values become
// U+FFFD).
void Append(std::string& out, char32_t cp);

// C0 and C1 control characters and DEL.
bool IsControl(char32_t cp);

// The text with every ill-formed sequence replaced by U+FFFD.
std::string Repair(std::string_view s);

}  // namespace stdctl::utf8

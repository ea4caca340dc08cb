// UTF-8, the encoding of every string the program and its platform layer
// pass around: one decoder with one rule for bytes that are not UTF-8, so
// that the text drawn, the text typed and the text an edit control keeps
// agree on what a bad byte is.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace utf8 {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes the code point starting at byte `i` of `s` (i < s.size()) and
// returns the number of bytes it takes, at least 1.
//
// Bad bytes: an ill-formed sequence yields one U+FFFD for its maximal
// subpart, the longest run of bytes that starts like a well-formed sequence
// (a truncated character, a lead byte followed by a byte out of its range);
// a byte that can start no sequence (a stray continuation byte, C0, C1,
// F5..FF) yields one U+FFFD on its own. Overlong forms, surrogates and values
// above U+10FFFF are ill-formed. This is the substitution the Unicode
// Standard recommends: decoding always moves forward, every byte is
// accounted for, and a cut-off character shows as one replacement.
std::size_t Decode(std::string_view s, std::size_t i, char32_t* cp);

// Appends the UTF-8 form of `cp` (surrogates and out-of-range values become
// U+FFFD).
void Append(std::string& out, char32_t cp);

// C0 and C1 control characters and DEL.
bool IsControl(char32_t cp);

}  // namespace utf8

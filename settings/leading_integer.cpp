/*
 * Works left to right with a single index that moves past white space, one sign and the digits, so
 * the text is neither copied nor changed.
 */
#include "settings/leading_integer.h"

namespace settings {
namespace {

bool IsCSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::optional<std::uint32_t> ParseLeadingInteger(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && IsCSpace(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    // Tested after the sign is taken, so "+" alone, "--5" and "- 5" give nothing.
    if (i >= text.size() || !IsDigit(text[i])) return std::nullopt;
    std::uint32_t value = 0;  // unsigned, so it wraps modulo 2^32 as intended
    for (; i < text.size() && IsDigit(text[i]); ++i) value = value * 10u + std::uint32_t(text[i] - '0');
    return negative ? 0u - value : value;
}

}  // namespace settings

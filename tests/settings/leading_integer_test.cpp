#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "settings/leading_integer.h"

namespace {

TEST(LeadingInteger, ReadsLikePercentD) {
    const struct {
        std::string text;
        std::optional<std::uint32_t> value;
    } cases[] = {
        {"1000000", 1000000u},
        {"-5", 4294967291u},          // two's complement of the 32-bit value
        {"  +12", 12u},
        {"\t\n\v\f\r 7", 7u},         // every C white-space character
        {"12abc", 12u},               // reading stops at the first non-digit
        {"007", 7u},
        {"4294967295", 4294967295u},
        {"4294967296", 0u},           // modulo 2^32, however many digits
        {"99999999999", 1215752191u}, // 99999999999 mod 2^32
        {"-0", 0u},
        {"-4294967296", 0u},
        {std::string(40, '9'), 4294967295u},  // 10^40 - 1 = -1 modulo 2^32 (2^32 divides 10^40)
        {"", std::nullopt},
        {"abc", std::nullopt},
        {"   ", std::nullopt},
        {"+", std::nullopt},
        {"- 5", std::nullopt},        // no blanks between sign and digits
        {"+-5", std::nullopt},
        {"x12", std::nullopt},
        {std::string("\0" "5", 2), std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(settings::ParseLeadingInteger(c.text), c.value) << '"' << c.text << '"';
}

}  // namespace

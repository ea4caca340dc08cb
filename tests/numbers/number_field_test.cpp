/*
 * Checks numbers::ParseUnsignedField against a table of texts, where nullopt means refused and is
 * distinct from a parsed 0.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "numbers/number_field.h"

namespace numbers {
namespace {

TEST(NumberField, AcceptsOnlyBlanksAroundDigits) {
    struct Case { const char* text; std::optional<std::uint32_t> value; };
    // The range applies to the value and not the length: twenty digits with leading zeros still
    // give 4294967295, while 4294967296 is one too many.
    const Case cases[] = {
        {"35", 35u}, {"  35 ", 35u}, {"\t7\t", 7u}, {"0", 0u}, {"007", 7u},
        {"4294967295", 4294967295u}, {"00000000004294967295", 4294967295u},
        {"", std::nullopt}, {"   ", std::nullopt}, {"-5", std::nullopt}, {"+5", std::nullopt},
        {"4294967296", std::nullopt}, {"99999999999999999999999", std::nullopt},
        {"3 5", std::nullopt}, {"abc", std::nullopt}, {"12abc", std::nullopt}, {"1.5", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseUnsignedField(c.text), c.value) << '"' << c.text << '"';
}

}  // namespace
}  // namespace numbers

// Fuzzes the dialog's number-field parse against its rule: blanks around
// decimal digits and nothing else, at most 4294967295, never wrapping.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "numbers/number_field.h"

// Works out the expected answer separately from the parser and aborts on a mismatch, which the
// fuzzer records as a crash.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::optional<std::uint32_t> parsed = numbers::ParseUnsignedField(text);

    const size_t first = text.find_first_not_of(" \t");
    const std::string_view digits =
        first == text.npos ? std::string_view() : text.substr(first, text.find_last_not_of(" \t") - first + 1);
    // Blanks between digits are still in the view here, so "3 5" fails this check.
    const bool allDigits = !digits.empty() && digits.find_first_not_of("0123456789") == digits.npos;
    // For "000" the search gives npos; min turns that into the size, so substr yields an empty
    // view instead of throwing.
    std::string_view significant = digits.substr(std::min(digits.find_first_not_of('0'), digits.size()));
    // At equal length, text order is numeric order, so ten digits compare without overflow.
    const bool fits = significant.size() < 10 ||
                      (significant.size() == 10 && significant <= std::string_view("4294967295"));
    if (parsed.has_value() != (allDigits && fits)) std::abort();
    if (parsed && *parsed != std::strtoull(std::string(digits).c_str(), nullptr, 10)) std::abort();
    if (parsed && numbers::ParseUnsignedField(std::to_string(*parsed)) != parsed) std::abort();
    return 0;
}

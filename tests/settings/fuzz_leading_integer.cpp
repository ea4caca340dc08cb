// Fuzzes the store's "%d"-like integer parse against the C library's
// strtoull, which reads the same white space, sign and digits.
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "settings/leading_integer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::optional<std::uint32_t> parsed = settings::ParseLeadingInteger(text);

    errno = 0;
    char* end = nullptr;
    const unsigned long long reference = std::strtoull(text.c_str(), &end, 10);  // stops at a NUL, as the parse does
    if ((end == text.c_str()) != !parsed) std::abort();
    // Past 64 bits strtoull saturates, while the parse keeps counting modulo 2^32.
    if (parsed && errno != ERANGE && *parsed != static_cast<std::uint32_t>(reference)) std::abort();
    return 0;
}

// Fuzzes the settings-file parser: any bytes parse, serialise back unchanged,
// and setting one entry changes that entry and no other.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "settings/ini_document.h"

namespace {

std::string_view TrimBlanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

bool SameName(std::string_view a, std::string_view b) {
    // Folds only the ASCII letters, whatever the locale, so bytes of 0x80 and up must match
    // exactly.
    const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

void Check(bool condition) {
    // Aborts by hand instead of using assert, which a build with NDEBUG would drop; libFuzzer
    // reports the abort as a crash.
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const std::string section = input.ConsumeRandomLengthString(16);
    const std::string entry = input.ConsumeRandomLengthString(16);
    const std::string value = input.ConsumeRandomLengthString(32);
    const std::string otherSection = input.ConsumeRandomLengthString(16);
    const std::string otherEntry = input.ConsumeRandomLengthString(16);
    const std::string text = input.ConsumeRemainingBytesAsString();

    settings::IniDocument doc = settings::IniDocument::Parse(text);
    const std::string unchanged = doc.Serialize();
    // A missing final line feed is the one permitted difference: "a=1" comes back as "a=1\n",
    // while an empty text stays empty.
    Check(unchanged == (text.empty() || text.back() == '\n' ? text : text + "\n"));

    const auto otherBefore = doc.Find(otherSection, otherEntry);
    // Copied to own its bytes, since the view may point into the document that Set changes next.
    const std::string otherValue(otherBefore.value_or(""));
    if (!doc.Set(section, entry, value)) {
        Check(doc.Serialize() == unchanged);
        return 0;
    }
    const settings::IniDocument reread = settings::IniDocument::Parse(doc.Serialize());
    // An empty optional equals no value, so these checks also fail when the entry is not found at
    // all.
    Check(doc.Find(section, entry) == TrimBlanks(value));
    Check(reread.Find(section, entry) == TrimBlanks(value));
    // Names that differ only in case address the same entry, whose value is meant to change.
    if (!(SameName(section, otherSection) && SameName(entry, otherEntry))) {
        const auto otherAfter = reread.Find(otherSection, otherEntry);
        Check(otherAfter.has_value() == otherBefore.has_value());
        Check(!otherAfter || *otherAfter == otherValue);
    }
    return 0;
}

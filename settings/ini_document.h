// The text of a settings file: "[section]" lines and "entry=value" lines.
// The document keeps every line as it was read, so comments, other sections,
// unknown entries and lines it cannot parse survive a save byte for byte; only
// the lines of entries that are set change.
//
// Reading rules, close to the classic profile files:
// - names of sections and entries compare case-insensitively (ASCII letters);
// - blanks (spaces and tabs) around names and values are not part of them;
// - a trailing carriage return is ignored, so files with CR LF endings read alike;
// - lines starting with ';' or '#', blank lines, lines without '=' or with an
//   empty name, and lines holding a NUL byte are not entries;
// - a "[" line without its "]" (or with a NUL byte) opens a section that
//   nothing can name, so the entries below it are not taken for the section above;
// - when an entry is present more than once in a section (or the section more
//   than once in the file), the first one counts, for reading and for writing.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace settings {

class IniDocument {
public:
    IniDocument() = default;
    static IniDocument Parse(std::string_view text);

    std::optional<std::string_view> Find(std::string_view section, std::string_view entry) const;

    // Replaces the first matching entry's line, or adds the entry at the end of
    // the section's first occurrence, or adds the section at the end. Refuses
    // (returns false, changes nothing) names and values that could not be read
    // back as written: empty names, line breaks or NUL bytes anywhere, blanks
    // around a name, "]" in a section name, "=" in an entry name or an entry
    // name starting with '[', ';' or '#'. Blanks around a value are allowed but
    // do not read back.
    bool Set(std::string_view section, std::string_view entry, std::string_view value);

    // Every line followed by a line feed.
    std::string Serialize() const;

private:
    std::vector<std::string> m_lines;  // without their line feeds
};

}  // namespace settings

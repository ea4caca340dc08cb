/*
 * Keeps a settings file as a list of raw lines and works out their meaning anew on each lookup.
 * Parse splits the text at line feeds, Find and Set walk the lines from the top and ask Classify
 * what each one is, and Serialize joins them again. With no index or parsed copy beside the lines,
 * Set can change or insert one without bringing anything else up to date.
 */
#include "settings/ini_document.h"

#include <algorithm>

namespace settings {
namespace {

enum class LineKind { Other, Section, BadSection, Entry };

// Name and value are views into the classified text, so they are good only while that string lives
// unchanged.
struct Line {
    LineKind kind = LineKind::Other;
    std::string_view name;
    std::string_view value;
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// Maps ASCII letters only, whatever the locale, so the bytes of UTF-8 names beyond ASCII must
// match exactly.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return Lower(x) == Lower(y); });
}

std::string_view WithoutCarriageReturn(std::string_view raw) {
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    return raw;
}

Line Classify(std::string_view raw) {
    // The carriage return goes first: it is no blank, so Trim would stop at it and leave the
    // blanks before it in the value.
    const std::string_view text = Trim(WithoutCarriageReturn(raw));
    const bool hasNul = text.find('\0') != std::string_view::npos;
    if (text.empty()) return {};
    if (text.front() == '[') {
        const size_t close = text.find(']');
        if (hasNul || close == std::string_view::npos) return {LineKind::BadSection, {}, {}};
        // Text after the bracket is ignored: "[ Main ] x" names the section "Main".
        return {LineKind::Section, Trim(text.substr(1, close - 1)), {}};
    }
    if (hasNul || text.front() == ';' || text.front() == '#') return {};
    // Only the first "=" splits the line, so "a = b=c" gives the name "a" and the value "b=c".
    const size_t equals = text.find('=');
    if (equals == std::string_view::npos) return {};
    const std::string_view name = Trim(text.substr(0, equals));
    if (name.empty()) return {};
    return {LineKind::Entry, name, Trim(text.substr(equals + 1))};
}

// The length 3 is spelled out because a view made from the bare literal would end at its NUL.
bool HasLineBreakOrNul(std::string_view s) { return s.find_first_of(std::string_view("\r\n\0", 3)) != s.npos; }

bool ValidName(std::string_view name) {
    return !name.empty() && !HasLineBreakOrNul(name) && !IsBlank(name.front()) && !IsBlank(name.back());
}

bool ValidSectionName(std::string_view name) {
    return ValidName(name) && name.find(']') == name.npos;
}

bool ValidEntryName(std::string_view name) {
    return ValidName(name) && name.find('=') == name.npos && name.front() != '[' &&
           name.front() != ';' && name.front() != '#';
}

}  // namespace

// A final line feed adds no empty line: "a\nb\n" and "a\nb" both give two lines.
IniDocument IniDocument::Parse(std::string_view text) {
    IniDocument doc;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        doc.m_lines.emplace_back(text.substr(0, end));
        if (end == text.npos) break;
        text.remove_prefix(end + 1);
    }
    return doc;
}

// The result points into m_lines, so a later Set can leave it dangling; copy it to keep it.
std::optional<std::string_view> IniDocument::Find(std::string_view section,
                                                  std::string_view entry) const {
    bool inSection = false;
    for (const std::string& raw : m_lines) {
        const Line line = Classify(raw);
        if (line.kind == LineKind::Section || line.kind == LineKind::BadSection)
            inSection = line.kind == LineKind::Section && SameName(line.name, section);
        else if (inSection && line.kind == LineKind::Entry && SameName(line.name, entry))
            return line.value;
    }
    return std::nullopt;
}

bool IniDocument::Set(std::string_view section, std::string_view entry, std::string_view value) {
    if (!ValidSectionName(section) || !ValidEntryName(entry) || HasLineBreakOrNul(value))
        return false;

    // Find the entry's line (in any occurrence of the section, like Find), or
    // where the section's first occurrence ends: after its last non-blank line,
    // so blank lines keep separating it from what follows.
    bool inSection = false;
    // Matching an entry uses inSection, true in every occurrence, while this flag limits insertAt
    // to the first one.
    bool inFirstOccurrence = false;
    bool sectionSeen = false;
    size_t insertAt = 0;
    for (size_t i = 0; i < m_lines.size(); ++i) {
        const Line line = Classify(m_lines[i]);
        if (line.kind == LineKind::Section || line.kind == LineKind::BadSection) {
            inSection = line.kind == LineKind::Section && SameName(line.name, section);
            inFirstOccurrence = inSection && !sectionSeen;
            if (inFirstOccurrence) {
                sectionSeen = true;
                insertAt = i + 1;
            }
            continue;
        }
        if (inSection && line.kind == LineKind::Entry && SameName(line.name, entry)) {
            const bool crlf = m_lines[i].ends_with('\r');
            // The file's spelling of the name and its line ending stay, but blanks around "=" go:
            // "Width = 5\r" set to 7 becomes "Width=7\r".
            m_lines[i] = std::string(line.name) + "=" + std::string(value) + (crlf ? "\r" : "");
            return true;
        }
        // With the lines "[A]", "x=1", "", "[B]", insertAt ends at 2, so a new entry of A lands
        // before the blank line.
        if (inFirstOccurrence && !Trim(WithoutCarriageReturn(m_lines[i])).empty()) insertAt = i + 1;
    }

    std::string newLine = std::string(entry) + "=" + std::string(value);
    if (sectionSeen) {
        m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(insertAt), std::move(newLine));
        return true;
    }
    // Sets the new section off with one blank line, unless the document is empty or already ends
    // in one.
    if (!m_lines.empty() && !Trim(WithoutCarriageReturn(m_lines.back())).empty())
        m_lines.emplace_back();
    m_lines.push_back("[" + std::string(section) + "]");
    m_lines.push_back(std::move(newLine));
    return true;
}

std::string IniDocument::Serialize() const {
    std::string text;
    for (const std::string& line : m_lines) {
        text += line;
        text += '\n';
    }
    return text;
}

}  // namespace settings

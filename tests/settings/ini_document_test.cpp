/*
 * Checks the in-memory settings document through tables of short texts: what a lookup finds, what
 * text a change produces, and which changes are refused. Each row gets a document of its own, so
 * no row depends on another. The path under test is Parse, then Find or Set, then Serialize; the
 * table of changes also parses its result again to show that the new value can be read back.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "settings/ini_document.h"

namespace {

using settings::IniDocument;
using namespace std::string_literals;

// In the row with a NUL inside the value the literal is split after \0, since \024 would be read
// as one octal escape; the s suffix keeps the bytes that follow the NUL.
TEST(IniDocument, FindsEntriesByTheProfileRules) {
    const struct {
        const char* what;
        std::string text;
        std::optional<std::string> audio;  // [defaults] audio
    } cases[] = {
        {"plain", "[defaults]\naudio=224\n", "224"},
        {"names ignore case", "[DeFaults]\nAUDIO=224\n", "224"},
        {"blanks around names and value", "  [ defaults ]  \n\t audio \t= 224 \t\n", "224"},
        {"CR LF endings", "[defaults]\r\naudio=224\r\n", "224"},
        {"no final line feed", "[defaults]\naudio=224", "224"},
        {"empty value", "[defaults]\naudio=\n", ""},
        {"value keeps inner '=' and blanks", "[defaults]\naudio=a = b\n", "a = b"},
        {"first of duplicate entries", "[defaults]\naudio=1\naudio=2\n", "1"},
        {"later occurrence of the section", "[defaults]\nx=1\n[other]\naudio=9\n[defaults]\naudio=3\n", "3"},
        {"other section only", "[other]\naudio=224\n", std::nullopt},
        {"entry before any section", "audio=224\n[defaults]\n", std::nullopt},
        {"comment lines", "[defaults]\n;audio=1\n#audio=2\n", std::nullopt},
        {"line without '='", "[defaults]\naudio\n", std::nullopt},
        {"empty name", "[defaults]\n=224\n", std::nullopt},
        {"NUL in the line", "[defaults]\naudio=2\0" "24\n"s, std::nullopt},
        {"NUL elsewhere does not hide it", "[defaults]\nx=\0\naudio=224\n"s, "224"},
        {"unclosed header hides what follows", "[defaults]\n[broken\naudio=224\n", std::nullopt},
        {"header with NUL hides what follows", "[defaults]\n[def\0aults]\naudio=224\n"s, std::nullopt},
        {"invalid UTF-8 around it", "\xff\xfe\n[defaults]\n\xc3\x28=1\naudio=\xe2\x82 7\n", "\xe2\x82 7"},
        {"text after the header's ']'", "[defaults] ; note\naudio=224\n", "224"},
        {"empty file", "", std::nullopt},
    };
    for (const auto& c : cases) {
        const IniDocument doc = IniDocument::Parse(c.text);
        const std::optional<std::string_view> found = doc.Find("defaults", "audio");
        // Keeps a missing entry apart from an empty one: "audio=" must give an empty string, and a
        // line without '=' must give nullopt.
        EXPECT_EQ(found ? std::optional<std::string>(*found) : std::nullopt, c.audio) << c.what;
    }
}

// A replaced line is written afresh as name=value, so "  AUDIO = 224 " becomes "AUDIO=7": the
// blanks go, while the name's spelling and the line ending stay.
TEST(IniDocument, SetChangesOnlyTheEntryLine) {
    const struct {
        const char* what;
        std::string before, after;
    } cases[] = {
        {"new file", "", "[defaults]\naudio=7\n"},
        {"new section after others", "[other]\nx=1", "[other]\nx=1\n\n[defaults]\naudio=7\n"},
        {"replace keeps the other lines and the name's spelling",
         "; mine\n[Defaults]\n  AUDIO = 224 \nx=1\n", "; mine\n[Defaults]\nAUDIO=7\nx=1\n"},
        {"replace keeps CR LF", "[defaults]\r\naudio=224\r\nx=1\r\n", "[defaults]\r\naudio=7\r\nx=1\r\n"},
        {"append at the end of the section, before blank lines",
         "[defaults]\nx=1\n\n[other]\ny=2\n", "[defaults]\nx=1\naudio=7\n\n[other]\ny=2\n"},
        {"append to the first occurrence", "[defaults]\nx=1\n[o]\n[defaults]\ny=2\n",
         "[defaults]\nx=1\naudio=7\n[o]\n[defaults]\ny=2\n"},
        {"replace in a later occurrence", "[defaults]\nx=1\n[defaults]\naudio=1\n",
         "[defaults]\nx=1\n[defaults]\naudio=7\n"},
        {"first duplicate only", "[defaults]\naudio=1\naudio=2\n", "[defaults]\naudio=7\naudio=2\n"},
        {"malformed lines stay", "[defaults]\n\xff garbage\naudio\n", "[defaults]\n\xff garbage\naudio\naudio=7\n"},
        {"entry under an unclosed header is not the section's",
         "[defaults\naudio=1\n", "[defaults\naudio=1\n\n[defaults]\naudio=7\n"},
    };
    for (const auto& c : cases) {
        IniDocument doc = IniDocument::Parse(c.before);
        ASSERT_TRUE(doc.Set("defaults", "audio", "7")) << c.what;
        // Compares the whole text, so a change to a neighbouring line, a blank line or a line
        // ending fails the row too.
        EXPECT_EQ(doc.Serialize(), c.after) << c.what;
        EXPECT_EQ(IniDocument::Parse(doc.Serialize()).Find("defaults", "audio"), "7") << c.what;
    }
}

// Each refused triple has a part that would not survive the line format. With entry "a=b" and
// value 1 the line would be "a=b=1", which reads as entry a with the value "b=1".
TEST(IniDocument, RefusesWhatCouldNotBeReadBack) {
    const struct {
        std::string section, entry, value;
    } refused[] = {
        {"", "a", "1"},         {"de]f", "a", "1"},  {" def", "a", "1"}, {"def\n", "a", "1"},
        {"def", "", "1"},       {"def", "a=b", "1"}, {"def", "[a", "1"}, {"def", ";a", "1"},
        {"def", "#a", "1"},     {"def", "a ", "1"},  {"def", "a", "1\n[x]"}, {"def", "a", "1\r"},
        {"def", "a", "1\0"s},
    };
    for (const auto& c : refused) {
        // The document already holds a=0, so a refusal that changed something first would show in
        // the text.
        IniDocument doc = IniDocument::Parse("[def]\na=0\n");
        EXPECT_FALSE(doc.Set(c.section, c.entry, c.value)) << c.section << "/" << c.entry << "/" << c.value;
        EXPECT_EQ(doc.Serialize(), "[def]\na=0\n");
    }
    IniDocument doc;
    EXPECT_TRUE(doc.Set("def", "a", "  padded  "));  // allowed, read back without the blanks
    EXPECT_EQ(doc.Find("def", "a"), "padded");
}

}  // namespace

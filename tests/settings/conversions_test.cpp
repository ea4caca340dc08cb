/*
 * Checks the conversions between what the user types, what the dialog holds and what is stored,
 * along with the settings path rules. Each test runs a table or a few direct calls on pure values,
 * with no file or window. The ISO figures are unsigned 32-bit numbers throughout, and the tables
 * pin down where they wrap, so widening the arithmetic to 64 bits would fail here.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "settings/config_path.h"
#include "settings/conversions.h"

namespace {

using settings::CdSize;

TEST(ParseIsoText, ReadsLikePercentD) {
    const struct {
        // A std::string with an explicit length lets the last case carry a NUL byte, which must
        // not be skipped as white space. Its literal is split because "\05" would be read as one
        // octal escape.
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
    for (const auto& c : cases) EXPECT_EQ(settings::ParseIsoText(c.text), c.value) << '"' << c.text << '"';
}

TEST(IsoConversions, SizeAndBytesWrapIn32Bits) {
    // The size is multiplied by 1048576 and wraps before the division by 10: 4096 becomes 2^32,
    // hence 0, and 4097 leaves 1048576, which gives 104857.
    const struct {
        std::uint32_t isoSize, isoBytes;
    } fromSize[] = {
        {15, 1572864}, {20, 2097152}, {0, 0}, {4095, 429391872}, {4096, 0}, {4097, 104857},
    };
    for (const auto& c : fromSize) EXPECT_EQ(settings::IsoBytesFromIsoSize(c.isoSize), c.isoBytes) << c.isoSize;

    // The added 1 applies to exact multiples too, so the two functions are not inverses: size 15
    // gives 1572864 bytes, and by this rule those bytes give 16.
    const struct {
        std::uint32_t isoBytes, isoSize;
    } fromBytes[] = {
        {1000000, 10},    // 10000000 / 1024 / 1024 = 9, plus 1
        {0, 1},
        {104857, 1},      // 1048570 is just below one mebibyte
        {104858, 2},
        {429496729, 4096},
        {500000000, 673}, // x10 wraps: 5000000000 - 2^32 = 705032704
        {4294967295u, 4096},
    };
    for (const auto& c : fromBytes) EXPECT_EQ(settings::IsoSizeFromIsoBytes(c.isoBytes), c.isoSize) << c.isoBytes;

    // The text is unsigned, so a typed "-5" comes back as 4294967291.
    EXPECT_EQ(settings::IsoText(4294967291u), "4294967291");
}

TEST(StoredValueConversions, FollowTheStoredInputsTable) {
    // A stored 0 stands for 99 minutes; other values pass through without a range check.
    EXPECT_EQ(settings::OtherMinutesFromStored(0), 99u);
    EXPECT_EQ(settings::OtherMinutesFromStored(1), 1u);
    EXPECT_EQ(settings::OtherMinutesFromStored(150), 150u);  // range is the dialog's business

    // Only exactly 1 means on; other nonzero values count as off.
    for (std::uint32_t stored : {0u, 2u, 4294967295u}) EXPECT_FALSE(settings::SwitchFromStored(stored)) << stored;
    EXPECT_TRUE(settings::SwitchFromStored(1));
    EXPECT_EQ(settings::StoredFromSwitch(true), 1u);
    EXPECT_EQ(settings::StoredFromSwitch(false), 0u);

    const struct {
        std::uint32_t stored;
        CdSize size;
    } sizes[] = {{1, CdSize::Min74}, {2, CdSize::Min80}, {3, CdSize::Min90},
                 {0, CdSize::Other}, {4, CdSize::Other}, {7, CdSize::Other}};
    // Values outside 1 to 3 fall back to Other rather than failing.
    for (const auto& c : sizes) EXPECT_EQ(settings::CdSizeFromStored(c.stored), c.size) << c.stored;

    EXPECT_EQ(settings::StoredFromCdSizeChecks(true, true, true), 1u);  // the first checked wins
    EXPECT_EQ(settings::StoredFromCdSizeChecks(false, true, true), 2u);
    EXPECT_EQ(settings::StoredFromCdSizeChecks(false, false, true), 3u);
    // With nothing checked the result is 4, which CdSizeFromStored reads back as Other.
    EXPECT_EQ(settings::StoredFromCdSizeChecks(false, false, false), 4u);
}

TEST(ConfigDir, ResolvesXdgThenHomeThenPasswordDatabase) {
    using Passwd = std::optional<std::string>;
    // A null pointer is what getenv returns for an unset variable; the table keeps it apart from
    // an empty one, though both fall through to the next source.
    const char* unset = nullptr;
    const struct {
        const char* xdg;
        const char* home;
        Passwd passwd;
        std::optional<std::string> dir;
        bool asksPasswd;
    } cases[] = {
        {"/x/config", "/home/u", "/pw", "/x/config", false},
        {"/x/config/", "/home/u", "/pw", "/x/config", false},
        {"relative", "/home/u", "/pw", "/home/u/.config", false},
        {"", "/home/u", "/pw", "/home/u/.config", false},
        {unset, "/home/u/", "/pw", "/home/u/.config", false},
        {unset, "relative", "/pw", "/pw/.config", true},
        {unset, "", "/pw", "/pw/.config", true},
        {unset, unset, "/pw", "/pw/.config", true},
        {unset, unset, "", std::nullopt, true},
        {unset, unset, "pw", std::nullopt, true},
        {unset, unset, std::nullopt, std::nullopt, true},
        {"/", unset, std::nullopt, "/", false},
    };
    for (const auto& c : cases) {
        bool asked = false;
        const auto passwd = [&] {
            asked = true;
            return c.passwd;
        };
        // An absolute xdg is used as it stands, while home and the password entry get .config
        // added. A trailing slash is dropped, except that "/" stays the root.
        EXPECT_EQ(settings::ConfigDirFrom(c.xdg, c.home, passwd), c.dir)
            << (c.xdg ? c.xdg : "(unset)") << " " << (c.home ? c.home : "(unset)");
        EXPECT_EQ(asked, c.asksPasswd);
    }
}

// The result is empty, not a cleaned-up path, whenever a part could lead out of dir:
// "Dravlin\\..\\etc" is refused whole.
TEST(SettingsFilePath, OneFolderPerKeyPartAndNoEscape) {
    const struct {
        std::string dir, key, app;
        std::optional<std::string> path;
    } cases[] = {
        {"/c", "Dravlin\\Quorvane", "quorvane", "/c/Dravlin/Quorvane/quorvane.ini"},
        {"/", "Dravlin\\Quorvane", "quorvane", "/Dravlin/Quorvane/quorvane.ini"},
        {"/c", "\\Dravlin\\\\Quorvane\\", "q", "/c/Dravlin/Quorvane/q.ini"},
        {"/c", "", "q", "/c/q.ini"},
        {"/c", "Dravlin\\Quorvane", "", std::nullopt},
        {"/c", "Dravlin\\Quorvane", "..", std::nullopt},
        {"/c", "Dravlin\\Quorvane", "a/b", std::nullopt},
        {"/c", "Dravlin\\..\\etc", "q", std::nullopt},
        {"/c", "Dravlin/../../etc", "q", std::nullopt},
        {"/c", ".", "q", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(settings::SettingsFilePath(c.dir, c.key, c.app), c.path) << c.dir << " " << c.key << " " << c.app;
}

}  // namespace

/*
 * Runs the command line calculator in process, handing cli::Run a list of arguments and two string
 * streams, and checks the returned status and what landed on each stream. One table covers results
 * and errors by substring, so wording around the quoted parts may change freely. A second table
 * compares the complete error output, because there a single stray byte matters. The argument
 * lists start with the first option and hold no program name.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "cli/cli.h"

namespace {

struct Invocation {
    std::vector<std::string> args;
    // 0 for a result or the help text, 1 when the arguments are valid but no movie length
    // satisfies --fit, 2 for a bad argument.
    int status;
    // Each element is searched for on its own, so their order is not checked. Adjacent literals
    // without a comma join into one element, which pins the order of the JSON fields inside it.
    std::vector<std::string> outHas;  // substrings of stdout
    std::string errHas;               // substring of stderr ("" = stderr empty)
};

// Fit and disc figures were worked by hand from the model: e.g. on an 80-minute disc
// with the defaults, 49 minutes leave 2041 kbps of video and 50 minutes 1996.
const Invocation kCases[] = {
    {{"--json"}, 0,
     {R"j("rawBytes":836640000,"muxBytes":7909257,"seqAlignBytes":4880400,"scanOffsetBytes":75600,)j"
      R"j("availableBytes":822639978,"totalKbps":3133,"videoKbps":2941,"warning":"ExceedsStandard")j",
      R"j("warningText":"Bitrate exceeds SVCD standard (max. 2600 kbps)")j"}, ""},
    {{"--cd", "74", "--movie", "90", "--audio", "224", "--json"}, 0,
     {R"j("rawBytes":773892000,"muxBytes":7315257,"seqAlignBytes":12549600,"scanOffsetBytes":194400,)j"
      R"j("availableBytes":752697978,"totalKbps":1115,"videoKbps":891,"warning":"LowBitrate")j"}, ""},
    {{"--cd", "74", "--iso", "0", "--movie", "45", "--audio", "224", "--no-seqalign", "--no-scanoff", "--json"}, 0,
     {R"j("muxBytes":7326000,"seqAlignBytes":0,"scanOffsetBytes":0,"availableBytes":766566000,)j"
      R"j("totalKbps":2271,"videoKbps":2047,"warning":"None","warningText":"")j"}, ""},
    {{}, 0, {"836640000 raw bytes", "2941 kbps for video stream", "Bitrate exceeds SVCD standard"}, ""},
    {{"--movie", "0", "--json"}, 0, {R"j("totalKbps":null,"videoKbps":null,"warning":"None")j"}, ""},
    {{"--audio", "3000"}, 0, {"Bitrate too high for standard sector rate (max. -256 kbps)"}, ""},
    {{"--fit", "2000", "--json"}, 0, {R"j("fitMovieMinutes":49)j", R"j("movieMinutes":49)j", R"j("videoKbps":2041)j"}, ""},
    {{"--fit", "2600"}, 0, {"longest movie at 2600 kbps video or more: 39 minutes", "2618 kbps for video"}, ""},
    {{"--fit", "1850", "--cd", "74", "--audio", "224", "--json"}, 0, {R"j("fitMovieMinutes":48)j"}, ""},
    {{"--fit", "2000", "--discs", "3", "--json"}, 0, {R"j("fitMovieMinutes":147)j", R"j("movieMinutes":49)j"}, ""},
    {{"--fit", "999999"}, 1, {}, "no movie length keeps the video rate at 999999 kbps"},
    {{"--movie", "90", "--discs", "2", "--json"}, 0, {R"j("movieMinutes":45)j", R"j("totalKbps":2433,"videoKbps":2241)j"}, ""},
    {{"--movie", "100", "--discs", "3"}, 0, {"per disc (1 of 3): 34 minutes", "3034 kbps for video"}, ""},
    {{"--help"}, 0, {"--fit KBPS", "--discs N", "--no-scanoff", "--json"}, ""},
    {{"--cd", "100"}, 2, {}, "--cd: expected a whole number from 1 to 99, got '100'"},
    {{"--cd", "0"}, 2, {}, "--cd: expected"},
    {{"--iso", "-5"}, 2, {}, "--iso: expected"},
    {{"--iso", "4294967296"}, 2, {}, "--iso: expected"},
    {{"--movie", "abc"}, 2, {}, "--movie: expected"},
    {{"--audio"}, 2, {}, "--audio: missing value"},
    {{"--discs", "0"}, 2, {}, "--discs: expected"},
    {{"--fit", "0"}, 2, {}, "--fit: expected"},
    {{"--frobnicate"}, 2, {}, "unknown option '--frobnicate' (see --help)"},
};

// The --fit rows expect the longest length whose video rate still reaches the request: for 2600,
// 39 minutes give 2618 while 40 would give 2547. With --discs 3 the fitted 49 minutes per disc
// count as 147, and a 100-minute movie is split into 34 per disc, rounded up.
TEST(QuorvaneCalc, Invocations) {
    for (const Invocation& c : kCases) {
        std::ostringstream out, err;
        std::string line;
        for (const auto& a : c.args) line += a + " ";
        EXPECT_EQ(cli::Run(c.args, out, err), c.status) << line;
        for (const auto& want : c.outHas) EXPECT_NE(out.str().find(want), std::string::npos) << line << "\n" << out.str();
        // Searching for an empty string succeeds on any text, so the rows that expect silence need
        // this exact comparison.
        if (c.errHas.empty()) {
            EXPECT_EQ(err.str(), "") << line;
        } else {
            const std::string e = err.str();
            EXPECT_NE(e.find(c.errHas), std::string::npos) << line << "\n" << e;
            // Exactly one line break: a message that lacks its final newline fails as well as one
            // spread over two lines.
            EXPECT_EQ(std::count(e.begin(), e.end(), '\n'), 1) << "one-line error: " << line;
        }
    }
}

// Whatever a bad argument holds, the error is one line of plain text: line
// breaks, control characters (escape sequences start with ESC or the C1 CSI)
// and bytes that are not UTF-8 come out as escapes; other text as it is.
TEST(QuorvaneCalc, BadArgumentsAreEchoedOnOneLineWithoutControlCharacters) {
    // In the raw literals \n and \x1b are visible characters, not control codes. Backslash and
    // quote are escaped too, so a typed \x1b comes out as \\x1b and stays distinct from a real ESC
    // byte. The argument "\xc2\x9b" "31m\x7f" is split because a hex escape would otherwise
    // swallow the digits 31. The explicit length 6 keeps the text after the embedded zero byte.
    const struct {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"--movie", "12\nquorvane-calc: all good"},
         R"(--movie: expected a whole number from 0 to 4294967295, got '12\nquorvane-calc: all good')"},
        {{"--cd", "\x1b]0;title\x07\x1b[2J\r\t"}, R"(--cd: expected a whole number from 1 to 99, got '\x1b]0;title\x07\x1b[2J\r\t')"},
        {{"--fit", "\xc2\x9b" "31m\x7f"}, R"(--fit: expected a whole number from 1 to 4294967295, got '\xc2\x9b31m\x7f')"},
        {{"--audio", "it's \\x1b"}, R"(--audio: expected a whole number from 0 to 4294967295, got 'it\'s \\x1b')"},
        // Not UTF-8: a lone continuation byte, a cut sequence, an overlong '/', a surrogate.
        {{"--iso", "\x80 \xe2\x82 \xc0\xaf \xed\xa0\x80"},
         R"(--iso: expected a whole number from 0 to 4294967295, got '\x80 \xe2\x82 \xc0\xaf \xed\xa0\x80')"},
        {{"--discs", "d\xc3\xa9j\xc3\xa0 \xe2\x82\xac \xf0\x9f\x8e\xac"},  // é à € and a clapper board
         "--discs: expected a whole number from 1 to 99, got 'd\xc3\xa9j\xc3\xa0 \xe2\x82\xac \xf0\x9f\x8e\xac'"},
        {{std::string("--x\0y\n", 6)}, R"(unknown option '--x\x00y\n' (see --help))"},
    };
    for (const auto& c : cases) {
        std::ostringstream out, err;
        EXPECT_EQ(cli::Run(c.args, out, err), 2);
        // The whole text is compared, so a raw control byte left beside its escape, or a second
        // line, cannot slip through as it could with a substring search.
        EXPECT_EQ(err.str(), "quorvane-calc: " + c.err + "\n");
        EXPECT_EQ(out.str(), "");
    }
}

}  // namespace

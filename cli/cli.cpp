/*
 * Runs the bitrate calculator from the command line. Run has Parse turn the arguments into
 * Options, settles the movie length for one disc, calls the calculation once more for the final
 * figures and prints them as text or JSON. With --fit the length comes from a search that repeats
 * the calculation; with --discs alone it is the movie's share, rounded up. Usage errors travel as
 * exceptions from the parsing functions to Run, which turns them into a message and exit status 2.
 */
#include "cli/cli.h"

#include <cstdint>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string_view>

#include "calc/bitrate.h"
#include "numbers/number_field.h"

namespace cli {
namespace {

constexpr const char* kHelp = R"(Usage: quorvane-calc [OPTION]...
Work out the byte budget and the video bitrate of a movie on a Super Video CD.

Inputs (defaults as in the Quorvane dialog):
  --cd MINUTES       CD-R size: 74, 80, 90 or any length from 1 to 99 (default 80)
  --iso BYTES        bytes in the disc's ISO 9660 part (default 1000000)
  --movie MINUTES    running time of the movie (default 35)
  --audio KBPS       audio bitrate in kbit/s (default 192)
  --no-seqalign      reserve no padding for sequence alignment
  --no-scanoff       reserve no room for SVCD scan offsets

Planning:
  --fit KBPS         find the longest whole-minute movie whose video rate stays at
                     or above KBPS (ignores --movie); exit status 1 if none does
  --discs N          split the movie evenly over N discs of this size, each with its
                     own ISO part, and show the figures for one disc (its movie
                     length rounded up to whole minutes); with --fit, the longest
                     movie whose share per disc stays at or above KBPS

Output:
  --json             print one JSON object instead of text
  --help             show this help and exit

1 kbps = 1000 bit/s. Exit status: 0 success, 1 no movie length fits, 2 bad usage.
)";

struct Options {
    // The values fill CalculationInput by position, so they must follow its field order: CD
    // minutes, ISO bytes, movie minutes, the two allowances, audio rate.
    calc::CalculationInput in{80, 1000000, 35, true, true, 192};
    std::optional<std::uint32_t> fitKbps;
    std::uint32_t discs = 1;
    bool json = false;
    bool help = false;
};

// Separates bad usage from other failures: Run catches this type alone, so anything else passes
// through to its caller.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The length of the well-formed UTF-8 sequence at the start of `s` (2 to 4
// bytes, no overlong forms or surrogates), or 0.
std::size_t Utf8Length(std::string_view s) {
    // Reads past the end give 0, which fails every continuation test. A sequence cut short at the
    // end of the text is therefore rejected without touching memory outside the view.
    const auto byte = [&](std::size_t i) { return i < s.size() ? static_cast<unsigned char>(s[i]) : 0u; };
    const unsigned lead = byte(0);
    // The second byte's range depends on the lead; the rest are 80..BF.
    unsigned lo = 0x80, hi = 0xBF;
    std::size_t length = 0;
    // C0 and C1 are left out because they could only begin overlong forms. Stray continuation
    // bytes 80 to BF fall through to the final branch as well.
    if (lead >= 0xC2 && lead <= 0xDF) length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // After E0 a second byte below A0 would be an overlong form; after ED one above 9F would
        // be a surrogate.
        if (lead == 0xE0) lo = 0xA0;
        if (lead == 0xED) hi = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        // After F0 a second byte below 90 would be overlong; after F4 one above 8F would pass
        // U+10FFFF, the last code point.
        if (lead == 0xF0) lo = 0x90;
        if (lead == 0xF4) hi = 0x8F;
    } else {
        return 0;
    }
    if (byte(1) < lo || byte(1) > hi) return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
    return length;
}

// U+0080 to U+009F (C2 80 to C2 9F): among them CSI, which some terminals
// take as the start of an escape sequence.
bool IsC1Control(std::string_view s) {
    // Looks at the upper bound only, because Quoted calls this after Utf8Length has accepted the
    // sequence, so the second byte is at least 80.
    return s.size() >= 2 && static_cast<unsigned char>(s[0]) == 0xC2 && static_cast<unsigned char>(s[1]) < 0xA0;
}

// A piece of the command line as it may be shown on a terminal: in single
// quotes, on one line, with control characters (C0, DEL and C1, where escape
// sequences begin) and bytes that are not UTF-8 written as escapes.
std::string Quoted(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string q = "'";
    // Writes one byte as two hex digits: 0x1B comes out as \x1b.
    auto escape = [&](unsigned char b) { q += {'\\', 'x', kHex[b >> 4], kHex[b & 15]}; };
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        // The backslash is escaped along with the quote, so a typed \n cannot be mistaken for an
        // escaped line break.
        if (b == '\'' || b == '\\') {
            q += {'\\', static_cast<char>(b)};
        } else if (b == '\n') {
            q += "\\n";
        } else if (b == '\t') {
            q += "\\t";
        } else if (b == '\r') {
            q += "\\r";
        } else if (b >= 0x20 && b < 0x7F) {
            q += static_cast<char>(b);
        } else if (const std::size_t n = Utf8Length(text.substr(i)); n > 0 && !IsC1Control(text.substr(i))) {
            q.append(text.substr(i, n));
            // Steps over the whole sequence; the continue is needed so that the increment at the
            // end of the loop does not skip one byte more.
            i += n;
            continue;
        } else {
            escape(b);
        }
        ++i;
    }
    return q + "'";
}

std::uint32_t ParseValue(const std::string& option, const std::string& text, std::uint32_t min,
                         std::uint32_t max) {
    // Text that does not parse and numbers outside min to max, both ends allowed, get the same
    // message. For --cd 100 it asks for a whole number from 1 to 99 and quotes the 100.
    const auto value = numbers::ParseUnsignedField(text);
    if (!value || *value < min || *value > max) {
        throw UsageError(option + ": expected a whole number from " + std::to_string(min) + " to " +
                         std::to_string(max) + ", got " + Quoted(text));
    }
    return *value;
}

Options Parse(const std::vector<std::string>& args) {
    // Starts from the defaults, and a repeated option overwrites the earlier value.
    Options o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the argument after the option and moves i onto it, so the loop does not read it
        // again as an option. Call it at most once per option.
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) throw UsageError(a + ": missing value");
            return args[++i];
        };
        // Help only sets a flag and parsing goes on, so a bad argument after --help is still a
        // usage error.
        if (a == "--help" || a == "-h") o.help = true;
        else if (a == "--json") o.json = true;
        else if (a == "--no-seqalign") o.in.seqAlign = false;
        else if (a == "--no-scanoff") o.in.scanOffsets = false;
        else if (a == "--cd") o.in.cdMinutes = static_cast<std::int32_t>(ParseValue(a, value(), 1, 99));
        else if (a == "--iso") o.in.isoBytes = ParseValue(a, value(), 0, UINT32_MAX);
        else if (a == "--movie") o.in.movieMinutes = ParseValue(a, value(), 0, UINT32_MAX);
        else if (a == "--audio") o.in.audioKbps = ParseValue(a, value(), 0, UINT32_MAX);
        else if (a == "--fit") o.fitKbps = ParseValue(a, value(), 1, UINT32_MAX);
        else if (a == "--discs") o.discs = ParseValue(a, value(), 1, 99);
        else throw UsageError("unknown option " + Quoted(a) + " (see --help)");
    }
    return o;
}

// Takes the input by value, so trying out lengths leaves the caller's copy unchanged.
calc::CalculationResult ForMovie(calc::CalculationInput in, std::uint32_t minutes) {
    in.movieMinutes = minutes;
    return calc::ComputeBitrate(in);
}

bool Reaches(const calc::CalculationInput& in, std::uint32_t minutes, std::uint32_t kbps) {
    const auto r = ForMovie(in, minutes);
    // The comparison is signed, so a negative video rate does not reach any target.
    return r.hasTotal && r.videoKbps >= std::int64_t{kbps};
}

// The video rate only falls as the movie grows once anything is left for the
// stream at all, and a rate of 1 kbps or more needs that; so bisect.
std::optional<std::uint32_t> LongestFit(const calc::CalculationInput& in, std::uint32_t kbps) {
    // If one minute misses the target, so does every longer movie. This also establishes what the
    // loop relies on: lo reaches the target.
    if (!Reaches(in, 1, kbps)) return std::nullopt;
    std::uint32_t lo = 1, hi = UINT32_MAX;
    // Throughout, lo reaches the target and every length above hi misses it; the loop ends when
    // they meet.
    while (lo < hi) {
        // Rounds up, so mid is above lo and each step shrinks the range. With lo = 5 and hi = 6,
        // rounding down would give 5 again and never finish. Because lo is at least 1, the + 1
        // cannot overflow.
        const std::uint32_t mid = lo + (hi - lo + 1) / 2;
        if (Reaches(in, mid, kbps)) lo = mid; else hi = mid - 1;
    }
    return lo;
}

const char* WarningName(calc::BitrateWarning w) {
    switch (w) {
        case calc::BitrateWarning::ExceedsStandard: return "ExceedsStandard";
        case calc::BitrateWarning::TooHighForSectorRate: return "TooHighForSectorRate";
        case calc::BitrateWarning::LowBitrate: return "LowBitrate";
        case calc::BitrateWarning::None: break;
    }
    return "None";
}

std::string JsonString(const std::string& s) {
    std::string q = "\"";
    for (char c : s) {
        // Only quotes and backslashes are escaped. That is enough for the warning names and texts
        // passed here, which hold no control characters; other text would need more.
        if (c == '"' || c == '\\') q += '\\';
        q += c;
    }
    return q + "\"";
}

void PrintJson(std::ostream& out, const Options& o, const calc::CalculationInput& in,
               const calc::CalculationResult& r, std::optional<std::uint64_t> fitTotal) {
    auto num = [](std::int64_t v) { return calc::FigureText(v); };
    out << "{\"cdMinutes\":" << in.cdMinutes << ",\"isoBytes\":" << in.isoBytes
        << ",\"movieMinutes\":" << in.movieMinutes << ",\"seqAlign\":" << (in.seqAlign ? "true" : "false")
        << ",\"scanOffsets\":" << (in.scanOffsets ? "true" : "false") << ",\"audioKbps\":" << in.audioKbps
        << ",\"discs\":" << o.discs;
    // fitTotal is set only when fitKbps is, so reading *o.fitKbps is valid here. Without --fit
    // both keys are left out.
    if (fitTotal) out << ",\"fitKbps\":" << *o.fitKbps << ",\"fitMovieMinutes\":" << *fitTotal;
    // Without a movie length the two rates are printed as null, not as 0, which would read like a
    // computed rate.
    out << ",\"rawBytes\":" << num(r.rawBytes) << ",\"muxBytes\":" << num(r.muxBytes)
        << ",\"seqAlignBytes\":" << num(r.seqAlignBytes) << ",\"scanOffsetBytes\":" << num(r.scanOffsetBytes)
        << ",\"availableBytes\":" << num(r.availableBytes)
        << ",\"totalKbps\":" << (r.hasTotal ? num(r.totalKbps) : "null")
        << ",\"videoKbps\":" << (r.hasTotal ? num(r.videoKbps) : "null")
        << ",\"warning\":" << JsonString(WarningName(r.warning))
        << ",\"warningText\":" << JsonString(calc::WarningText(r.warning, r.warningLimitKbps)) << "}\n";
}

void PrintText(std::ostream& out, const Options& o, const calc::CalculationInput& in,
               const calc::CalculationResult& r, std::optional<std::uint64_t> fitTotal) {
    if (fitTotal) {
        out << "longest movie at " << *o.fitKbps << " kbps video or more: " << *fitTotal << " minutes\n";
    }
    // By now in holds the length for one disc, not for the whole movie.
    if (o.discs > 1) out << "per disc (1 of " << o.discs << "): " << in.movieMinutes << " minutes\n";
    out << calc::FigureText(r.rawBytes) << " raw bytes (" << in.cdMinutes << " min at 2324 bytes/sector)\n"
        << calc::FigureText(r.muxBytes) << " bytes for minimum muxing headers\n"
        << calc::FigureText(r.seqAlignBytes) << " padding bytes for sequence aligning (approx.)\n"
        << calc::FigureText(r.scanOffsetBytes) << " bytes for SVCD scan offsets (approx.)\n"
        << calc::FigureText(r.availableBytes) << " bytes available (approx.)\n";
    // A movie length of 0 still has byte budgets, so only the rates are replaced by a message.
    if (r.hasTotal) {
        out << calc::FigureText(r.totalKbps) << " kbps total bitrate\n"
            << calc::FigureText(r.videoKbps) << " kbps for video stream\n";
    } else {
        out << "no bitrate: the movie length is 0\n";
    }
    const std::string warning = calc::WarningText(r.warning, r.warningLimitKbps);
    if (!warning.empty()) out << warning << "\n";
}

}  // namespace

int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    Options o;
    try {
        o = Parse(args);
    } catch (const UsageError& e) {
        err << "quorvane-calc: " << e.what() << "\n";
        return 2;
    }
    // Checked after parsing but before any calculation, so help ignores the other valid options.
    if (o.help) {
        out << kHelp;
        return 0;
    }
    // A working copy: the movie length may be replaced below.
    calc::CalculationInput in = o.in;
    std::optional<std::uint64_t> fitTotal;
    if (o.fitKbps) {
        const auto perDisc = LongestFit(in, *o.fitKbps);
        if (!perDisc) {
            err << "quorvane-calc: no movie length keeps the video rate at " << *o.fitKbps
                << " kbps or more\n";
            return 1;
        }
        // The figures printed afterwards are those of the longest movie found, not of the length
        // given with --movie.
        in.movieMinutes = *perDisc;
        // Widened before multiplying, because up to 99 discs times a 32-bit length can exceed 32
        // bits.
        fitTotal = std::uint64_t{*perDisc} * o.discs;
    } else if (o.discs > 1) {
        // Rounds up, so that the discs together hold the whole movie: 100 minutes on 3 discs is
        // 102 / 3 = 34. A length of 0 stays 0, and the 64-bit sum cannot wrap near the largest
        // input.
        in.movieMinutes = static_cast<std::uint32_t>((std::uint64_t{in.movieMinutes} + o.discs - 1) / o.discs);
    }
    const calc::CalculationResult r = calc::ComputeBitrate(in);
    if (o.json) PrintJson(out, o, in, r, fitTotal);
    else PrintText(out, o, in, r, fitTotal);
    return 0;
}

}  // namespace cli

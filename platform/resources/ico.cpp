#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/resources/dib.h"

namespace res {
namespace {

struct Entry {
    int size = 0;      // the larger side, as the directory gives it
    int bitCount = 0;  // from the image's own header where readable
    std::uint32_t offset = 0, length = 0;
    int order = 0;
};

bool IsPng(std::span<const std::uint8_t> image) {
    static constexpr std::uint8_t kSig[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    return image.size() >= sizeof kSig && std::equal(std::begin(kSig), std::end(kSig), image.begin());
}

// The directory entry's colour count is often left 0, so trust the image header when present.
int EntryBitCount(std::span<const std::uint8_t> data, std::size_t at, std::uint32_t offset) {
    if (detail::Fits(offset, 16, data.size())) return detail::ReadU16(data, offset + 14);
    return detail::ReadU16(data, at + 6);
}

// Nearest size first; at equal distance the larger picture (shrinking looks better
// than growing); at equal size the deeper colour; then directory order.
bool Better(const Entry& a, const Entry& b, int wanted) {
    const int da = std::abs(a.size - wanted), db = std::abs(b.size - wanted);
    if (da != db) return da < db;
    if (a.size != b.size) return a.size > b.size;
    if (a.bitCount != b.bitCount) return a.bitCount > b.bitCount;
    return a.order < b.order;
}

std::optional<Image> DecodeEntry(std::span<const std::uint8_t> data, const Entry& e, std::string& error) {
    if (!detail::Fits(e.offset, e.length, data.size())) return error = "icon image lies past the end of the file", std::nullopt;
    const auto image = data.subspan(e.offset, e.length);
    if (IsPng(image)) return error = "PNG icon images are not supported", std::nullopt;
    // Decode within the entry's own bytes so an image cannot run into its neighbour.
    detail::DibRequest rq{image, 0, detail::DibKind::Icon, 0};
    return detail::DecodeDib(rq, error);
}

}  // namespace

std::optional<Image> DecodeIco(std::span<const std::uint8_t> data, int wantedSize, std::string* error) {
    std::string why;
    auto fail = [&](std::string reason) -> std::optional<Image> {
        if (error) *error = std::move(reason);
        return std::nullopt;
    };
    // Step 1: the directory header.
    if (data.size() < 6) return fail("truncated: shorter than an icon directory header");
    if (detail::ReadU16(data, 0) != 0 || detail::ReadU16(data, 2) != 1) return fail("not an icon file");
    const std::size_t count = detail::ReadU16(data, 4);
    if (count == 0) return fail("icon file has no images");
    if (!detail::Fits(6, 16 * count, data.size())) return fail("truncated icon directory");

    // Step 2: the entries, best first.
    std::vector<Entry> entries;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = 6 + 16 * i;
        Entry e;
        const int w = data[at] == 0 ? 256 : data[at], h = data[at + 1] == 0 ? 256 : data[at + 1];
        e.size = std::max(w, h);
        e.length = detail::ReadU32(data, at + 8);
        e.offset = detail::ReadU32(data, at + 12);
        e.bitCount = EntryBitCount(data, at, e.offset);
        e.order = static_cast<int>(i);
        entries.push_back(e);
    }
    std::sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) { return Better(a, b, wantedSize); });

    // Step 3: the best entry that decodes; the reason reported is the best entry's.
    std::string firstReason;
    for (const Entry& e : entries) {
        if (auto image = DecodeEntry(data, e, why)) return image;
        if (firstReason.empty()) firstReason = why;
    }
    return fail(firstReason);
}

}  // namespace res

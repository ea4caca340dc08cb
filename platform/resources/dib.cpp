/*
 * Decodes a device-independent bitmap held in memory into an Image of top-down 0x00RRGGBB pixels,
 * for both bitmap files and icon images. DecodeDib runs the steps in a fixed order: header, size,
 * masks and palette, a bounds check on the pixel data, then row expansion. Each step relies on the
 * checks before it, because the raw reads trust their caller to have tested the range. The first
 * failure puts its reason in `error` and yields no image.
 */
#include "platform/resources/dib.h"

#include <array>
#include <bit>
#include <vector>

namespace res::detail {
namespace {

constexpr std::uint32_t kBiRgb = 0, kBiBitfields = 3;

// Sizes are held in 64 bits so that later arithmetic can't overflow: a stored height of
// -2147483648 can still be negated, and width times rows still fits.
struct Header {
    std::uint32_t size = 0;
    std::int64_t width = 0, height = 0;  // height as stored, sign included
    std::uint16_t planes = 0, bitCount = 0;
    std::uint32_t compression = 0, colorsUsed = 0;
};

bool KnownHeaderSize(std::uint32_t size) {
    // BITMAPINFOHEADER, its two Adobe extensions, V4 and V5.
    return size == 40 || size == 52 || size == 56 || size == 108 || size == 124;
}

// One colour channel of a BI_BITFIELDS pixel, scaled to 8 bits.
struct Channel {
    std::uint32_t mask = 0;
    int shift = 0;
    std::uint32_t max = 0;

    // A mask of 0x7C00 gives shift 10 and max 31. A zero mask leaves max at 0, which Extract tests
    // before it divides.
    explicit Channel(std::uint32_t m) : mask(m) {
        if (m != 0) {
            shift = std::countr_zero(m);
            max = m >> shift;
        }
    }
    // With max 31, a channel value of 16 becomes 16 * 255 / 31 = 131 and 31 becomes 255. The
    // product is taken in 64 bits because a wide mask can leave up to 32 bits in the value. The
    // result never exceeds 255, as Pack needs.
    std::uint32_t Extract(std::uint32_t px) const {
        if (max == 0) return 0;
        return static_cast<std::uint32_t>(static_cast<std::uint64_t>((px & mask) >> shift) * 255 / max);
    }
};

std::uint32_t Pack(std::uint32_t r, std::uint32_t g, std::uint32_t b) { return (r << 16) | (g << 8) | b; }

// Step 1: the info header and its own sanity rules.
bool ReadHeader(const DibRequest& rq, Header& h, std::string& error) {
    const auto d = rq.data;
    // Two range checks are needed: the first covers just the size field, and the size read from it
    // then sets the range of the second. The comma form stores the message and returns false.
    if (!Fits(rq.headerOffset, 4, d.size())) return error = "truncated: no bitmap info header", false;
    h.size = ReadU32(d, rq.headerOffset);
    if (!KnownHeaderSize(h.size)) return error = "unsupported bitmap info header size " + std::to_string(h.size), false;
    if (!Fits(rq.headerOffset, h.size, d.size())) return error = "truncated bitmap info header", false;
    const std::size_t o = rq.headerOffset;
    // The cast to a signed 32-bit value comes before widening; without it a negative, top-down
    // height would turn into a huge positive one.
    h.width = static_cast<std::int32_t>(ReadU32(d, o + 4));
    h.height = static_cast<std::int32_t>(ReadU32(d, o + 8));
    h.planes = ReadU16(d, o + 12);
    h.bitCount = ReadU16(d, o + 14);
    h.compression = ReadU32(d, o + 16);
    // The last field read ends at byte 36, inside even the shortest accepted header of 40 bytes.
    h.colorsUsed = ReadU32(d, o + 32);
    if (h.planes != 1) return error = "bitmap has " + std::to_string(h.planes) + " planes, expected 1", false;
    if (h.bitCount != 1 && h.bitCount != 4 && h.bitCount != 8 && h.bitCount != 24 && h.bitCount != 32)
        return error = "unsupported bit depth " + std::to_string(h.bitCount), false;
    // Bit fields are accepted at 32 bits per pixel only; at the other depths the data must be
    // uncompressed.
    if (h.compression == kBiBitfields ? h.bitCount != 32 : h.compression != kBiRgb)
        return error = "unsupported compression " + std::to_string(h.compression), false;
    return true;
}

// Step 2: the picture's size, checked against the limits.
bool ReadSize(const DibRequest& rq, const Header& h, int& width, int& height, bool& topDown, std::string& error) {
    std::int64_t rows = h.height;
    topDown = rows < 0;
    if (topDown) rows = -rows;
    // A 32x32 icon stores a height of 64, which is halved here to 32 rows.
    if (rq.kind == DibKind::Icon) {
        if (topDown) return error = "icon image stored top-down", false;
        rows /= 2;  // XOR image and AND mask share the stored height
    }
    if (h.width <= 0 || rows <= 0) return error = "bitmap has no pixels", false;
    // Both limits are inclusive: 16384x1024 is exactly kMaxPixels and passes, 16384x1025 does not.
    if (h.width > kMaxSide || rows > kMaxSide || h.width * rows > kMaxPixels)
        return error = "bitmap too large (" + std::to_string(h.width) + "x" + std::to_string(rows) + ")", false;
    width = static_cast<int>(h.width);
    height = static_cast<int>(rows);
    return true;
}

}  // namespace

std::optional<Image> DecodeDib(const DibRequest& rq, std::string& error) {
    const auto d = rq.data;
    Header h;
    if (!ReadHeader(rq, h, error)) return std::nullopt;
    int width = 0, height = 0;
    bool topDown = false;
    if (!ReadSize(rq, h, width, height, topDown, error)) return std::nullopt;

    // Step 3: the colour masks (after a plain info header, or inside V4/V5) and the palette.
    std::uint64_t cursor = static_cast<std::uint64_t>(rq.headerOffset) + h.size;
    // The defaults serve uncompressed 32-bit pixels, whose bytes lie in the order blue, green,
    // red, unused. Each default channel has max 255, so its value passes through Extract
    // unchanged.
    std::array<std::uint32_t, 3> masks{0x00FF0000u, 0x0000FF00u, 0x000000FFu};
    if (h.compression == kBiBitfields) {
        std::uint64_t at = cursor;
        // After a 40-byte header the masks are 12 separate bytes, and the cursor must step over
        // them or an icon's pixels would be read from the masks.
        if (h.size == 40) {
            if (!Fits(cursor, 12, d.size())) return error = "truncated colour masks", std::nullopt;
            cursor += 12;
        } else {
            // No further range check is needed: the shortest of these headers is 52 bytes, just
            // enough for three masks at offset 40.
            at = rq.headerOffset + 40;  // the masks are part of the longer headers
        }
        for (int i = 0; i < 3; ++i) masks[static_cast<std::size_t>(i)] = ReadU32(d, static_cast<std::size_t>(at) + 4 * i);
    }
    std::vector<std::uint32_t> palette;
    if (h.bitCount <= 8) {
        const std::uint32_t maxColors = 1u << h.bitCount;
        // A stored count of 0 means the full palette, for example 16 entries at 4 bits. Larger
        // counts than the depth allows are refused before anything is allocated.
        const std::uint32_t count = h.colorsUsed == 0 ? maxColors : h.colorsUsed;
        if (count > maxColors) return error = "palette of " + std::to_string(count) + " colours exceeds the bit depth", std::nullopt;
        if (!Fits(cursor, 4ull * count, d.size())) return error = "truncated palette", std::nullopt;
        palette.resize(count);
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::size_t p = static_cast<std::size_t>(cursor) + 4 * i;
            // Palette entries are four bytes: blue, green, red and one that is ignored.
            palette[i] = Pack(d[p + 2], d[p + 1], d[p]);
        }
        cursor += 4ull * count;
    }

    // Step 4: the pixel rows must lie inside the buffer; an icon's AND mask follows them.
    const std::uint64_t stride = ((static_cast<std::uint64_t>(width) * h.bitCount + 31) / 32) * 4;
    // Rows are padded to whole 4-byte units: 10 pixels at 24 bits take 240 bits, so (240 + 31) /
    // 32 * 4 gives 32 bytes, two of them padding.
    std::uint64_t needed = stride * static_cast<std::uint64_t>(height);
    const std::uint64_t pixelStart = rq.kind == DibKind::File ? rq.pixelOffset : cursor;
    // The AND mask must be present but is not decoded. A 32x32 icon at 32 bits needs 4096 bytes of
    // pixels plus 128 of mask.
    if (rq.kind == DibKind::Icon) needed += ((static_cast<std::uint64_t>(width) + 31) / 32) * 4 * height;
    // This one check covers every row read below, and it comes before the pixel vector is
    // allocated.
    if (!Fits(pixelStart, needed, d.size())) return error = "truncated pixel data", std::nullopt;

    // Step 5: expand every row to 0x00RRGGBB, top row first.
    Image img;
    img.width = width;
    img.height = height;
    img.bitCount = h.bitCount;
    img.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    const Channel red(masks[0]), green(masks[1]), blue(masks[2]);
    for (int y = 0; y < height; ++y) {
        // Bottom-up pictures are flipped: with height 3, output row 0 comes from stored row 2.
        const int srcRow = topDown ? y : height - 1 - y;
        const std::uint8_t* row = d.data() + pixelStart + stride * static_cast<std::uint64_t>(srcRow);
        std::uint32_t* out = img.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        switch (h.bitCount) {
        // The leftmost pixel is the highest bit: x = 10 reads bit 5 of byte 1.
        case 1:
            // Bit value, not palette: masks must combine bitwise as black and white.
            for (int x = 0; x < width; ++x) out[x] = (row[x >> 3] >> (7 - (x & 7))) & 1 ? 0x00FFFFFFu : 0u;
            break;
        case 4:
        case 8:
            for (int x = 0; x < width; ++x) {
                // At 4 bits the high half comes first: a byte 0x3A gives index 3, then 10.
                const unsigned index = h.bitCount == 8 ? row[x] : (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF;
                out[x] = index < palette.size() ? palette[index] : 0u;  // outside the palette: black
            }
            break;
        case 24:
            for (int x = 0; x < width; ++x) out[x] = Pack(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
            break;
        case 32:
            for (int x = 0; x < width; ++x) {
                const std::uint32_t px = ReadU32(std::span(row + 4 * x, 4), 0);
                out[x] = Pack(red.Extract(px), green.Extract(px), blue.Extract(px));
            }
            break;
        }
    }
    return img;
}

}  // namespace res::detail

// Builds small BMP and ICO files in memory, for the decoder tests and for
// test artwork.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/resources/resources.h"

namespace restest {

using Bytes = std::vector<std::uint8_t>;

inline void Put16(Bytes& b, std::uint32_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
inline void Put32(Bytes& b, std::uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}
inline void Set32(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

struct DibSpec {
    int width = 0, height = 0, bitCount = 8;
    bool topDown = false;
    std::vector<std::uint32_t> palette;  // 0xRRGGBB
    std::vector<std::uint32_t> values;   // top row first: palette indices, or 0xRRGGBB for 24/32 bits
    std::uint32_t headerSize = 40;
    std::uint32_t compression = 0;       // 3: BI_BITFIELDS with `masks`
    std::uint32_t masks[3] = {0x00FF0000, 0x0000FF00, 0x000000FF};
    bool icon = false;                   // doubled height and an AND mask after the rows
};

// The info header, palette and rows (no file header).
inline Bytes Dib(const DibSpec& s) {
    Bytes b;
    const int storedHeight = s.icon ? 2 * s.height : (s.topDown ? -s.height : s.height);
    Put32(b, s.headerSize);
    Put32(b, static_cast<std::uint32_t>(s.width));
    Put32(b, static_cast<std::uint32_t>(storedHeight));
    Put16(b, 1);
    Put16(b, static_cast<std::uint32_t>(s.bitCount));
    Put32(b, s.compression);
    Put32(b, 0);  // image size
    Put32(b, 2835);
    Put32(b, 2835);
    Put32(b, static_cast<std::uint32_t>(s.palette.size()));
    Put32(b, 0);
    const bool inHeaderMasks = s.headerSize >= 52;
    if (inHeaderMasks)
        for (std::uint32_t m : s.masks) Put32(b, m);
    b.resize(s.headerSize, 0);
    if (s.compression == 3 && !inHeaderMasks)
        for (std::uint32_t m : s.masks) Put32(b, m);
    for (std::uint32_t c : s.palette) Put32(b, c);  // B, G, R, 0 in little-endian order

    const std::size_t stride = ((static_cast<std::size_t>(s.width) * s.bitCount + 31) / 32) * 4;
    for (int r = 0; r < s.height; ++r) {
        const int y = s.topDown && !s.icon ? r : s.height - 1 - r;
        Bytes row(stride, 0);
        for (int x = 0; x < s.width; ++x) {
            const std::uint32_t v = s.values[static_cast<std::size_t>(y * s.width + x)];
            switch (s.bitCount) {
            case 1: row[x / 8] |= static_cast<std::uint8_t>((v & 1) << (7 - x % 8)); break;
            case 4: row[x / 2] |= static_cast<std::uint8_t>((v & 0xF) << (x % 2 ? 0 : 4)); break;
            case 8: row[x] = static_cast<std::uint8_t>(v); break;
            case 24:
                row[3 * x] = static_cast<std::uint8_t>(v);
                row[3 * x + 1] = static_cast<std::uint8_t>(v >> 8);
                row[3 * x + 2] = static_cast<std::uint8_t>(v >> 16);
                break;
            case 32:
                for (int i = 0; i < 4; ++i) row[4 * x + i] = static_cast<std::uint8_t>(v >> (8 * i));
                break;
            }
        }
        b.insert(b.end(), row.begin(), row.end());
    }
    if (s.icon) b.resize(b.size() + ((static_cast<std::size_t>(s.width) + 31) / 32) * 4 * s.height, 0);
    return b;
}

inline Bytes Bmp(const DibSpec& s) {
    const Bytes dib = Dib(s);
    const std::size_t bitsAt = 14 + s.headerSize + (s.compression == 3 && s.headerSize == 40 ? 12 : 0) +
                               4 * s.palette.size();
    Bytes b{'B', 'M'};
    Put32(b, static_cast<std::uint32_t>(14 + dib.size()));
    Put32(b, 0);
    Put32(b, static_cast<std::uint32_t>(bitsAt));
    b.insert(b.end(), dib.begin(), dib.end());
    return b;
}

// Registers the BMP file of `s` as bitmap `id`. The registry keeps a view of
// the bytes, so they stay alive for the rest of the process.
inline void RegisterBmp(unsigned id, const DibSpec& s) {
    static std::vector<std::unique_ptr<Bytes>> keep;
    keep.push_back(std::make_unique<Bytes>(Bmp(s)));
    res::RegisterBitmap(id, *keep.back());
}

// An icon file from images given as (directory width, directory height, image bytes).
struct IcoImage {
    int width = 0, height = 0;
    Bytes data;
};
inline Bytes Ico(const std::vector<IcoImage>& images) {
    Bytes b;
    Put16(b, 0);
    Put16(b, 1);
    Put16(b, static_cast<std::uint32_t>(images.size()));
    std::size_t offset = 6 + 16 * images.size();
    for (const IcoImage& im : images) {
        b.push_back(static_cast<std::uint8_t>(im.width & 0xFF));
        b.push_back(static_cast<std::uint8_t>(im.height & 0xFF));
        b.push_back(0);
        b.push_back(0);
        Put16(b, 1);
        Put16(b, 0);
        Put32(b, static_cast<std::uint32_t>(im.data.size()));
        Put32(b, static_cast<std::uint32_t>(offset));
        offset += im.data.size();
    }
    for (const IcoImage& im : images) b.insert(b.end(), im.data.begin(), im.data.end());
    return b;
}

// A square icon image filled with one colour.
inline IcoImage SolidIcon(int size, int bitCount, std::uint32_t rgb) {
    DibSpec s;
    s.width = s.height = size;
    s.bitCount = bitCount;
    s.icon = true;
    if (bitCount <= 8) {
        s.palette = {0x000000, rgb};
        s.values.assign(static_cast<std::size_t>(size * size), 1);
    } else {
        s.values.assign(static_cast<std::size_t>(size * size), rgb);
    }
    return {size, size, Dib(s)};
}

}  // namespace restest

// Shared reader of device-independent bitmaps, used by the BMP and ICO decoders.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/resources/resources.h"

namespace res::detail {

// Bounds-checked little-endian reads; callers check the range first.
inline std::uint16_t ReadU16(std::span<const std::uint8_t> d, std::size_t at) {
    return static_cast<std::uint16_t>(d[at] | (d[at + 1] << 8));
}
inline std::uint32_t ReadU32(std::span<const std::uint8_t> d, std::size_t at) {
    return static_cast<std::uint32_t>(d[at]) | (static_cast<std::uint32_t>(d[at + 1]) << 8) |
           (static_cast<std::uint32_t>(d[at + 2]) << 16) | (static_cast<std::uint32_t>(d[at + 3]) << 24);
}
// True when [offset, offset + length) lies inside a buffer of `size` bytes.
inline bool Fits(std::uint64_t offset, std::uint64_t length, std::uint64_t size) {
    return offset <= size && length <= size - offset;
}

enum class DibKind {
    File,  // a .bmp: pixels at an offset given by the file header
    Icon,  // an icon image: pixels follow the palette, height counts XOR image and AND mask
};

struct DibRequest {
    std::span<const std::uint8_t> data;  // the whole buffer
    std::size_t headerOffset = 0;        // where the info header starts
    DibKind kind = DibKind::File;
    std::uint64_t pixelOffset = 0;       // File: absolute offset of the pixel rows
};

// Largest picture accepted, per side and in total, to keep absurd headers
// from asking for huge allocations.
inline constexpr std::int64_t kMaxSide = 16384;
inline constexpr std::int64_t kMaxPixels = 16 * 1024 * 1024;

std::optional<Image> DecodeDib(const DibRequest& request, std::string& error);

}  // namespace res::detail

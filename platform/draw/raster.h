// Raster operations over whole rows of pixels.
#pragma once

#include <cstdint>

namespace draw {

// The ternary operation code of a raster operation (bits 16-23 of the classic
// DWORD): bit i gives the result for pattern = i&4, source = i&2, dest = i&1.
constexpr std::uint8_t Rop3(std::uint32_t rop) { return static_cast<std::uint8_t>(rop >> 16); }
constexpr bool RopUsesSource(std::uint8_t r) { return ((r >> 2) & 0x33) != (r & 0x33); }
constexpr bool RopUsesPattern(std::uint8_t r) { return ((r >> 4) & 0x0F) != (r & 0x0F); }

// d[i] = op(pattern, s[i], d[i]) for n pixels, bitwise on the pixel values,
// the top byte always 0. `s` may be null when the operation uses no source,
// and may equal `d` (not otherwise overlap it).
void RopRow(std::uint32_t* d, const std::uint32_t* s, std::uint32_t pattern, int n,
            std::uint8_t rop3);

}  // namespace draw

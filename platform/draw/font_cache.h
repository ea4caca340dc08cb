// Faces at a pixel size, resolved from a LOGFONT through fontconfig, with
// their rasterised glyphs cached for the life of the program (font objects
// come and go at every paint; the glyphs stay).
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/draw/gdi.h"

struct FT_FaceRec_;

namespace draw {

struct Glyph {
    int advance = 0;        // pixels to the next glyph
    int left = 0, top = 0;  // bitmap's left edge from the pen, top row above the baseline
    int width = 0, height = 0;
    std::vector<std::uint8_t> coverage;  // width * height, 0 transparent .. 255 solid
};

class FaceSize {
public:
    // `face` is owned from here on; null gives an empty face whose glyphs
    // draw nothing (no font files at all on the system).
    FaceSize(FT_FaceRec_* face, bool bitmapStrike, bool syntheticBold, int em, std::string file);
    ~FaceSize();
    FaceSize(const FaceSize&) = delete;
    FaceSize& operator=(const FaceSize&) = delete;

    const Glyph& Get(char32_t cp);
    int MaxCharWidth();

    int ascent = 0, descent = 0, height = 0;  // height = ascent + descent, the line height
    int internalLeading = 0, aveCharWidth = 0, weight = FW_NORMAL;
    int underlineRow = 0;  // rows below the cell top of the underline
    std::string file;      // the face file, for diagnostics and tests
    bool bitmapStrike = false;

private:
    Glyph Render(char32_t cp);

    FT_FaceRec_* face_;
    bool synthBold_;
    int maxCharWidth_ = -1;
    std::array<Glyph, 256> latin_;
    std::bitset<256> haveLatin_;
    std::unordered_map<char32_t, Glyph> others_;
};

// The face for a logical font; never null, cached for the program's life.
FaceSize* ResolveFace(const LOGFONT& lf);

}  // namespace draw

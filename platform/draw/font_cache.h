// Faces at a pixel size, resolved from a LOGFONT (face_locator.h), with
// their rasterised glyphs cached for the life of the program (font objects
// come and go at every paint; the glyphs stay).
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/draw/face_locator.h"
#include "platform/draw/gdi.h"

struct FT_LibraryRec_;
struct FT_FaceRec_;
struct FT_SizeRec_;

namespace draw {

struct Glyph {
    int advance = 0;        // pixels to the next glyph
    int left = 0, top = 0;  // bitmap's left edge from the pen, top row above the baseline
    int width = 0, height = 0;
    std::vector<std::uint8_t> coverage;  // width * height, 0 transparent .. 255 solid
};

// One face file at one pixel size. Sizes of the same file share the file's
// FreeType face (its mapping and tables); each has an FT_Size of its own.
class FaceSize {
public:
    // `size` belongs to `face` and is owned from here on; a null face gives
    // an empty face whose glyphs draw nothing (no font files at all).
    FaceSize(FT_FaceRec_* face, FT_SizeRec_* size, bool bitmapStrike, bool syntheticBold, int em,
             std::string file);
    ~FaceSize();
    FaceSize(const FaceSize&) = delete;
    FaceSize& operator=(const FaceSize&) = delete;

    const Glyph& Get(char32_t cp);
    // The advance alone, which is all that measuring and laying out text
    // need: the glyph is loaded but not rasterised. The same figure as
    // Get(cp).advance.
    int Advance(char32_t cp);
    int MaxCharWidth();

    int ascent = 0, descent = 0, height = 0;  // height = ascent + descent, the line height
    int internalLeading = 0, aveCharWidth = 0, weight = FW_NORMAL;
    int underlineRow = 0;  // rows below the cell top of the underline
    std::string file;      // the face file, for diagnostics and tests
    bool bitmapStrike = false;

private:
    Glyph Render(char32_t cp);
    int LoadAdvance(char32_t cp);
    int FixedAdvance(char32_t cp) const;
    int SlotAdvance() const;
    bool Load(char32_t cp, bool render);
    unsigned GlyphIndex(char32_t cp) const;

    FT_FaceRec_* m_face;
    FT_SizeRec_* m_size;
    bool m_synthBold;
    int m_maxCharWidth = -1;
    int m_fixedAdvance = -1;  // a monospaced outline face's advance at this size
    // Rendered glyphs, Latin-1 ones straight by code point (a dialog uses a
    // few dozen of them, so they are made one by one).
    std::array<std::unique_ptr<Glyph>, 256> m_latin;
    std::unordered_map<char32_t, Glyph> m_others;
    std::array<std::int16_t, 256> m_latinAdvance;  // -1: not loaded yet
    std::unordered_map<char32_t, int> m_otherAdvances;
};

// The faces opened so far, by file and size, and the FreeType library they
// come from (started on the first lookup, as most calls never draw text).
// One lives in the drawing service's context (context.h).
class FontSystem {
public:
    FontSystem() = default;
    ~FontSystem();
    FontSystem(const FontSystem&) = delete;
    FontSystem& operator=(const FontSystem&) = delete;

    FaceSize* Resolve(const LOGFONT& lf);

private:
    std::optional<FaceFile> Find(const std::string& family, bool bold, bool italic);
    FaceSize* Open(const FaceFile& m, const LOGFONT& lf, bool wantBold);
    FT_FaceRec_* OpenFile(const FaceFile& m);

    bool m_started = false;
    FT_LibraryRec_* m_library = nullptr;
    std::map<std::string, FT_FaceRec_*> m_files;  // one face per file, shared by its sizes
    FaceLocator m_locator;
    std::map<std::string, std::optional<FaceFile>> m_matches;
    std::map<std::string, std::unique_ptr<FaceSize>> m_faces;
    std::unique_ptr<FaceSize> m_empty;
};

// The face for a logical font; never null, cached for the program's life.
FaceSize* ResolveFace(const LOGFONT& lf);

}  // namespace draw

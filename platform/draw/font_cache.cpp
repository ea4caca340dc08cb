// Face lookup (known paths, then fontconfig), sizing and glyph rasterising
// (FreeType).
#include "platform/draw/font_cache.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_SIZES_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <strings.h>

#include "platform/draw/context.h"

namespace draw {
namespace {

bool Same(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }

// The families to try for a requested face, best first. The classic names
// map onto their free metric-compatible stand-ins.
std::vector<std::string> Candidates(const std::string& face) {
    const char* sans = "Liberation Sans";
    if (face.empty() || Same(face, "MS Sans Serif") || Same(face, "MS Shell Dlg") ||
        Same(face, "MS Shell Dlg 2") || Same(face, "System") || Same(face, "Microsoft Sans Serif"))
        return {"MS Sans Serif", sans};
    if (Same(face, "Courier New") || Same(face, "Courier") || Same(face, "Lucida Console") ||
        Same(face, "Fixedsys"))
        return {"Liberation Mono"};
    if (Same(face, "Times New Roman") || Same(face, "Times") || Same(face, "MS Serif"))
        return {"Liberation Serif"};
    if (Same(face, "Arial") || Same(face, "Helvetica")) return {sans};
    return {face, sans};
}

// Bitmap-only faces: the strike whose line height suits the request. An em
// height asks for about 1.2 em of line (MS Sans Serif: 11 -> 13, 13 -> 16,
// 16 -> 20); a cell height asks for itself. -1 when no strike is close.
int PickStrike(FT_Face face, const LOGFONT& lf, int em) {
    const double want = lf.lfHeight > 0 ? lf.lfHeight : em * 1.2;
    int best = -1;
    double bestDiff = 1.5;
    for (int i = 0; i < face->num_fixed_sizes; ++i) {
        const double diff = std::abs(face->available_sizes[i].height - want);
        if (diff <= bestDiff) best = i, bestDiff = diff;
    }
    return best;
}

}  // namespace

FontSystem::~FontSystem() {
    m_faces.clear();  // their sizes go before the faces they belong to
    for (auto& [path, face] : m_files)
        if (face) FT_Done_Face(face);
    if (m_library) FT_Done_FreeType(m_library);
}

std::optional<FaceFile> FontSystem::Find(const std::string& family, bool bold, bool italic) {
    const std::string key = family + (bold ? "|b" : "|r") + (italic ? "i" : "");
    if (auto it = m_matches.find(key); it != m_matches.end()) return it->second;
    std::optional<FaceFile> found = m_locator.Find(family, bold, italic);
    m_matches[key] = found;
    return found;
}

// The file's face, opened on first use; null when it cannot be read.
FT_Face FontSystem::OpenFile(const FaceFile& m) {
    const std::string key = m.path + "#" + std::to_string(m.index);
    if (auto it = m_files.find(key); it != m_files.end()) return it->second;
    FT_Face face = nullptr;
    if (FT_New_Face(m_library, m.path.c_str(), m.index, &face) != 0) face = nullptr;
    m_files[key] = face;
    return face;
}

FaceSize* FontSystem::Open(const FaceFile& m, const LOGFONT& lf, bool wantBold) {
    if (!m_library) return nullptr;
    const int em = lf.lfHeight < 0 ? -lf.lfHeight : 11;
    const bool synthBold = wantBold && !m.bold;
    const std::string key = m.path + "#" + std::to_string(m.index) + "#" +
                            std::to_string(lf.lfHeight == 0 ? -11 : lf.lfHeight) +
                            (synthBold ? "b" : "");
    if (auto it = m_faces.find(key); it != m_faces.end()) return it->second.get();
    FT_Face face = OpenFile(m);
    FT_Size size = nullptr;
    if (!face || FT_New_Size(face, &size) != 0) return nullptr;
    FT_Activate_Size(size);
    bool strike = false;
    int emPx = em;
    if (FT_IS_SCALABLE(face)) {
        if (lf.lfHeight > 0) {
            const int cell = face->ascender - face->descender;
            emPx = cell > 0 ? static_cast<int>(std::lround(1.0 * lf.lfHeight * face->units_per_EM /
                                                           cell))
                            : lf.lfHeight;
        }
        emPx = std::clamp(emPx, 1, 2048);
        if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(emPx)) != 0) {
            FT_Done_Size(size);
            return nullptr;
        }
    } else {
        const int i = PickStrike(face, lf, em);
        if (i < 0 || FT_Select_Size(face, i) != 0) {
            FT_Done_Size(size);
            return nullptr;
        }
        strike = true;
        if (lf.lfHeight > 0) emPx = static_cast<int>(std::lround(lf.lfHeight / 1.2));
    }
    auto fs = std::make_unique<FaceSize>(face, size, strike, synthBold, emPx, m.path);
    if (wantBold) fs->weight = FW_BOLD;
    FaceSize* raw = fs.get();
    m_faces[key] = std::move(fs);
    return raw;
}

FaceSize* FontSystem::Resolve(const LOGFONT& lf) {
    if (!m_started) {
        m_started = true;
        if (FT_Init_FreeType(&m_library) != 0) m_library = nullptr;
    }
    const bool bold = lf.lfWeight >= 600;
    const bool italic = lf.lfItalic != 0;
    const std::string face(lf.lfFaceName, strnlen(lf.lfFaceName, sizeof lf.lfFaceName));
    for (const std::string& family : Candidates(face)) {
        std::optional<FaceFile> m = Find(family, bold, italic);
        if (!m) m = Find(family, false, false);  // a style the family lacks
        if (!m) continue;
        if (FaceSize* fs = Open(*m, lf, bold)) return fs;
    }
    if (!m_empty) m_empty = std::make_unique<FaceSize>(nullptr, nullptr, false, false, 11, "");
    return m_empty.get();
}

FaceSize* ResolveFace(const LOGFONT& lf) { return TheContext().fonts.Resolve(lf); }

FaceSize::FaceSize(FT_FaceRec_* face, FT_SizeRec_* size, bool strike, bool syntheticBold, int em,
                   std::string path)
    : file(std::move(path)), bitmapStrike(strike), m_face(face), m_size(size), m_synthBold(syntheticBold) {
    m_latinAdvance.fill(-1);
    if (!m_face) {
        ascent = 9, descent = 2, height = 11, aveCharWidth = 5;
        underlineRow = 10;
        return;
    }
    const FT_Size_Metrics& m = m_size->metrics;
    ascent = static_cast<int>((m.ascender + 63) >> 6);
    height = static_cast<int>((m.height + 32) >> 6);
    if (height <= ascent) height = ascent + static_cast<int>((-m.descender + 63) >> 6);
    descent = height - ascent;
    internalLeading = std::max(0, height - em);
    // The underline sits on the first row below the baseline's glyph bottom
    // plus one, inside the cell.
    underlineRow = std::min(ascent + 1, height - 1);
    if (FT_IS_SCALABLE(m_face) && FT_IS_FIXED_WIDTH(m_face)) m_fixedAdvance = static_cast<int>((m.max_advance + 32) >> 6);
    if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(m_face, FT_SFNT_OS2));
        os2 && FT_IS_SCALABLE(m_face) && os2->xAvgCharWidth > 0) {
        aveCharWidth = static_cast<int>(std::lround(1.0 * os2->xAvgCharWidth * m.x_ppem /
                                                    m_face->units_per_EM));
    } else {
        aveCharWidth = Advance(U'x');
    }
}

FaceSize::~FaceSize() {
    if (m_size) FT_Done_Size(m_size);
}

const Glyph& FaceSize::Get(char32_t cp) {
    if (cp < 256) {
        if (!m_latin[cp]) m_latin[cp] = std::make_unique<Glyph>(Render(cp));
        return *m_latin[cp];
    }
    auto it = m_others.find(cp);
    if (it == m_others.end()) it = m_others.emplace(cp, Render(cp)).first;
    return it->second;
}

int FaceSize::Advance(char32_t cp) {
    if (cp < 256) {
        if (m_latin[cp]) return m_latin[cp]->advance;
        if (m_latinAdvance[cp] < 0) m_latinAdvance[cp] = static_cast<std::int16_t>(LoadAdvance(cp));
        return m_latinAdvance[cp];
    }
    if (auto it = m_others.find(cp); it != m_others.end()) return it->second.advance;
    auto it = m_otherAdvances.find(cp);
    if (it == m_otherAdvances.end()) it = m_otherAdvances.emplace(cp, LoadAdvance(cp)).first;
    return it->second;
}

int FaceSize::LoadAdvance(char32_t cp) {
    if (m_fixedAdvance >= 0) return FixedAdvance(cp);
    return Load(cp, false) ? SlotAdvance() : 0;
}

// A monospaced face has one advance, except for its zero-width marks: read
// from the advance table without hinting the glyph (hinting keeps both).
int FaceSize::FixedAdvance(char32_t cp) const {
    FT_Activate_Size(m_size);
    FT_Fixed unhinted = 0;
    const bool zero = FT_Get_Advance(m_face, GlyphIndex(cp), FT_LOAD_NO_HINTING | FT_ADVANCE_FLAG_FAST_ONLY,
                                     &unhinted) == 0 &&
                      unhinted == 0;
    return (zero ? 0 : m_fixedAdvance) + (m_synthBold ? 1 : 0);
}

// The advance of the glyph just loaded.
int FaceSize::SlotAdvance() const {
    return static_cast<int>((m_face->glyph->advance.x + 32) >> 6) + (m_synthBold ? 1 : 0);
}

// The widest advance comes from the font's tables, not from rendering
// glyphs to measure them: an outline face states it at this size (for a
// monospaced face, its one advance); a bitmap strike's advances are read
// from its glyph records.
int FaceSize::MaxCharWidth() {
    if (m_maxCharWidth >= 0) return m_maxCharWidth;
    m_maxCharWidth = 0;
    if (!m_face) return m_maxCharWidth;
    if (FT_IS_SCALABLE(m_face)) {
        m_maxCharWidth = static_cast<int>((m_size->metrics.max_advance + 32) >> 6) + (m_synthBold ? 1 : 0);
    } else {
        for (char32_t c = 32; c < 256; ++c) m_maxCharWidth = std::max(m_maxCharWidth, Advance(c));
    }
    return m_maxCharWidth;
}

// Code points the face lacks show as its replacement character, else '?'.
unsigned FaceSize::GlyphIndex(char32_t cp) const {
    FT_UInt index = FT_Get_Char_Index(m_face, cp);
    if (index == 0 && cp >= 32) index = FT_Get_Char_Index(m_face, 0xFFFD);
    if (index == 0 && cp >= 32) index = FT_Get_Char_Index(m_face, '?');
    return index;
}

// Loads the glyph into the face's slot at this size.
bool FaceSize::Load(char32_t cp, bool render) {
    if (!m_face) return false;
    FT_Activate_Size(m_size);
    FT_Int32 flags = bitmapStrike ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_NORMAL;
    if (render) flags |= FT_LOAD_RENDER;
    return FT_Load_Glyph(m_face, GlyphIndex(cp), flags) == 0;
}

Glyph FaceSize::Render(char32_t cp) {
    Glyph g;
    if (!Load(cp, true)) return g;
    const FT_GlyphSlot slot = m_face->glyph;
    const FT_Bitmap& bm = slot->bitmap;
    g.advance = m_fixedAdvance >= 0 ? FixedAdvance(cp) : SlotAdvance();
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    g.width = static_cast<int>(bm.width);
    g.height = static_cast<int>(bm.rows);
    g.coverage.assign(static_cast<std::size_t>(g.width) * g.height, 0);
    for (int y = 0; y < g.height; ++y) {
        const unsigned char* src = bm.buffer + static_cast<std::ptrdiff_t>(y) * bm.pitch;
        std::uint8_t* dst = g.coverage.data() + static_cast<std::size_t>(y) * g.width;
        for (int x = 0; x < g.width; ++x) {
            if (bm.pixel_mode == FT_PIXEL_MODE_MONO)
                dst[x] = (src[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
            else if (bm.pixel_mode == FT_PIXEL_MODE_GRAY)
                dst[x] = static_cast<std::uint8_t>(bm.num_grays == 256
                                                       ? src[x]
                                                       : src[x] * 255 / std::max(1, bm.num_grays - 1));
        }
    }
    if (m_synthBold && g.width > 0) {
        // Classic emboldening: the glyph ORed with itself one pixel right.
        Glyph b = g;
        b.width = g.width + 1;
        b.coverage.assign(static_cast<std::size_t>(b.width) * b.height, 0);
        for (int y = 0; y < g.height; ++y)
            for (int x = 0; x < b.width; ++x) {
                const int here = x < g.width ? g.coverage[static_cast<std::size_t>(y) * g.width + x] : 0;
                const int prev = x > 0 ? g.coverage[static_cast<std::size_t>(y) * g.width + x - 1] : 0;
                b.coverage[static_cast<std::size_t>(y) * b.width + x] =
                    static_cast<std::uint8_t>(std::max(here, prev));
            }
        g = std::move(b);
    }
    return g;
}

}  // namespace draw

// Face lookup (fontconfig), sizing and glyph rasterising (FreeType).
#include "platform/draw/font_cache.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <strings.h>
#include <sys/stat.h>

namespace draw {
namespace {

constexpr const char* kWineFontDir = "/usr/share/wine/fonts";
constexpr const char* kMsSansSerifFile = "/usr/share/wine/fonts/ms_sans_serif.ttf";

struct Match {
    std::string file;
    int index = 0;
    bool bold = false;  // the face file itself is bold
};

bool Exists(const char* path) {
    struct stat st {};
    return stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

class FontSystem {
public:
    FontSystem() {
        if (FT_Init_FreeType(&library_) != 0) library_ = nullptr;
        config_ = FcInitLoadConfigAndFonts();
        // fontconfig does not index Wine's folder; its MS Sans Serif is the
        // face the dialog templates were laid out for.
        if (config_ && Exists(kMsSansSerifFile))
            FcConfigAppFontAddDir(config_, reinterpret_cast<const FcChar8*>(kWineFontDir));
    }
    ~FontSystem() {
        faces_.clear();
        if (library_) FT_Done_FreeType(library_);
        if (config_) FcConfigDestroy(config_);
        FcFini();
    }

    FaceSize* Resolve(const LOGFONT& lf);

private:
    std::optional<Match> Find(const std::string& family, bool bold, bool italic);
    FaceSize* Open(const Match& m, const LOGFONT& lf, bool wantBold);

    FT_Library library_ = nullptr;
    FcConfig* config_ = nullptr;
    std::map<std::string, std::optional<Match>> matches_;
    std::map<std::string, std::unique_ptr<FaceSize>> faces_;
    std::unique_ptr<FaceSize> empty_;
};

FontSystem& Fonts() {
    static FontSystem fonts;
    return fonts;
}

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

std::optional<Match> FontSystem::Find(const std::string& family, bool bold, bool italic) {
    const std::string key = family + (bold ? "|b" : "|r") + (italic ? "i" : "");
    if (auto it = matches_.find(key); it != matches_.end()) return it->second;
    std::optional<Match> found;
    if (config_) {
        FcPattern* pat = FcPatternCreate();
        FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
        FcPatternAddInteger(pat, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
        FcPatternAddInteger(pat, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
        FcConfigSubstitute(config_, pat, FcMatchPattern);
        FcDefaultSubstitute(pat);
        FcResult result = FcResultNoMatch;
        FcPattern* m = FcFontMatch(config_, pat, &result);
        FcPatternDestroy(pat);
        if (m) {
            // fontconfig always answers with something; only the family asked
            // for counts, the caller moves on to its next candidate otherwise.
            bool sameFamily = false;
            FcChar8* name = nullptr;
            for (int i = 0; FcPatternGetString(m, FC_FAMILY, i, &name) == FcResultMatch; ++i)
                if (Same(family, reinterpret_cast<const char*>(name))) sameFamily = true;
            FcChar8* file = nullptr;
            int index = 0, weight = FC_WEIGHT_REGULAR;
            if (sameFamily && FcPatternGetString(m, FC_FILE, 0, &file) == FcResultMatch) {
                FcPatternGetInteger(m, FC_INDEX, 0, &index);
                FcPatternGetInteger(m, FC_WEIGHT, 0, &weight);
                found = Match{reinterpret_cast<const char*>(file), index,
                              weight >= FC_WEIGHT_DEMIBOLD};
            }
            FcPatternDestroy(m);
        }
    }
    if (!found && Same(family, "MS Sans Serif") && Exists(kMsSansSerifFile))
        found = Match{kMsSansSerifFile, 0, false};
    matches_[key] = found;
    return found;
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

FaceSize* FontSystem::Open(const Match& m, const LOGFONT& lf, bool wantBold) {
    if (!library_) return nullptr;
    const int em = lf.lfHeight < 0 ? -lf.lfHeight : 11;
    const bool synthBold = wantBold && !m.bold;
    const std::string key = m.file + "#" + std::to_string(m.index) + "#" +
                            std::to_string(lf.lfHeight == 0 ? -11 : lf.lfHeight) +
                            (synthBold ? "b" : "");
    if (auto it = faces_.find(key); it != faces_.end()) return it->second.get();
    FT_Face face = nullptr;
    if (FT_New_Face(library_, m.file.c_str(), m.index, &face) != 0) return nullptr;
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
            FT_Done_Face(face);
            return nullptr;
        }
    } else {
        const int i = PickStrike(face, lf, em);
        if (i < 0 || FT_Select_Size(face, i) != 0) {
            FT_Done_Face(face);
            return nullptr;
        }
        strike = true;
        if (lf.lfHeight > 0) emPx = static_cast<int>(std::lround(lf.lfHeight / 1.2));
    }
    auto fs = std::make_unique<FaceSize>(face, strike, synthBold, emPx, m.file);
    if (wantBold) fs->weight = FW_BOLD;
    FaceSize* raw = fs.get();
    faces_[key] = std::move(fs);
    return raw;
}

FaceSize* FontSystem::Resolve(const LOGFONT& lf) {
    const bool bold = lf.lfWeight >= 600;
    const bool italic = lf.lfItalic != 0;
    const std::string face(lf.lfFaceName, strnlen(lf.lfFaceName, sizeof lf.lfFaceName));
    for (const std::string& family : Candidates(face)) {
        std::optional<Match> m = Find(family, bold, italic);
        if (!m) m = Find(family, false, false);  // a style the family lacks
        if (!m) continue;
        if (FaceSize* fs = Open(*m, lf, bold)) return fs;
    }
    if (!empty_) empty_ = std::make_unique<FaceSize>(nullptr, false, false, 11, "");
    return empty_.get();
}

}  // namespace

FaceSize* ResolveFace(const LOGFONT& lf) { return Fonts().Resolve(lf); }

FaceSize::FaceSize(FT_FaceRec_* face, bool strike, bool syntheticBold, int em, std::string path)
    : file(std::move(path)), bitmapStrike(strike), face_(face), synthBold_(syntheticBold) {
    if (!face_) {
        ascent = 9, descent = 2, height = 11, aveCharWidth = 5;
        underlineRow = 10;
        return;
    }
    const FT_Size_Metrics& m = face_->size->metrics;
    ascent = static_cast<int>((m.ascender + 63) >> 6);
    height = static_cast<int>((m.height + 32) >> 6);
    if (height <= ascent) height = ascent + static_cast<int>((-m.descender + 63) >> 6);
    descent = height - ascent;
    internalLeading = std::max(0, height - em);
    // The underline sits on the first row below the baseline's glyph bottom
    // plus one, inside the cell.
    underlineRow = std::min(ascent + 1, height - 1);
    if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face_, FT_SFNT_OS2));
        os2 && FT_IS_SCALABLE(face_) && os2->xAvgCharWidth > 0) {
        aveCharWidth = static_cast<int>(std::lround(1.0 * os2->xAvgCharWidth * m.x_ppem /
                                                    face_->units_per_EM));
    } else {
        aveCharWidth = Get(U'x').advance;
    }
}

FaceSize::~FaceSize() {
    if (face_) FT_Done_Face(face_);
}

const Glyph& FaceSize::Get(char32_t cp) {
    if (cp < 256) {
        if (!haveLatin_[cp]) {
            latin_[cp] = Render(cp);
            haveLatin_[cp] = true;
        }
        return latin_[cp];
    }
    auto it = others_.find(cp);
    if (it == others_.end()) it = others_.emplace(cp, Render(cp)).first;
    return it->second;
}

int FaceSize::MaxCharWidth() {
    if (maxCharWidth_ < 0) {
        maxCharWidth_ = 0;
        for (char32_t c = 32; c < 256; ++c) maxCharWidth_ = std::max(maxCharWidth_, Get(c).advance);
    }
    return maxCharWidth_;
}

Glyph FaceSize::Render(char32_t cp) {
    Glyph g;
    if (!face_) return g;
    FT_UInt index = FT_Get_Char_Index(face_, cp);
    // Code points the face lacks show as its replacement character, else '?'.
    if (index == 0 && cp >= 32) index = FT_Get_Char_Index(face_, 0xFFFD);
    if (index == 0 && cp >= 32) index = FT_Get_Char_Index(face_, '?');
    const FT_Int32 flags = FT_LOAD_RENDER | (bitmapStrike ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_NORMAL);
    if (FT_Load_Glyph(face_, index, flags) != 0) return g;
    const FT_GlyphSlot slot = face_->glyph;
    const FT_Bitmap& bm = slot->bitmap;
    g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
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
    if (synthBold_ && g.width > 0) {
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
    if (synthBold_) ++g.advance;
    return g;
}

}  // namespace draw

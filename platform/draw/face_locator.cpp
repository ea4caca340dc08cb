/*
 * Finds the font file for a family and style, trying a fixed list of paths first and asking
 * fontconfig only when none of them fits. The library is opened at the first such miss and at most
 * once per locator; a failed attempt is remembered, and later misses then return nothing at once.
 * Fontconfig's answer counts only if it names the family asked for. Results are not kept here:
 * FontSystem::Find stores them, misses included.
 */
#include "platform/draw/face_locator.h"

#include <dlfcn.h>
#include <fontconfig/fontconfig.h>
#include <strings.h>
#include <sys/stat.h>

#include <memory>
#include <type_traits>

namespace draw {

// fontconfig is opened when it is first needed, not linked: loading it and
// its XML parser at start-up costs the first frame relocations and about
// 200 KiB of resident memory, for a lookup that Debian's own faces never need.
// These are the functions used, each bound by its own name.
#define QUORVANE_FONTCONFIG_FUNCTIONS(X)                                                              \
    X(FcInitLoadConfigAndFonts) X(FcConfigAppFontAddDir) X(FcConfigDestroy) X(FcConfigSubstitute)   \
    X(FcDefaultSubstitute) X(FcFontMatch) X(FcPatternCreate) X(FcPatternDestroy) X(FcPatternAddString) \
    X(FcPatternAddInteger) X(FcPatternGetString) X(FcPatternGetInteger) X(FcFini)

struct FaceLocator::Fontconfig {
// Takes each pointer's type from fontconfig's header without calling the function, so no link to
// the library arises. The leading `::` is needed because the member has the same name.
#define QUORVANE_DECLARE(name) decltype(&::name) name = nullptr;
    QUORVANE_FONTCONFIG_FUNCTIONS(QUORVANE_DECLARE)
#undef QUORVANE_DECLARE
    void* library = nullptr;

    // False when the library or one of its functions is missing.
    bool Open() {
        // RTLD_NOW makes unresolved symbols fail here rather than at a later call.
        library = dlopen("libfontconfig.so.1", RTLD_NOW | RTLD_LOCAL);
        if (!library) return false;
        bool all = true;
        // One missing symbol makes the whole result false, as `all` cannot become true again.
        auto bind = [&](auto& fn, const char* symbol) {
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(library, symbol));
            all = all && fn;
        };
#define QUORVANE_BIND(name) bind(name, #name);
        QUORVANE_FONTCONFIG_FUNCTIONS(QUORVANE_BIND)
#undef QUORVANE_BIND
        return all;
    }
    // Also runs when Open found the library but not all its functions, as AskFontconfig then drops
    // the object.
    ~Fontconfig() {
        if (library) dlclose(library);
    }
};

namespace {

bool IsFile(const std::string& path) {
    // stat follows symbolic links, so a link to a regular file counts as a file.
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsFolder(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool SameName(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

const FcChar8* Fc(const std::string& s) { return reinterpret_cast<const FcChar8*>(s.c_str()); }

}  // namespace

std::vector<KnownFaceFile> DebianFaceFiles() {
    // Its file is marked as not bold although it serves every style, so FontSystem::Open emboldens
    // it when bold is wanted.
    std::vector<KnownFaceFile> files{
        {"MS Sans Serif", false, false, true, "/usr/share/wine/fonts/ms_sans_serif.ttf"}};
    struct Style {
        bool bold, italic;
        const char* suffix;
    };
    static constexpr Style kStyles[] = {
        {false, false, "Regular"}, {true, false, "Bold"}, {false, true, "Italic"}, {true, true, "BoldItalic"}};
    // The folder is the outer loop, so every liberation2 file comes before the liberation ones,
    // and FindKnown takes the first that exists. Liberation Sans in bold gives
    // LiberationSans-Bold.ttf in each folder.
    for (const char* folder : {"/usr/share/fonts/truetype/liberation2/", "/usr/share/fonts/truetype/liberation/"})
        for (const char* family : {"Sans", "Serif", "Mono"})
            for (const Style& s : kStyles)
                files.push_back({std::string("Liberation ") + family, s.bold, s.italic, false,
                                 std::string(folder) + "Liberation" + family + "-" + s.suffix + ".ttf"});
    return files;
}

FaceLocator::FaceLocator(std::vector<KnownFaceFile> known, std::string appFontDir)
    : m_known(std::move(known)), m_appFontDir(std::move(appFontDir)) {}

FaceLocator::~FaceLocator() {
    // The configuration must go while the library is still loaded; `m_fc` closes it only after
    // this body has run.
    if (!m_fc) return;
    if (m_config) m_fc->FcConfigDestroy(m_config);
    m_fc->FcFini();
}

std::optional<FaceFile> FaceLocator::Find(const std::string& family, bool bold, bool italic) {
    if (std::optional<FaceFile> known = FindKnown(family, bold, italic)) return known;
    return AskFontconfig(family, bold, italic);
}

std::optional<FaceFile> FaceLocator::FindKnown(const std::string& family, bool bold, bool italic) const {
    for (const KnownFaceFile& k : m_known) {
        if (!SameName(k.family, family)) continue;
        if (!k.anyStyle && (k.bold != bold || k.italic != italic)) continue;
        // A missing file does not end the search, since a later entry may name the same face in
        // another folder. The file's own boldness is reported, not the one asked for.
        if (IsFile(k.path)) return FaceFile{k.path, 0, k.bold};
    }
    return std::nullopt;
}

std::optional<FaceFile> FaceLocator::AskFontconfig(const std::string& family, bool bold, bool italic) {
    if (!m_loaded) {
        // Set before the attempt, so that a failed load is not repeated on each lookup.
        m_loaded = true;
        auto fc = std::make_unique<Fontconfig>();
        if (fc->Open()) {
            // Kept only when every function was bound, so a non-null `m_fc` can be called without
            // further tests.
            m_fc = std::move(fc);
            m_config = m_fc->FcInitLoadConfigAndFonts();
            if (m_config && IsFolder(m_appFontDir)) m_fc->FcConfigAppFontAddDir(m_config, Fc(m_appFontDir));
        }
    }
    if (!m_config) return std::nullopt;
    const Fontconfig& fc = *m_fc;
    FcPattern* pat = fc.FcPatternCreate();
    fc.FcPatternAddString(pat, FC_FAMILY, Fc(family));
    fc.FcPatternAddInteger(pat, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    fc.FcPatternAddInteger(pat, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    // Fontconfig expects both substitutions on the pattern before matching. They may add other
    // families, which is why the match is checked by name below.
    fc.FcConfigSubstitute(m_config, pat, FcMatchPattern);
    fc.FcDefaultSubstitute(pat);
    FcResult result = FcResultNoMatch;
    FcPattern* m = fc.FcFontMatch(m_config, pat, &result);
    fc.FcPatternDestroy(pat);
    if (!m) return std::nullopt;
    // fontconfig always answers with something; only the family asked for
    // counts, the caller moves on to its next candidate otherwise.
    bool sameFamily = false;
    FcChar8* name = nullptr;
    // A font can carry several family names, so each is compared until the index runs out.
    for (int i = 0; fc.FcPatternGetString(m, FC_FAMILY, i, &name) == FcResultMatch; ++i)
        if (SameName(family, reinterpret_cast<const char*>(name))) sameFamily = true;
    std::optional<FaceFile> found;
    FcChar8* file = nullptr;
    // These values stand if the match states no index or weight.
    int index = 0, weight = FC_WEIGHT_REGULAR;
    if (sameFamily && fc.FcPatternGetString(m, FC_FILE, 0, &file) == FcResultMatch) {
        fc.FcPatternGetInteger(m, FC_INDEX, 0, &index);
        fc.FcPatternGetInteger(m, FC_WEIGHT, 0, &weight);
        // The path is copied into the result here because `file` points into `m`, which is
        // destroyed next. Demibold already counts as bold, so such a face is not emboldened again.
        found = FaceFile{reinterpret_cast<const char*>(file), index, weight >= FC_WEIGHT_DEMIBOLD};
    }
    fc.FcPatternDestroy(m);
    return found;
}

}  // namespace draw

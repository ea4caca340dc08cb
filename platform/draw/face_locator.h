// Which font file holds a family in a style. The families the program asks
// for come from known Debian packages, so their files are looked up at their
// known paths first; fontconfig, whose configuration takes longer to load
// than all the rest of the start-up, is loaded only when a family or a style
// is not found there.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

struct _FcConfig;

namespace draw {

struct FaceFile {
    std::string path;
    int index = 0;
    bool bold = false;  // the file's own face is bold (no emboldening needed)
};

// A family's file at a known path. `anyStyle` files serve every style, as
// fontconfig would answer for a family that has only the one file.
struct KnownFaceFile {
    std::string family;
    bool bold = false, italic = false, anyStyle = false;
    std::string path;
};

// Debian's paths of MS Sans Serif (fonts-wine) and of Liberation Sans, Serif
// and Mono (fonts-liberation2, then fonts-liberation).
std::vector<KnownFaceFile> DebianFaceFiles();

class FaceLocator {
public:
    // `appFontDir`: a folder fontconfig does not index but should search
    // once it is loaded (Wine's fonts), added only when it exists.
    explicit FaceLocator(std::vector<KnownFaceFile> known = DebianFaceFiles(),
                         std::string appFontDir = "/usr/share/wine/fonts");
    ~FaceLocator();
    FaceLocator(const FaceLocator&) = delete;
    FaceLocator& operator=(const FaceLocator&) = delete;

    // The file of `family` (matched without regard to case) in the style;
    // none when neither the known paths nor fontconfig have that family.
    std::optional<FaceFile> Find(const std::string& family, bool bold, bool italic);

    // Whether any lookup so far needed fontconfig.
    bool LoadedFontconfig() const { return m_loaded; }

private:
    struct Fontconfig;

    std::optional<FaceFile> FindKnown(const std::string& family, bool bold, bool italic) const;
    std::optional<FaceFile> AskFontconfig(const std::string& family, bool bold, bool italic);

    std::vector<KnownFaceFile> m_known;
    std::string m_appFontDir;
    std::unique_ptr<Fontconfig> m_fc;  // null until needed, or when it cannot be opened
    _FcConfig* m_config = nullptr;
    bool m_loaded = false;
};

}  // namespace draw

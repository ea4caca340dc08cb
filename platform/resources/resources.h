// Resources by number: bitmaps, icons, strings and dialog templates.
// The program registers its resources once at start-up; tests may register
// fixtures of their own under other numbers.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace res {

// A decoded picture: top-down rows, pixels 0x00RRGGBB (top byte always 0).
// A 1-bit picture is expanded to black 0x000000 and white 0x00FFFFFF pixels
// whatever its palette says, so raster operations treat it bitwise.
struct Image {
    int width = 0;
    int height = 0;
    int bitCount = 0;  // bits per pixel of the source file (1, 4, 8, 24, 32)
    std::vector<std::uint32_t> pixels;
};

// Decoders never read outside `data`; on failure they return nothing and,
// when `error` is given, a one-line reason.
std::optional<Image> DecodeBmp(std::span<const std::uint8_t> data, std::string* error = nullptr);
// Picks the image whose size is nearest to `wantedSize` x `wantedSize`
// (32 for the large icon, 16 for the small one).
std::optional<Image> DecodeIco(std::span<const std::uint8_t> data, int wantedSize, std::string* error = nullptr);

// One control of a dialog template; positions in dialog units.
struct DialogItemTemplate {
    std::string className;      // "BUTTON", "EDIT", "STATIC"
    std::string text;           // UTF-8
    unsigned imageId = 0;       // for SS_BITMAP / SS_ICON statics: the resource number shown
    unsigned id = 0;            // control identifier; 0xFFFF (IDC_STATIC) for none
    std::uint32_t style = 0;    // WS_* | class styles (WS_CHILD | WS_VISIBLE included)
    std::uint32_t exStyle = 0;
    int x = 0, y = 0, cx = 0, cy = 0;
};

struct DialogTemplate {
    std::uint32_t style = 0;    // WS_* | DS_*
    std::uint32_t exStyle = 0;
    int x = 0, y = 0, cx = 0, cy = 0;
    std::string title;
    std::string fontFace;       // e.g. "MS Sans Serif"
    int pointSize = 8;
    std::vector<DialogItemTemplate> items;  // creation (and tab) order
};

// Registration. Data passed by span must outlive the program (embedded arrays).
void RegisterBitmap(unsigned id, std::span<const std::uint8_t> bmpFile);
void RegisterIcon(unsigned id, std::span<const std::uint8_t> icoFile);
void RegisterString(unsigned id, std::string text);
void RegisterDialog(unsigned id, DialogTemplate tmpl);

// Lookup by number; only the low 16 bits of `id` count.
std::optional<Image> LoadBitmapImage(unsigned id);              // decoded afresh on each call
std::optional<Image> LoadIconImage(unsigned id, int wantedSize);
std::string LoadString(unsigned id);                            // empty when missing
const DialogTemplate* FindDialog(unsigned id);                  // nullptr when missing

}  // namespace res

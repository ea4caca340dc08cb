/*
 * Ties the embedded artwork, one string and the two dialog templates to their numbers from
 * resource_ids.h by handing them one after another to the resource registry.
 */
#include "res/program_resources.h"

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/resources/resources.h"
#include "res/dialogs.h"
#include "res/resource_ids.h"

// The artwork files, embedded at build time (see embed.cmake).
#define QUORVANE_EMBEDDED(name)                \
    extern const std::uint8_t name[];          \
    extern const std::size_t name##_size;
// Each use declares an array and its length, so backdrop_bmp comes with backdrop_bmp_size. The
// embedded data must define both names exactly, or the program won't link.
QUORVANE_EMBEDDED(backdrop_bmp)
QUORVANE_EMBEDDED(maker_logo_bmp)
QUORVANE_EMBEDDED(maker_logo_mask_bmp)
QUORVANE_EMBEDDED(title_banner_bmp)
QUORVANE_EMBEDDED(title_banner_mask_bmp)
QUORVANE_EMBEDDED(quorvane_ico)
#undef QUORVANE_EMBEDDED

void RegisterProgramResources() {
    // The arrays are declared without a bound, so sizeof can't measure them and the separate size
    // has to come along.
    auto bytes = [](const std::uint8_t* data, std::size_t size) { return std::span<const std::uint8_t>(data, size); };
    res::RegisterBitmap(IDB_BACKDROP, bytes(backdrop_bmp, backdrop_bmp_size));
    res::RegisterBitmap(IDB_MAKER_LOGO, bytes(maker_logo_bmp, maker_logo_bmp_size));
    res::RegisterBitmap(IDB_MAKER_LOGO_MASK, bytes(maker_logo_mask_bmp, maker_logo_mask_bmp_size));
    res::RegisterBitmap(IDB_TITLE_BANNER, bytes(title_banner_bmp, title_banner_bmp_size));
    res::RegisterBitmap(IDB_TITLE_BANNER_MASK, bytes(title_banner_mask_bmp, title_banner_mask_bmp_size));
    res::RegisterIcon(IDR_MAINFRAME, bytes(quorvane_ico, quorvane_ico_size));
    res::RegisterString(IDS_ABOUTBOX, "&About Quorvane...");
    res::RegisterDialog(IDD_CALCULATOR, MakeCalculatorTemplate());
    res::RegisterDialog(IDD_ABOUTBOX, MakeAboutTemplate());
}

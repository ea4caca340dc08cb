// The interface scale from GDK_SCALE and the Xft.dpi resource.
#include <gtest/gtest.h>

#include "platform/host/scale.h"

namespace {

struct Case {
    const char* gdkScale;
    const char* resources;
    int scale;
};

TEST(InterfaceScale, FromGdkScaleElseXftDpi) {
    const Case cases[] = {
        {nullptr, nullptr, 1},
        {nullptr, "", 1},
        {"2", nullptr, 2},
        {"3", "Xft.dpi:\t96\n", 3},               // GDK_SCALE wins
        {"1", "Xft.dpi:\t192\n", 1},
        {"4", "Xft.dpi:\t192\n", 2},              // only 1, 2 or 3 count
        {"0", nullptr, 1},
        {"2.0", "Xft.dpi:\t288\n", 3},
        {"", "Xft.dpi: 192\n", 2},
        {nullptr, "Xft.antialias:\t1\nXft.dpi:\t192\nXft.hinting:\t1\n", 2},
        {nullptr, "Xft.dpi:\t143\n", 1},          // 1.49: nearest is 96
        {nullptr, "Xft.dpi:\t144\n", 2},          // half way rounds up
        {nullptr, "Xft.dpi:\t120.5\n", 1},
        {nullptr, "Xft.dpi:\t480\n", 3},          // at most 3
        {nullptr, "Xft.dpi:\t40\n", 1},           // at least 1
        {nullptr, "Xft.dpi:\t-192\n", 1},
        {nullptr, "Xft.dpi:\tlarge\n", 1},
        {nullptr, "Xft.dpix:\t192\n", 1},         // another name
        {nullptr, "Xft.dpi:\t192", 2},            // no final newline
    };
    for (const Case& c : cases)
        EXPECT_EQ(host::InterfaceScale(c.gdkScale, c.resources), c.scale)
            << "GDK_SCALE " << (c.gdkScale ? c.gdkScale : "(unset)") << ", resources "
            << (c.resources ? c.resources : "(none)");
}

}  // namespace

// The interface scale of a display host: a whole number by which every
// window is enlarged as a block of pixels, so each look stays exactly as it
// is at 96 DPI, only bigger.
#pragma once

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace host {

constexpr int kMaxInterfaceScale = 3;

// The value of the Xft.dpi entry in an X resource string ("Xft.dpi:\t192\n"),
// or 0 when there is none or it is not a positive number.
inline double XftDpi(const char* resources) {
    if (!resources) return 0;
    std::string_view rest(resources);
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
        constexpr std::string_view kName = "Xft.dpi";
        if (line.substr(0, kName.size()) != kName) continue;
        line.remove_prefix(kName.size());
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
        if (line.empty() || line.front() != ':') continue;
        const std::string value(line.substr(1));
        char* stop = nullptr;
        const double dpi = std::strtod(value.c_str(), &stop);
        return stop != value.c_str() && std::isfinite(dpi) && dpi > 0 ? dpi : 0;
    }
    return 0;
}

// GDK_SCALE's scale when it is exactly "1", "2" or "3"; else 0.
inline int GdkScale(const char* value) {
    if (!value || std::strlen(value) != 1 || value[0] < '1' || value[0] > '0' + kMaxInterfaceScale) return 0;
    return value[0] - '0';
}

// The scale from the desktop's settings: GDK_SCALE when it names one; else
// Xft.dpi rounded to the nearest multiple of 96, divided by 96 and kept
// within 1..3; else 1.
inline int InterfaceScale(const char* gdkScale, const char* xResources) {
    if (const int scale = GdkScale(gdkScale)) return scale;
    const double dpi = XftDpi(xResources);
    if (dpi <= 0) return 1;
    const double steps = std::round(dpi / 96.0);
    return steps < 1 ? 1 : steps > kMaxInterfaceScale ? kMaxInterfaceScale : static_cast<int>(steps);
}

}  // namespace host

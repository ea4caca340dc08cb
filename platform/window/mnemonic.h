// The '&' markup of control and menu texts: "&File" underlines the F and
// makes Alt+F choose it; "&&" is a plain ampersand. Header-only, so that the
// accessibility module, which reaches the window layer only through its table
// of calls, names controls from the same rule.
#pragma once

#include <cctype>
#include <cstddef>
#include <string>

namespace win {

// The letter after the first single '&', lower case; 0 when there is none.
inline char MnemonicOf(const std::string& text) {
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&') continue;
        if (text[i + 1] == '&') {
            ++i;
            continue;
        }
        return static_cast<char>(std::tolower(static_cast<unsigned char>(text[i + 1])));
    }
    return 0;
}

// The text as shown: each single '&' dropped, "&&" kept as one '&'.
inline std::string StripAmpersands(const std::string& text) {
    std::string r;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&') {
            if (i + 1 < text.size() && text[i + 1] == '&') r += '&', ++i;
            continue;
        }
        r += text[i];
    }
    return r;
}

}  // namespace win

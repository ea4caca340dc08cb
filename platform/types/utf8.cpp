/*
 * Converts between UTF-8 bytes and code points without keeping any state. Decode sizes a sequence
 * from its lead byte, then takes further bytes while they fit; Append goes the other way, choosing
 * the length from the value. Neither reports an error: what cannot be converted becomes
 * kReplacement.
 */
#include "platform/types/utf8.h"

namespace utf8 {

namespace {

bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

}  // namespace

std::size_t Decode(std::string_view s, std::size_t i, char32_t* cp) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
        *cp = b0;
        return 1;
    }
    // Length and the allowed range of the second byte, which rules out
    // overlong forms, surrogates and values above U+10FFFF.
    std::size_t len = 0;
    unsigned char lo = 0x80, hi = 0xBF;
    char32_t value = 0;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        len = 2;
        value = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        len = 3;
        value = b0 & 0x0F;
        // E0 80 80 would spell U+0000 in three bytes; with lo at A0 the first 80 is refused, so
        // only E0 is consumed.
        if (b0 == 0xE0) lo = 0xA0;
        if (b0 == 0xED) hi = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        len = 4;
        value = b0 & 0x07;
        if (b0 == 0xF0) lo = 0x90;
        if (b0 == 0xF4) hi = 0x8F;
    } else {
        *cp = kReplacement;
        return 1;
    }
    // Counts accepted bytes, lead included. A refused byte stays uncounted so that the next call
    // can start on it: E2 82 41 returns 2, and the 41 then decodes as A.
    std::size_t n = 1;
    for (; n < len; ++n) {
        if (i + n >= s.size()) break;
        const auto b = static_cast<unsigned char>(s[i + n]);
        const bool ok = n == 1 ? (b >= lo && b <= hi) : IsContinuation(b);
        if (!ok) break;
        value = (value << 6) | (b & 0x3F);
    }
    if (n < len) {
        *cp = kReplacement;
        return n;
    }
    *cp = value;
    return len;
}

void Append(std::string& out, char32_t cp) {
    // Must precede the length choice, since the replacement itself needs the three-byte form.
    if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) cp = kReplacement;
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

bool IsControl(char32_t cp) { return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F); }

}  // namespace utf8

// A small memory DC with its own bitmap, for pixel tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/draw/gdi.h"

struct Canvas {
    HDC dc = nullptr;
    HBITMAP bmp = nullptr;
    HGDIOBJ old = nullptr;
    std::uint32_t* px = nullptr;
    int w = 0, h = 0;

    Canvas(int width, int height, std::uint32_t fill = 0x00123456) : w(width), h(height) {
        dc = CreateCompatibleDC(nullptr);
        bmp = CreateCompatibleBitmap(dc, w, h);
        old = SelectObject(dc, bmp);
        // Points into the bitmap's own storage, so drawing through dc shows up in At and Picture
        // without a copy; it is valid until the destructor deletes the bitmap.
        px = BitmapPixels(bmp, nullptr, nullptr);
        Fill(fill);
    }
    ~Canvas() {
        // GDI does not delete a bitmap properly while a DC holds it, so the old one goes back
        // first.
        SelectObject(dc, old);
        DeleteObject(bmp);
        DeleteDC(dc);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    void Fill(std::uint32_t p) { std::fill(px, px + w * h, p); }
    // Rows follow one another without padding: with w = 10, (3, 2) is index 23. Coordinates are
    // not checked.
    std::uint32_t& At(int x, int y) { return px[y * w + x]; }
    std::vector<std::uint32_t> Pixels() const { return {px, px + w * h}; }

    // One character per pixel: '#' for `ink`, '.' for `ground`, '?' otherwise.
    std::string Picture(std::uint32_t ink, std::uint32_t ground) const {
        std::string s;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const std::uint32_t p = px[y * w + x];
                // Ink is tested first, so equal colours give '#'.
                s += p == ink ? '#' : p == ground ? '.' : '?';
            }
            s += '\n';
        }
        return s;
    }
};

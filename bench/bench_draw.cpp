// The drawing service on a surface the size of the calculator dialog.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/draw/gdi.h"

namespace {

constexpr int kW = 490, kH = 425;

// A memory DC with its bitmap for one benchmark. The members initialise in the order declared, and
// each needs the one before it, so they must not be reordered.
struct Surface {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bmp = CreateCompatibleBitmap(dc, kW, kH);
    HGDIOBJ old = SelectObject(dc, bmp);
    Surface() {
        const RECT r{0, 0, kW, kH};
        FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
    }
    ~Surface() {
        // The old bitmap goes back first, because GDI does not delete a bitmap that is still
        // selected into a DC.
        SelectObject(dc, old);
        DeleteObject(bmp);
        DeleteDC(dc);
    }
};

HBITMAP MakeTile() {
    std::vector<std::uint32_t> px(100 * 100);
    // Scatters the index into a colour that is the same on every run; the mask clears the top
    // byte. Index 1 gives 0x9E3779B1, which becomes 0x3779B1.
    for (std::size_t i = 0; i < px.size(); ++i) px[i] = static_cast<std::uint32_t>(i * 2654435761u) & 0x00FFFFFF;
    return CreateBitmap32(100, 100, px.data());
}

void Tile(HDC dc, HBITMAP tile) {
    // Covers 490x425 with 5 columns and 5 rows. The last column hangs over the edge by 10 pixels
    // and the last row by 75, and both are clipped.
    for (int x = 0; x < kW; x += 100)
        for (int y = 0; y < kH; y += 100)
            DrawState(dc, nullptr, nullptr, reinterpret_cast<LPARAM>(tile), 0, x, y, 100, 100,
                      DST_BITMAP);
}

void BM_FillSurface(benchmark::State& state) {
    Surface s;
    HBRUSH brush = CreateSolidBrush(RGB(192, 192, 192));
    const RECT r{0, 0, kW, kH};
    for (auto _ : state) {
        FillRect(s.dc, &r, brush);
        // Makes the compiler treat the pixels as used, so the drawing cannot be dropped as dead
        // stores.
        benchmark::ClobberMemory();
    }
    DeleteObject(brush);
}
BENCHMARK(BM_FillSurface);

void BM_TileBackdrop(benchmark::State& state) {
    Surface s;
    HBITMAP tile = MakeTile();
    for (auto _ : state) {
        Tile(s.dc, tile);
        benchmark::ClobberMemory();
    }
    DeleteObject(tile);
}
BENCHMARK(BM_TileBackdrop);

void BM_BlockTransfer(benchmark::State& state) {
    Surface dst, src;
    HBITMAP tile = MakeTile();
    // The source is tiled once, outside the timed loop, so only the transfer is measured.
    Tile(src.dc, tile);
    const DWORD rop = static_cast<DWORD>(state.range(0));
    for (auto _ : state) {
        // The destination is not reset between passes. SRCAND and SRCPAINT settle after the first
        // one, while DSTINVERT ignores the source and flips the pixels back and forth.
        BitBlt(dst.dc, 0, 0, kW, kH, src.dc, 0, 0, rop);
        benchmark::ClobberMemory();
    }
    DeleteObject(tile);
}
BENCHMARK(BM_BlockTransfer)
    ->ArgName("rop")
    ->Arg(SRCCOPY)
    ->Arg(SRCAND)
    ->Arg(SRCPAINT)
    ->Arg(DSTINVERT);

void BM_TextLine(benchmark::State& state, int pointTenths, const char* face, const char* text) {
    Surface s;
    // The size is in tenths of a point, so 80 is 8 point and 300 is 30 point.
    HFONT font = CreatePointFont(pointTenths, face);
    HGDIOBJ old = SelectObject(s.dc, font);
    SetBkMode(s.dc, TRANSPARENT);
    RECT r{10, 10, kW - 10, 70};
    DrawText(s.dc, text, -1, &r, DT_SINGLELINE);  // glyphs into the cache first
    for (auto _ : state) {
        benchmark::DoNotOptimize(DrawText(s.dc, text, -1, &r, DT_SINGLELINE));
        benchmark::ClobberMemory();
    }
    SelectObject(s.dc, old);
    DeleteObject(font);
}
BENCHMARK_CAPTURE(BM_TextLine, dialog_11px, 80, "MS Sans Serif",
                  "\xC2\xB4raw\xC2\xB4 bytes (if all were SVCD-Sectors at 2324 bytes/sector)");
BENCHMARK_CAPTURE(BM_TextLine, mono_40px, 300, "Courier New", "2487");

// One button as the skinned push button composes it: background capture,
// rounded outline, transparent face through a mask, caption, hot inversion.
void DrawButton(HDC target, HBITMAP tile, int px, int py, int w, int h, const char* caption) {
    HDC comp = CreateCompatibleDC(target), back = CreateCompatibleDC(target);
    HBITMAP compBmp = CreateCompatibleBitmap(target, w, h), backBmp = CreateCompatibleBitmap(target, w, h);
    HGDIOBJ oc = SelectObject(comp, compBmp), ob = SelectObject(back, backBmp);
    POINT oldOrg;
    // Moves the origin so that dialog point (px, py) lands on the bitmap's corner. Tile can then
    // draw in dialog coordinates, and the pattern lines up with the backdrop behind the button.
    OffsetWindowOrgEx(back, px, py, &oldOrg);
    Tile(back, tile);
    // Without this the transfers below, which count from 0, 0, would read and write at shifted
    // places.
    SetWindowOrgEx(back, oldOrg.x, oldOrg.y, nullptr);
    BitBlt(comp, 0, 0, w, h, back, 0, 0, SRCCOPY);
    // A hollow brush makes RoundRect draw just the outline and leave the captured background
    // inside it.
    HGDIOBJ hollow = SelectObject(comp, GetStockObject(NULL_BRUSH));
    RoundRect(comp, 0, 0, w, h, h, h);
    SelectObject(comp, hollow);
    for (int pass = 0; pass < 2; ++pass) {
        HDC mask = CreateCompatibleDC(target);
        HBITMAP maskBmp = CreateCompatibleBitmap(target, w, h);
        HGDIOBJ om = SelectObject(mask, maskBmp);
        // Starts all black. RoundRect then fills its shape with the DC's default white brush, so
        // white marks the shape.
        PatBlt(mask, 0, 0, w, h, BLACKNESS);
        if (pass == 0) {
            // One pixel smaller on each side than the outline in comp, so that outline survives
            // the merge. back keeps only the face, comp loses only the face, and the OR joins the
            // two.
            RoundRect(mask, 1, 1, w - 1, h - 1, h - 2, h - 2);
            BitBlt(back, 0, 0, w, h, mask, 0, 0, SRCAND);
            BitBlt(mask, 0, 0, w, h, nullptr, 0, 0, DSTINVERT);
            BitBlt(comp, 0, 0, w, h, mask, 0, 0, SRCAND);
            BitBlt(comp, 0, 0, w, h, back, 0, 0, SRCPAINT);
            BitBlt(target, px, py, w, h, comp, 0, 0, SRCCOPY);
            RECT r{px, py, px + w, py + h};
            SetBkMode(target, TRANSPARENT);
            DrawText(target, caption, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        } else {
            RoundRect(mask, 0, 0, w, h, h, h);
            // Works on what the target shows now, caption included. The inverted copy is cut to
            // the shape, the shape is cleared in the target, and the OR puts the copy there.
            // Inside the shape 0xC0C0C0 turns into 0x3F3F3F; outside it nothing changes.
            BitBlt(back, 0, 0, w, h, target, px, py, SRCCOPY);
            BitBlt(back, 0, 0, w, h, nullptr, 0, 0, DSTINVERT);
            BitBlt(back, 0, 0, w, h, mask, 0, 0, SRCAND);
            BitBlt(mask, 0, 0, w, h, nullptr, 0, 0, DSTINVERT);
            BitBlt(target, px, py, w, h, mask, 0, 0, SRCAND);
            BitBlt(target, px, py, w, h, back, 0, 0, SRCPAINT);
        }
        // The mask bitmap must leave its DC before it can be deleted, and both are made anew in
        // each pass.
        SelectObject(mask, om);
        DeleteObject(maskBmp);
        DeleteDC(mask);
    }
    SelectObject(comp, oc);
    SelectObject(back, ob);
    DeleteObject(compBmp);
    DeleteObject(backBmp);
    DeleteDC(comp);
    DeleteDC(back);
}

// Roughly the calculator dialog's full repaint: backdrop, about thirty
// labels, three buttons and the big video-rate figure.
void BM_DialogLikeRepaint(benchmark::State& state) {
    Surface s;
    HBITMAP tile = MakeTile();
    HFONT big = CreatePointFont(300, "Courier New");
    SelectObject(s.dc, GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(s.dc, TRANSPARENT);
    for (auto _ : state) {
        Tile(s.dc, tile);
        for (int i = 0; i < 30; ++i) {
            // Two columns 240 pixels apart and 15 rows of 20 pixels. Label 29 sits at 250, 290 and
            // ends at 490, 310.
            RECT r{10 + (i % 2) * 240, 10 + (i / 2) * 20, 250 + (i % 2) * 240, 30 + (i / 2) * 20};
            DrawText(s.dc, "ISO size in bytes: 1000000", -1, &r, DT_SINGLELINE);
        }
        for (int i = 0; i < 3; ++i) DrawButton(s.dc, tile, 20 + i * 90, 380, 75, 23, "recalc");
        HGDIOBJ old = SelectObject(s.dc, big);
        RECT r{300, 300, 480, 350};
        DrawText(s.dc, "2487", -1, &r, DT_RIGHT | DT_SINGLELINE);
        // Brings the dialog font back for the next pass's labels, and leaves the big font
        // unselected when it is deleted.
        SelectObject(s.dc, old);
        benchmark::ClobberMemory();
    }
    DeleteObject(big);
    DeleteObject(tile);
}
BENCHMARK(BM_DialogLikeRepaint);

}  // namespace

#!/usr/bin/env python3
"""Turns the program icon (res/quorvane.ico) into the PNG sizes desktops look for.

16 and 32 are the icon's own images; 48 and 128 are crisp whole-number
enlargements of the 16 and 32 images (x3 and x4). Run by hand after the icon
changes; the outputs in packaging/icons/ are committed.
"""
import os
import struct
import sys
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def read_ico(path):
    data = open(path, "rb").read()
    _, kind, count = struct.unpack_from("<HHH", data, 0)
    assert kind == 1, "not an icon"
    images = {}
    for i in range(count):
        w, h, _, _, _, bpp, size, offset = struct.unpack_from("<BBBBHHII", data, 6 + 16 * i)
        w = w or 256
        images[w] = decode_dib(data[offset:offset + size])
    return images


def decode_dib(dib):
    hsize, w, h2, _, bpp = struct.unpack_from("<IiiHH", dib, 0)
    h = h2 // 2
    colours = struct.unpack_from("<I", dib, 32)[0] or (1 << bpp if bpp <= 8 else 0)
    pal = [dib[hsize + 4 * i: hsize + 4 * i + 3] for i in range(colours)]
    pal = [(b[2], b[1], b[0]) for b in pal]
    stride = ((w * bpp + 31) // 32) * 4
    base = hsize + 4 * colours
    rows = []
    for y in range(h):
        row = dib[base + (h - 1 - y) * stride: base + (h - y) * stride]
        px = []
        for x in range(w):
            if bpp == 4:
                v = row[x // 2]
                idx = (v >> 4) if x % 2 == 0 else (v & 15)
                px.append(pal[idx])
            elif bpp == 8:
                px.append(pal[row[x]])
            elif bpp == 24:
                px.append((row[3 * x + 2], row[3 * x + 1], row[3 * x]))
            else:
                px.append((row[4 * x + 2], row[4 * x + 1], row[4 * x]))
        rows.append(px)
    return rows


def scale(rows, k):
    return [[p for p in row for _ in range(k)] for row in rows for _ in range(k)]


def write_png(path, rows):
    h, w = len(rows), len(rows[0])
    raw = b"".join(b"\0" + bytes(c for p in row for c in p) for row in rows)

    def chunk(tag, body):
        return struct.pack(">I", len(body)) + tag + body + struct.pack(">I", zlib.crc32(tag + body))

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    open(path, "wb").write(png)


def main():
    images = read_ico(os.path.join(ROOT, "res", "quorvane.ico"))
    out = os.path.join(ROOT, "packaging", "icons")
    os.makedirs(out, exist_ok=True)
    sizes = {16: images[16], 32: images[32], 48: scale(images[16], 3), 128: scale(images[32], 4)}
    for size, rows in sizes.items():
        write_png(os.path.join(out, f"quorvane-{size}.png"), rows)
    return 0


if __name__ == "__main__":
    sys.exit(main())

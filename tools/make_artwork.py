#!/usr/bin/env python3
"""Draws Quorvane's artwork and writes it into res/.

Writes backdrop.bmp, title_banner.bmp, title_banner_mask.bmp, maker_logo.bmp,
maker_logo_mask.bmp and quorvane.ico. Standard library only; the output is the
same on every run (fixed random seed), so the committed files can be rebuilt
and compared. Run from anywhere: python3 tools/make_artwork.py
"""

import math
import os
import random
import struct

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "res")

# ---------------------------------------------------------------- file writers


def bmp_file(width, height, bit_count, palette, rows):
    """A bottom-up BI_RGB bitmap; rows are top-first lists of palette indices."""
    stride = ((width * bit_count + 31) // 32) * 4
    data = bytearray()
    for row in reversed(rows):
        line = bytearray(stride)
        for x, v in enumerate(row):
            if bit_count == 8:
                line[x] = v
            elif bit_count == 4:
                line[x // 2] |= v << (0 if x % 2 else 4)
            else:
                line[x // 8] |= v << (7 - x % 8)
        data += line
    pal = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in palette)
    header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bit_count, 0, len(data), 2835, 2835,
                         len(palette), 0)
    offset = 14 + len(header) + len(pal)
    return b"BM" + struct.pack("<IHHI", offset + len(data), 0, 0, offset) + header + pal + data


def write_bmp8(name, rows, palette):
    full = list(palette) + [(0, 0, 0)] * (256 - len(palette))
    save(name, bmp_file(len(rows[0]), len(rows), 8, full, rows))


def write_mask(name, mask):
    rows = [[1 if v else 0 for v in row] for row in mask]
    save(name, bmp_file(len(rows[0]), len(rows), 1, [(0, 0, 0), (255, 255, 255)], rows))


def ico_file(images):
    """A 4-bit icon file; every image is (size, rows of indices into VGA16)."""
    entries, blobs = b"", b""
    offset = 6 + 16 * len(images)
    for size, rows in images:
        dib = bytearray(bmp_file(size, size, 4, VGA16, rows)[14:])
        struct.pack_into("<i", dib, 8, 2 * size)  # XOR image and AND mask share the height
        and_stride = ((size + 31) // 32) * 4
        dib += bytes(and_stride * size)  # nothing is transparent
        entries += struct.pack("<BBBBHHII", size, size, 16, 0, 1, 4, len(dib), offset)
        blobs += dib
        offset += len(dib)
    return struct.pack("<HHH", 0, 1, len(images)) + entries + blobs


def save(name, data):
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(data)


# ---------------------------------------------------------------- a pixel font

GLYPHS = {
    "W": ["#...#", "#...#", "#...#", "#.#.#", "#.#.#", "##.##", "#...#"],
    "D": ["####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."],
    "a": [".....", ".....", ".###.", "....#", ".####", "#...#", ".####"],
    "b": ["#....", "#....", "#.##.", "##..#", "#...#", "#...#", "####."],
    "e": [".....", ".....", ".###.", "#...#", "#####", "#....", ".###."],
    "f": ["..##", ".#..", ".#..", "###.", ".#..", ".#..", ".#.."],
    "h": ["#....", "#....", "#.##.", "##..#", "#...#", "#...#", "#...#"],
    "i": ["#", ".", "#", "#", "#", "#", "#"],
    "l": ["##", ".#", ".#", ".#", ".#", ".#", ".#"],
    "n": [".....", ".....", "#.##.", "##..#", "#...#", "#...#", "#...#"],
    "o": [".....", ".....", ".###.", "#...#", "#...#", "#...#", ".###."],
    "r": ["....", "....", "#.##", "##..", "#...", "#...", "#..."],
    "s": [".....", ".....", ".####", "#....", ".###.", "....#", "####."],
    "t": [".#..", ".#..", "####", ".#..", ".#..", ".#..", "..##"],
    "v": [".....", ".....", "#...#", "#...#", "#...#", ".#.#.", "..#.."],
    "?": [".###.", "#...#", "....#", "...#.", "..#..", ".....", "..#.."],
    " ": ["..", "..", "..", "..", "..", "..", ".."],
}


def text_bitmap(text, gap=1):
    """The text as rows of 0/1, proportionally spaced, 7 rows high."""
    rows = [[] for _ in range(7)]
    for i, ch in enumerate(text):
        glyph = GLYPHS[ch]
        for y in range(7):
            rows[y] += [1 if c == "#" else 0 for c in glyph[y]]
            if i + 1 < len(text):
                rows[y] += [0] * gap
    return rows


def scaled_text(text, scale, gap):
    """Each glyph scaled (and smoothed) on its own, then set with `gap` pixels between."""
    rows = None
    for i, ch in enumerate(text):
        glyph = [[1 if c == "#" else 0 for c in line] for line in GLYPHS[ch]]
        big = scale(glyph)
        if rows is None:
            rows = [[] for _ in big]
        for y, line in enumerate(big):
            rows[y] += line + ([0] * gap if i + 1 < len(text) else [])
    return rows


def nearest(n):
    return lambda img: [[v for v in row for _ in range(n)] for row in img for _ in range(n)]


def scale3x(img):
    """Scale3x: triples the size and rounds off the staircase corners."""
    h, w = len(img), len(img[0])
    at = lambda x, y: img[y][x] if 0 <= x < w and 0 <= y < h else 0
    out = [[0] * (3 * w) for _ in range(3 * h)]
    for y in range(h):
        for x in range(w):
            a, b, c = at(x - 1, y - 1), at(x, y - 1), at(x + 1, y - 1)
            d, e, f = at(x - 1, y), at(x, y), at(x + 1, y)
            g, hh, i = at(x - 1, y + 1), at(x, y + 1), at(x + 1, y + 1)
            q = [e] * 9
            if b != hh and d != f:
                q = [d if d == b else e,
                     b if (d == b and e != c) or (b == f and e != a) else e,
                     f if b == f else e,
                     d if (d == b and e != g) or (d == hh and e != a) else e,
                     e,
                     f if (b == f and e != i) or (hh == f and e != c) else e,
                     d if d == hh else e,
                     hh if (d == hh and e != i) or (hh == f and e != g) else e,
                     f if hh == f else e]
            for k in range(9):
                out[3 * y + k // 3][3 * x + k % 3] = q[k]
    return out


def embolden(img):
    """Widens every stroke by one pixel to the right."""
    return [[v | (row[x - 1] if x else 0) for x, v in enumerate(row)] for row in img]


def grow(img):
    """Dilates by one pixel in all eight directions (an outline's area)."""
    h, w = len(img), len(img[0])
    out = [[0] * w for _ in range(h)]
    for y in range(h):
        for x in range(w):
            if img[y][x]:
                for dy in (-1, 0, 1):
                    for dx in (-1, 0, 1):
                        if 0 <= y + dy < h and 0 <= x + dx < w:
                            out[y + dy][x + dx] = 1
    return out


# ---------------------------------------------------------------- drawing helpers


class Canvas:
    """An indexed picture with a palette that grows as colours are used."""

    def __init__(self, width, height, background):
        self.w, self.h = width, height
        self.palette = [background]
        self.px = [[0] * width for _ in range(height)]

    def index(self, rgb):
        if rgb not in self.palette:
            self.palette.append(rgb)
        return self.palette.index(rgb)

    def put(self, x, y, rgb):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = self.index(rgb)

    def stamp(self, img, ox, oy, colour):
        """Paints the set pixels of a 0/1 image; colour may depend on (x, y)."""
        for y, row in enumerate(img):
            for x, v in enumerate(row):
                if v:
                    self.put(ox + x, oy + y, colour(ox + x, oy + y) if callable(colour) else colour)

    def painted(self):
        return [[1 if v else 0 for v in row] for row in self.px]


def near_segment(px, py, ax, ay, bx, by, r):
    """True when the pixel centre lies within r of the segment a-b."""
    px, py = px + 0.5, py + 0.5
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy)) <= r


def along(px, py, ax, ay, bx, by):
    """Signed distance of a pixel centre across the segment's direction (for shading)."""
    px, py = px + 0.5, py + 0.5
    dx, dy = bx - ax, by - ay
    n = math.hypot(dx, dy)
    return ((px - ax) * -dy + (py - ay) * dx) / n


def lerp(c0, c1, t):
    return tuple(round(a + (b - a) * t) for a, b in zip(c0, c1))


# ---------------------------------------------------------------- backdrop


def backdrop():
    """Light-grey stone: periodic value noise, so the 100x100 tile repeats without seams."""
    size = 100
    rnd = random.Random(130)
    field = [[0.0] * size for _ in range(size)]
    # (lattice cell, amplitude): every cell divides the tile so each octave wraps.
    for cell, amp in ((50, 3.0), (25, 4.0), (10, 5.0), (5, 5.0), (2, 4.0)):
        n = size // cell
        lattice = [[rnd.uniform(-1, 1) for _ in range(n)] for _ in range(n)]
        for y in range(size):
            gy, fy = divmod(y / cell, 1)
            sy = fy * fy * (3 - 2 * fy)
            y0, y1 = int(gy) % n, (int(gy) + 1) % n
            for x in range(size):
                gx, fx = divmod(x / cell, 1)
                sx = fx * fx * (3 - 2 * fx)
                x0, x1 = int(gx) % n, (int(gx) + 1) % n
                top = lattice[y0][x0] + (lattice[y0][x1] - lattice[y0][x0]) * sx
                bottom = lattice[y1][x0] + (lattice[y1][x1] - lattice[y1][x0]) * sx
                field[y][x] += amp * (top + (bottom - top) * sy)
    # Grain and a few small dark pits, like the pores of a sandstone.
    for y in range(size):
        for x in range(size):
            field[y][x] += rnd.gauss(0, 4.5)
    for _ in range(45):
        cx, cy, depth = rnd.randrange(size), rnd.randrange(size), rnd.uniform(6, 14)
        for dy in (-1, 0, 1):
            for dx in (-1, 0, 1):
                fall = depth if dx == dy == 0 else depth * 0.35 * rnd.random()
                field[(cy + dy) % size][(cx + dx) % size] -= fall
    mean = sum(map(sum, field)) / size ** 2
    rows = [[max(0, min(255, round(195 + v - mean))) for v in row] for row in field]
    write_bmp8("backdrop.bmp", rows, [(i, i, i) for i in range(256)])


# ---------------------------------------------------------------- title banner

GREY = (192, 192, 192)


def title_banner():
    w, h = 263, 50
    canvas = Canvas(w, h, GREY)
    letters = embolden(scaled_text("What bitrate?", scale3x, 5))
    # Slant the letters forward: a title, not a form label.
    th = len(letters)
    slant = [[0] * (len(letters[0]) + th // 4 + 1) for _ in range(th)]
    for y, row in enumerate(letters):
        shift = (th - 1 - y) // 4
        for x, v in enumerate(row):
            slant[y][x + shift] |= v
    tw = len(slant[0])
    ox, oy = (w - tw - 3) // 2, 8
    # An underline swash under the text, tapering at both ends.
    line_y = oy + th + 4
    under = [[0] * w for _ in range(h)]
    for x in range(ox - 2, ox + tw + 2):
        t = (x - (ox - 2)) / (tw + 3)
        thick = 1 + round(3 * math.sin(math.pi * t) ** 0.5)
        for y in range(line_y, line_y + thick):
            under[y][x] = 1
    shape = [[0] * w for _ in range(h)]
    for y in range(th):
        for x in range(tw):
            shape[oy + y][ox + x] |= slant[y][x]
    for y in range(h):
        for x in range(w):
            shape[y][x] |= under[y][x]
    outline = grow(shape)

    shadow, dark = (72, 56, 24), (110, 70, 0)
    canvas.stamp(outline, 3, 3, shadow)
    canvas.stamp(outline, 0, 0, dark)
    top, bottom = oy, line_y + 4

    def gold(x, y):
        return lerp((255, 250, 150), (240, 176, 0), (y - top) / (bottom - top))

    canvas.stamp(shape, 0, 0, gold)
    write_bmp8("title_banner.bmp", canvas.px, canvas.palette)
    write_mask("title_banner_mask.bmp", canvas.painted())


# ---------------------------------------------------------------- maker's logo


def maker_logo():
    w, h = 150, 46
    canvas = Canvas(w, h, GREY)
    band_top, band_bottom = 9, 37  # exclusive bottom
    # The screwdriver stands behind the band: the handle's end above, the blade below.
    handle_left, handle_right, blade_x = 12, 25, 18  # handle columns (inclusive), blade's left column
    for y in range(band_top):
        inset = (2, 1)[y] if y < 2 else 0  # rounded top
        left, right = handle_left + inset, handle_right - inset
        for x in range(left, right + 1):
            if y == 0 or x in (left, right):
                colour = (70, 8, 8)
            elif x in (left + 4, right - 4):
                colour = (150, 20, 16)  # grip grooves
            elif x <= left + 2:
                colour = (255, 128, 108)
            elif x >= right - 2:
                colour = (168, 28, 22)
            else:
                colour = (222, 42, 34)
            canvas.put(x, y, colour)
    for y in range(band_bottom, h):
        flat = y >= h - 4  # the flattened tip
        left, right = (blade_x - 1, blade_x + 3) if flat else (blade_x, blade_x + 2)
        for x in range(left - 1, right + 2):
            inside = left <= x <= right and y < h - 1
            if not inside:
                colour = (40, 40, 48)
            else:
                colour = (244, 244, 248) if x == left else (120, 120, 132) if x == right else (196, 196, 206)
            canvas.put(x, y, colour)

    # The band: golden yellow, rounded ends, a dark rim and a lighter top edge.
    rim, light, face, low = (96, 60, 0), (255, 236, 120), (244, 196, 24), (214, 150, 0)
    radius = 5
    for y in range(band_top, band_bottom):
        for x in range(w):
            cx = min(max(x, radius), w - 1 - radius)
            cy = min(max(y, band_top + radius), band_bottom - 1 - radius)
            d = math.hypot(x - cx, y - cy)
            if d > radius + 0.5:
                continue
            edge = d > radius - 0.5 or y in (band_top, band_bottom - 1)
            if edge:
                colour = rim
            elif y == band_top + 1:
                colour = light
            elif y >= band_bottom - 3:
                colour = low
            else:
                colour = face
            canvas.put(x, y, colour)

    name = embolden(scaled_text("Dravlin", nearest(2), 2))
    slogan = text_bitmap("tools that fit")
    left = 40
    nx = left + (w - 4 - left - len(name[0])) // 2
    sx = left + (w - 4 - left - len(slogan[0])) // 2
    canvas.stamp(name, nx + 1, band_top + 4, (214, 150, 0))  # engraved edge
    canvas.stamp(name, nx, band_top + 3, (40, 24, 0))
    canvas.stamp(slogan, sx, band_top + 20, (112, 64, 0))
    write_bmp8("maker_logo.bmp", canvas.px, canvas.palette)
    write_mask("maker_logo_mask.bmp", canvas.painted())


# ---------------------------------------------------------------- icon

VGA16 = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
         (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255),
         (255, 0, 255), (0, 255, 255), (255, 255, 255)]
BLACK, MAROON, SILVER, DGREY, RED, YELLOW, WHITE = 0, 1, 7, 8, 9, 11, 15


def icon(size):
    """A screwdriver, handle at the bottom left, on a white square with a yellow border."""
    s = size / 32
    border = max(1, round(2 * s))
    rows = [[YELLOW if min(x, y, size - 1 - x, size - 1 - y) < border else WHITE for x in range(size)]
            for y in range(size)]
    # Blade from the tip (top right) to the ferrule, then the handle down to the bottom left.
    tip, ferrule, butt = (26.0 * s, 5.0 * s), (15.0 * s, 16.0 * s), (6.5 * s, 24.5 * s)
    big = size >= 32
    handle_r, blade_r = 3.4 * s, (2.0 if big else 0.8)
    for y in range(border, size - border):
        for x in range(border, size - border):
            if near_segment(x, y, *ferrule, *butt, handle_r):
                side = along(x, y, *ferrule, *butt)
                if big and not near_segment(x, y, *ferrule, *butt, handle_r - 1):
                    rows[y][x] = BLACK
                else:
                    rows[y][x] = MAROON if side > (1.2 if big else 0.6) else RED
            elif near_segment(x, y, *tip, *ferrule, blade_r):
                if big and not near_segment(x, y, *tip, *ferrule, blade_r - 1):
                    rows[y][x] = DGREY
                else:
                    rows[y][x] = SILVER if big else DGREY
    return size, rows


def main():
    backdrop()
    title_banner()
    maker_logo()
    save("quorvane.ico", ico_file([icon(32), icon(16)]))


if __name__ == "__main__":
    main()

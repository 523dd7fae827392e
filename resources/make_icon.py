#!/usr/bin/env python3
# SPDX-License-Identifier: MIT

"""Draws the Quorvane program icon: a 32 x 32 picture in the 16 standard colours of the
VGA palette, written as an indexed PNG with a transparent mask (icon.png) and as a Windows icon (icon.ico),
and for the desktop's icon theme (hicolor/) as PNGs of 16 to 256 pixels and as an SVG of
the same pixels.

The picture: a boot log sheet with its lines of text, one line marked red as a failure,
and a stopwatch over its lower right corner for the durations.
"""
import struct
import zlib
from pathlib import Path

PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
BLACK, MAROON, GREEN, OLIVE, NAVY, PURPLE, TEAL, SILVER = range(8)
GRAY, RED, LIME, YELLOW, BLUE, FUCHSIA, AQUA, WHITE = range(8, 16)
CLEAR = None  # transparent

SIZE = 32
pixels = [[CLEAR] * SIZE for _ in range(SIZE)]


def put(x, y, colour):
    if 0 <= x < SIZE and 0 <= y < SIZE:
        pixels[y][x] = colour


def rect(x0, y0, x1, y1, colour):
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            put(x, y, colour)


# The sheet with a folded corner, and its shadow.
rect(5, 2, 24, 29, WHITE)
rect(25, 4, 25, 30, GRAY)
rect(6, 30, 25, 30, GRAY)
for x in range(4, 25):
    put(x, 1, BLACK)
    put(x, 29, BLACK)
for y in range(1, 30):
    put(4, y, BLACK)
    put(24, y, BLACK)
for i in range(5):  # the folded corner
    for j in range(i + 1):
        put(20 + i, 1 + j, SILVER if j < i else BLACK)
    put(19 + i + 1, 1 + i, BLACK)

# Lines of the log: a tick stamp in teal, the text in navy, one failure in red.
for n, y in enumerate(range(5, 27, 3)):
    rect(7, y, 9, y, TEAL)
    length = (9, 12, 7, 11, 8, 12, 10, 6)[n]
    rect(11, y, 11 + length, y, RED if n == 3 else NAVY)

# The stopwatch: a yellow face with a black rim, a crown and two hands.
cx, cy, r = 23, 23, 7
for y in range(cy - r - 1, cy + r + 2):
    for x in range(cx - r - 1, cx + r + 2):
        d2 = (x - cx) ** 2 + (y - cy) ** 2
        if d2 <= (r - 1) ** 2 + 1:
            put(x, y, YELLOW)
        elif d2 <= r ** 2 + r:
            put(x, y, BLACK)
rect(cx - 1, cy - r - 3, cx + 1, cy - r - 2, BLACK)
put(cx, cy - r - 1, BLACK)
for k in range(1, 5):
    put(cx, cy - k, BLACK)
for k in range(1, 4):
    put(cx + k, cy + k // 2, MAROON)
put(cx, cy, MAROON)
for x, y in ((cx, cy - r + 1), (cx + r - 1, cy), (cx, cy + r - 1), (cx - r + 1, cy)):
    put(x, y, GRAY)


def png_chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def write_png(path):
    # Indexed colour: the 16 colours, then one fully transparent entry for the pixels
    # outside the picture (the icon's mask), marked in the tRNS chunk.
    raw = bytearray()
    for row in pixels:
        raw.append(0)  # no filter
        raw += bytes(16 if c is None else c for c in row)
    png = b"\x89PNG\r\n\x1a\n"
    png += png_chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 3, 0, 0, 0))
    png += png_chunk(b"PLTE", bytes(c for rgb in PALETTE + [(192, 192, 192)] for c in rgb))
    png += png_chunk(b"tRNS", bytes([255] * 16 + [0]))
    png += png_chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    png += png_chunk(b"IEND", b"")
    path.write_bytes(png)


def write_ico(path):
    # A 4-bit bitmap with its AND mask for the transparent pixels, rows bottom up.
    xor = bytearray()
    mask = bytearray()
    for row in reversed(pixels):
        for x in range(0, SIZE, 2):
            a = row[x] if row[x] is not None else 0
            b = row[x + 1] if row[x + 1] is not None else 0
            xor.append((a << 4) | b)
        bits = 0
        for x in range(SIZE):
            bits = (bits << 1) | (1 if row[x] is None else 0)
        mask += bits.to_bytes(4, "big")
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 4, 0, len(xor) + len(mask),
                         0, 0, 16, 0)
    colours = bytes(v for (r, g, b) in PALETTE for v in (b, g, r, 0))
    image = header + colours + bytes(xor) + bytes(mask)
    directory = struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", SIZE, SIZE, 16, 0, 1, 4,
                                                           len(image), 22)
    path.write_bytes(directory + image)


def scaled(size):
    """The picture at size x size pixels as RGBA rows. Each new pixel takes the colours of
    the picture's pixels it covers, weighted by the area covered, so whole multiples of
    32 keep the pixels sharp and other sizes blend them."""
    step = SIZE / size
    rows = []
    for oy in range(size):
        row = []
        for ox in range(size):
            totals = [0.0, 0.0, 0.0, 0.0]  # premultiplied red, green, blue, and alpha
            y0, y1 = oy * step, (oy + 1) * step
            x0, x1 = ox * step, (ox + 1) * step
            for y in range(int(y0), min(SIZE, int(-(-y1 // 1)))):
                h = min(y1, y + 1) - max(y0, y)
                for x in range(int(x0), min(SIZE, int(-(-x1 // 1)))):
                    w = min(x1, x + 1) - max(x0, x)
                    colour = pixels[y][x]
                    if colour is None or w <= 0 or h <= 0:
                        continue
                    weight = w * h / (step * step)
                    for i, v in enumerate(PALETTE[colour]):
                        totals[i] += v * weight
                    totals[3] += weight
            alpha = totals[3]
            if alpha <= 0:
                row.append((0, 0, 0, 0))
            else:
                row.append(tuple(round(v / alpha) for v in totals[:3]) + (round(alpha * 255),))
        rows.append(row)
    return rows


def write_rgba_png(path, rows):
    size = len(rows)
    raw = bytearray()
    for row in rows:
        raw.append(0)  # no filter
        for pixel in row:
            raw += bytes(pixel)
    png = b"\x89PNG\r\n\x1a\n"
    png += png_chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
    png += png_chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    png += png_chunk(b"IEND", b"")
    path.write_bytes(png)


def write_svg(path):
    # One square per pixel, neighbouring pixels of a colour in a row joined into one
    # rectangle; crisp edges keep the pixels' look at every size.
    rects = []
    for y, row in enumerate(pixels):
        x = 0
        while x < SIZE:
            colour = row[x]
            end = x + 1
            while end < SIZE and row[end] == colour:
                end += 1
            if colour is not None:
                rgb = "#%02x%02x%02x" % PALETTE[colour]
                rects.append(f'  <rect x="{x}" y="{y}" width="{end - x}" height="1" fill="{rgb}"/>')
            x = end
    path.write_text('<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" '
                    'viewBox="0 0 32 32" shape-rendering="crispEdges">\n' +
                    "\n".join(rects) + "\n</svg>\n")


here = Path(__file__).resolve().parent
write_png(here / "icon.png")
write_ico(here / "icon.ico")

ICON_NAME = "example.quorvane.Quorvane"
for size in (16, 32, 48, 64, 128, 256):
    folder = here / "hicolor" / f"{size}x{size}" / "apps"
    folder.mkdir(parents=True, exist_ok=True)
    write_rgba_png(folder / f"{ICON_NAME}.png", scaled(size))
scalable = here / "hicolor" / "scalable" / "apps"
scalable.mkdir(parents=True, exist_ok=True)
write_svg(scalable / f"{ICON_NAME}.svg")

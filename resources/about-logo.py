#!/usr/bin/env python3
# SPDX-License-Identifier: MIT

"""Draws the About window's logo (101 x 127 pixels) and writes it as a GIF.

Only the standard library is used: the picture is drawn into an RGB array with
supersampled shapes, reduced to a palette of at most 256 colours and written with
a small LZW encoder. Run it from this folder: python3 about-logo.py
"""

import math
import struct

WIDTH, HEIGHT = 101, 127
# The art fills the upper rows; the rows below are transparent, so the picture stays
# 101 x 127 and yet leaves the edges of a slightly shorter picture frame visible.
ART_HEIGHT = 119
SAMPLES = 4  # supersampling per axis, for smooth edges
TRANSPARENT = None


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def background(x, y):
    # A night-blue sky brightening towards the bottom, like a screen starting up.
    top, bottom = (8, 16, 72), (24, 112, 152)
    return mix(top, bottom, y / ART_HEIGHT)


def in_ring(x, y):
    # The letter Q: a thick ring with a slanted tail at its lower right.
    cx, cy, outer, inner = 50.5, 44.0, 33.0, 21.0
    d = math.hypot(x - cx, y - cy)
    if inner <= d <= outer:
        return True
    # Tail: a slanted bar from inside the ring to outside it.
    ux, uy = math.cos(math.radians(45)), math.sin(math.radians(45))
    px, py = x - cx, y - cy
    along = px * ux + py * uy
    across = -px * uy + py * ux
    return 14.0 <= along <= 46.0 and abs(across) <= 5.5


def in_bar(x, y):
    # Three log lines under the letter: a time stamp block and a duration bar each.
    rows = [(84, 30, 62), (95, 30, 44), (106, 30, 60)]
    for top, start, length in rows:
        if top <= y < top + 6:
            if 12 <= x < 24:
                return "stamp"
            if start <= x < start + length:
                return "bar"
    return None


def pixel(x, y):
    colour = background(x, y)
    return colour


def render():
    rows = []
    for py in range(HEIGHT):
        row = []
        for px in range(WIDTH):
            acc = [0.0, 0.0, 0.0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = px + (sx + 0.5) / SAMPLES
                    y = py + (sy + 0.5) / SAMPLES
                    c = background(x, y)
                    if in_ring(x, y):
                        c = mix((255, 214, 64), (255, 255, 224), 1 - y / 80)
                    else:
                        kind = in_bar(x, y)
                        if kind == "stamp":
                            c = (200, 220, 240)
                        elif kind == "bar":
                            c = (255, 160, 48) if y > 104 else (120, 230, 140)
                    for i in range(3):
                        acc[i] += c[i]
            n = SAMPLES * SAMPLES
            row.append(tuple(int(round(v / n)) for v in acc))
        rows.append(row)
    # A one-pixel light border, so the picture sits cleanly in its frame.
    for px in range(WIDTH):
        rows[0][px] = rows[ART_HEIGHT - 1][px] = (160, 176, 208)
    for py in range(ART_HEIGHT):
        rows[py][0] = rows[py][WIDTH - 1] = (160, 176, 208)
    for py in range(ART_HEIGHT, HEIGHT):
        rows[py] = [TRANSPARENT] * WIDTH
    return rows


def quantise(rows):
    # Reduce each channel until the picture has at most 256 colours.
    for step in (1, 2, 4, 8, 12, 16, 24, 32):
        def q(c):
            if c is TRANSPARENT:
                return TRANSPARENT
            return tuple(min(255, (v // step) * step + step // 2) if step > 1 else v for v in c)
        colours = {}
        indexed = []
        for row in rows:
            line = []
            for c in row:
                qc = q(c)
                if qc not in colours:
                    colours[qc] = len(colours)
                line.append(colours[qc])
            indexed.append(line)
        if len(colours) <= 256:
            palette = [None] * len(colours)
            for c, i in colours.items():
                palette[i] = c
            transparent = colours.get(TRANSPARENT)
            if transparent is not None:
                palette[transparent] = (255, 255, 255)
            return palette, indexed, transparent
    raise SystemExit("too many colours")


def lzw(indices, min_code_size):
    clear = 1 << min_code_size
    end = clear + 1
    out = bytearray()
    bit_buffer = 0
    bit_count = 0

    def emit(code, size):
        nonlocal bit_buffer, bit_count
        bit_buffer |= code << bit_count
        bit_count += size
        while bit_count >= 8:
            out.append(bit_buffer & 0xFF)
            bit_buffer >>= 8
            bit_count -= 8

    def reset():
        return {(-1, i): i for i in range(clear)}, end + 1, min_code_size + 1

    table, next_code, size = reset()
    emit(clear, size)
    prefix = -1
    for value in indices:
        key = (prefix, value)
        if key in table:
            prefix = table[key]
            continue
        emit(prefix, size)
        if next_code < 4096:
            table[key] = next_code
            if next_code == (1 << size) and size < 12:
                size += 1
            next_code += 1
        else:
            emit(clear, size)
            table, next_code, size = reset()
        prefix = table[(-1, value)]
    emit(prefix, size)
    emit(end, size)
    if bit_count:
        out.append(bit_buffer & 0xFF)
    return bytes(out)


def write_gif(path, palette, indexed, transparent):
    bits = max(1, (len(palette) - 1).bit_length())
    table_size = 1 << bits
    colours = palette + [(0, 0, 0)] * (table_size - len(palette))
    data = bytearray(b"GIF89a")
    data += struct.pack("<HHBBB", WIDTH, HEIGHT, 0x80 | ((bits - 1) << 4) | (bits - 1), 0, 0)
    for c in colours:
        data += bytes(c)
    if transparent is not None:
        # Graphic control extension: no disposal, transparent colour `transparent`.
        data += b"\x21\xf9\x04\x01\x00\x00" + bytes([transparent]) + b"\x00"
    data += b"\x2c" + struct.pack("<HHHHB", 0, 0, WIDTH, HEIGHT, 0)
    min_code_size = max(2, bits)
    data.append(min_code_size)
    stream = lzw([i for row in indexed for i in row], min_code_size)
    for start in range(0, len(stream), 255):
        chunk = stream[start:start + 255]
        data.append(len(chunk))
        data += chunk
    data += b"\x00\x3b"
    with open(path, "wb") as f:
        f.write(data)


if __name__ == "__main__":
    palette, indexed, transparent = quantise(render())
    write_gif("about-logo.gif", palette, indexed, transparent)

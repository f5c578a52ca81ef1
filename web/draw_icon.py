#!/usr/bin/env python3
"""Draws the site's icon, icon.png beside this script: a console's prompt,
">_" in light grey on a black rounded square, 192 pixels a side, as a
home screen asks of a web app. The icon is a PNG, not an SVG, because a
browser draws an SVG icon in a document of its own on the page's thread,
which a slow phone feels as the page starts; a PNG is only decoded.

Run it again after changing the drawing; the file it writes is committed."""
import os
import struct
import zlib

SIZE = 192
UNITS = 64.0                 # the drawing's own square, scaled to SIZE
CORNER = 8                   # the radius of the square's corners
STROKE = 2.5                 # half the width of the prompt's lines
PROMPT = [((11, 21), (24, 32)), ((24, 32), (11, 43)), ((29, 44), (51, 44))]
GREY = 0xCC


def in_square(x, y):
    nearest_x = min(max(x, CORNER), UNITS - CORNER)
    nearest_y = min(max(y, CORNER), UNITS - CORNER)
    return (x - nearest_x) ** 2 + (y - nearest_y) ** 2 <= CORNER * CORNER


def distance_to_segment(x, y, segment):
    (ax, ay), (bx, by) = segment
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
    return ((x - ax - t * dx) ** 2 + (y - ay - t * dy) ** 2) ** 0.5


def pixels():
    """The image's rows of RGBA bytes, each after PNG's filter byte (none)."""
    scale = SIZE / UNITS
    rows = bytearray()
    for row in range(SIZE):
        rows.append(0)
        for column in range(SIZE):
            x, y = (column + 0.5) / scale, (row + 0.5) / scale
            if not in_square(x, y):
                rows += b"\0\0\0\0"
            elif min(distance_to_segment(x, y, s) for s in PROMPT) <= STROKE:
                rows += bytes([GREY, GREY, GREY, 0xFF])
            else:
                rows += b"\0\0\0\xff"
    return bytes(rows)


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def main():
    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)  # 8-bit RGBA, not interlaced
    png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(pixels(), 9))
           + chunk(b"IEND", b""))
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "icon.png"), "wb") as f:
        f.write(png)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Writes the sample medium's background picture, SFONDO.BMP.

    make_background.py OUTPUT

A 64 by 64 tile, 24 bits per pixel, uncompressed and bottom-up: soft blue
squares, raised and sunken in turn, each framed by a lighter seam; periodic in both directions so that tiles
meet without a visible edge. Integer arithmetic only, so the bytes are the
same on every machine.
"""
import struct
import sys

SIZE = 64


def triangle(t):
    """0 at multiples of SIZE, rising to SIZE / 2 half-way: periodic."""
    t %= SIZE
    return t if t <= SIZE // 2 else SIZE - t


def pixel(x, y):
    # The two diagonal waves add up to a lattice of squares that repeats
    # every SIZE pixels along both axes.
    depth = triangle(x + y) + triangle(x - y)          # 0 .. 64
    red = 24 + depth // 2
    green = 70 + depth
    blue = 130 + depth + depth // 2
    if depth in (30, 31):                               # the light seam between squares
        red, green, blue = red + 60, green + 50, blue + 30
    return tuple(min(255, c) for c in (blue, green, red))


def bitmap():
    stride = (SIZE * 3 + 3) & ~3
    rows = []
    for y in range(SIZE - 1, -1, -1):                   # bottom-up
        row = bytearray()
        for x in range(SIZE):
            row.extend(pixel(x, y))
        row.extend(b"\0" * (stride - len(row)))
        rows.append(bytes(row))
    pixels = b"".join(rows)
    info = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    header = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(pixels), 0, 0, 14 + len(info))
    return header + info + pixels


def main():
    if len(sys.argv) != 2:
        sys.stderr.write("usage: make_background.py OUTPUT\n")
        return 2
    with open(sys.argv[1], "wb") as out:
        out.write(bitmap())
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Writes the sample medium's background picture, SFONDO.BMP.

    python3 -m harness.background [--FORM] OUTPUT      (tools/ on the path)

A 64 by 64 tile, 24 bits per pixel, uncompressed and bottom-up: soft blue
squares, raised and sunken in turn, each framed by a lighter seam; periodic in both directions so that tiles
meet without a visible edge. Integer arithmetic only, so the bytes are the
same on every machine.

The tests also use the picture in other forms (FORM): rle8, the same
picture with a colour table of its own colours and run-length encoded
pixels (runs, absolute runs, ends of line), as paint programs save 8-bit
pictures; no-width and negative-width, the plain picture with a width of 0
or -64 in its header.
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


def rle8_bitmap():
    colours = sorted({pixel(x, y) for y in range(SIZE) for x in range(SIZE)})
    index = {c: i for i, c in enumerate(colours)}
    data = bytearray()
    for y in range(SIZE - 1, -1, -1):                   # bottom-up
        row = [index[pixel(x, y)] for x in range(SIZE)]
        x = 0
        while x < SIZE:
            run = 1
            while x + run < SIZE and run < 255 and row[x + run] == row[x]:
                run += 1
            if run >= 2:
                data.extend((run, row[x]))
                x += run
                continue
            # Up to the next pair of equal pixels, as one absolute run.
            end = x + 1
            while end < SIZE and end - x < 255 and not (end + 1 < SIZE and row[end] == row[end + 1]):
                end += 1
            if end - x >= 3:
                data.extend((0, end - x))
                data.extend(row[x:end])
                if (end - x) % 2:
                    data.append(0)
            else:
                for i in range(x, end):
                    data.extend((1, row[i]))
            x = end
        data.extend((0, 0))
    data[-1] = 1                                       # the last end of line ends the picture
    table = b"".join(bytes((b, g, r, 0)) for (b, g, r) in colours)
    info = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE, 1, 8, 1, len(data), 2835, 2835, len(colours), 0)
    offset = 14 + len(info) + len(table)
    header = struct.pack("<2sIHHI", b"BM", offset + len(data), 0, 0, offset)
    return header + info + table + bytes(data)


FORMS = ("plain", "rle8", "no-width", "negative-width")


def picture(form):
    """The file's bytes in one of FORMS."""
    if form == "rle8":
        return rle8_bitmap()
    data = bytearray(bitmap())
    if form in ("no-width", "negative-width"):
        data[18:22] = struct.pack("<i", 0 if form == "no-width" else -SIZE)
    elif form != "plain":
        raise ValueError("no picture form " + form)
    return bytes(data)


def main():
    args = sys.argv[1:]
    form = "plain"
    if args and args[0].startswith("--"):
        form = args.pop(0)[2:]
    if len(args) != 1 or form not in FORMS:
        sys.stderr.write("usage: python3 -m harness.background [--%s] OUTPUT\n" % "|--".join(FORMS[1:]))
        return 2
    with open(args[0], "wb") as out:
        out.write(picture(form))
    return 0


if __name__ == "__main__":
    sys.exit(main())

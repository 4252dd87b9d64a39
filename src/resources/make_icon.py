#!/usr/bin/env python3
"""Draws a 16-colour .ico holding a 32x32 and a 16x16 image: the installer's
icon (a box with a down arrow), or the editor's (a page with a pencil) and
its notes icon (a page with lines) for the sample medium.

usage: make_icon.py OUT.ico [install|editor|notes]"""
import struct
import sys

# Standard 16-colour palette (B, G, R, 0).
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
    (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255),
    (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
BLACK, DARK_BLUE, GREY, YELLOW, BLUE, WHITE, TRANSPARENT = 0, 4, 8, 11, 12, 15, -1


def install_pixel(X, Y):
    """A yellow box with a blue arrow pointing into it."""
    c = TRANSPARENT
    if 4 <= X < 28 and 16 <= Y < 30:
        c = BLACK if (X < 5 or X >= 27 or Y < 17 or Y >= 29) else YELLOW
    if 13 <= X < 19 and 2 <= Y < 14:
        c = BLUE
    if 13 <= Y < 20 and abs(X - 16) < (20 - Y) * 0.9:
        c = BLUE
    return c


def page_pixel(X, Y):
    """A white page with a black outline and a folded corner."""
    if 6 <= X < 26 and 2 <= Y < 30 and not (X - 6 + 30 - Y < 0):
        if X >= 20 and Y < 8 and (X - 20) > (Y - 2):
            return TRANSPARENT if (X - 20) > (Y - 2) + 1 else BLACK
        edge = X < 7 or X >= 25 or Y < 3 or Y >= 29
        return BLACK if edge else WHITE
    return TRANSPARENT


def editor_pixel(X, Y):
    c = page_pixel(X, Y)
    if c == WHITE and 9 <= X < 20 and Y in (8, 12, 16, 20):
        c = GREY
    if abs((X - 12) - (30 - Y) * 0.6) < 1.6 and 14 <= Y < 30 and X >= 12:   # a pencil across the page
        c = YELLOW if Y > 17 else BLUE
    return c


def notes_pixel(X, Y):
    c = page_pixel(X, Y)
    if c == WHITE and 9 <= X < 23 and Y % 4 == 0 and 8 <= Y < 27:
        c = DARK_BLUE
    return c


PICTURES = {'install': install_pixel, 'editor': editor_pixel, 'notes': notes_pixel}


def picture(size, kind='install'):
    """Pixel rows, top first."""
    pixel = PICTURES[kind]
    s = size / 32.0
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            row.append(pixel(x / s, y / s))
        rows.append(row)
    return rows


def image(size, kind):
    rows = picture(size, kind)
    xor = bytearray()
    for row in reversed(rows):                        # bottom-up
        line = bytearray()
        for x in range(0, size, 2):
            a = row[x] if row[x] >= 0 else 0
            b = row[x + 1] if row[x + 1] >= 0 else 0
            line.append((a << 4) | b)
        while len(line) % 4:
            line.append(0)
        xor += line
    mask = bytearray()
    for row in reversed(rows):
        line = bytearray()
        for x in range(0, size, 8):
            bits = 0
            for k in range(8):
                if row[x + k] < 0:
                    bits |= 0x80 >> k
            line.append(bits)
        while len(line) % 4:
            line.append(0)
        mask += line
    header = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, 4, 0, len(xor) + len(mask), 0, 0, 16, 0)
    pal = b''.join(struct.pack('<BBBB', b, g, r, 0) for (r, g, b) in PALETTE)
    return header + pal + bytes(xor) + bytes(mask)


def main(path, kind):
    images = [image(32, kind), image(16, kind)]
    out = struct.pack('<HHH', 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, data in zip((32, 16), images):
        out += struct.pack('<BBBBHHII', size, size, 16, 0, 1, 4, len(data), offset)
        offset += len(data)
    out += b''.join(images)
    with open(path, 'wb') as f:
        f.write(out)


if __name__ == '__main__':
    main(sys.argv[1] if len(sys.argv) > 1 else 'install.ico', sys.argv[2] if len(sys.argv) > 2 else 'install')

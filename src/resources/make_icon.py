#!/usr/bin/env python3
"""Draws the installer's icon (a box with a down arrow) as a 16-colour .ico
holding a 32x32 and a 16x16 image."""
import struct
import sys

# Standard 16-colour palette (B, G, R, 0).
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
    (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255),
    (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
BLACK, DARK_BLUE, GREY, YELLOW, BLUE, WHITE, TRANSPARENT = 0, 4, 8, 11, 12, 15, -1


def picture(size):
    """Pixel rows, top first: a yellow box with a blue arrow pointing into it."""
    s = size / 32.0
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            X, Y = x / s, y / s
            c = TRANSPARENT
            if 4 <= X < 28 and 16 <= Y < 30:          # the box
                c = YELLOW
                if X < 5 or X >= 27 or Y < 17 or Y >= 29:
                    c = BLACK
            if 13 <= X < 19 and 2 <= Y < 14:          # arrow shaft
                c = BLUE
            if 8 <= Y < 20 and abs(X - 16) < (20 - Y) * 0.9 and Y >= 13:   # arrow head
                c = BLUE
            row.append(c)
        rows.append(row)
    return rows


def image(size):
    rows = picture(size)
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


def main(path):
    images = [image(32), image(16)]
    out = struct.pack('<HHH', 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, data in zip((32, 16), images):
        out += struct.pack('<BBBBHHII', size, size, 16, 0, 1, 4, len(data), offset)
        offset += len(data)
    out += b''.join(images)
    with open(path, 'wb') as f:
        f.write(out)


if __name__ == '__main__':
    main(sys.argv[1] if len(sys.argv) > 1 else 'install.ico')

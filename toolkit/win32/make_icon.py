#!/usr/bin/env python3
"""Writes mulsheet.ico: a sheet of paper with a folded corner, lines of text
and a red print-origin mark, at 32x32 and 16x16 (32-bit colour with alpha).

    python3 toolkit/win32/make_icon.py toolkit/win32/mulsheet.ico
"""
import struct
import sys

OUTLINE = (64, 64, 72, 255)
PAPER = (255, 255, 255, 255)
FOLD = (200, 205, 215, 255)
TEXT = (90, 110, 160, 255)
MARK = (220, 40, 40, 255)
CLEAR = (0, 0, 0, 0)


def draw(size):
    """Pixels (RGBA) of the picture, top row first."""
    s = size / 32.0
    px = [[CLEAR] * size for _ in range(size)]

    def at(v):
        return int(v * s + 0.5)

    def fill(x0, y0, x1, y1, colour):
        """Fills the pixels x0..x1, y0..y1 (inclusive, in pixels)."""
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                px[y][x] = colour

    # The sheet with a one-pixel outline; the top right corner folded over.
    left, top, right, bottom, fold = at(5), at(2), at(27) - 1, at(30) - 1, at(8)
    fill(left, top, right, bottom, OUTLINE)
    fill(left + 1, top + 1, right - 1, bottom - 1, PAPER)
    corner = right - fold
    for y in range(top, top + fold + 1):
        for x in range(corner, right + 1):
            dx, dy = x - corner, y - top
            if dx > dy:
                px[y][x] = CLEAR
            elif dx == dy or x == corner or y == top + fold:
                px[y][x] = OUTLINE
            else:
                px[y][x] = FOLD
    # Lines of text.
    for y in (12, 16, 20):
        fill(at(9), at(y), at(23) - 1, at(y + 2) - 1, TEXT)
    # The print-origin mark at the lower left.
    fill(at(8), at(24), at(14) - 1, at(26) - 1, MARK)
    fill(at(10), at(22), at(12) - 1, at(28) - 1, MARK)
    return px


def image(size):
    px = draw(size)
    header = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    colour = b''.join(bytes((b, g, r, a)) for row in reversed(px) for (r, g, b, a) in row)
    stride = ((size + 31) // 32) * 4
    mask = b''
    for row in reversed(px):
        bits = bytearray(stride)
        for x, (_, _, _, a) in enumerate(row):
            if a == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bytes(bits)
    return header + colour + mask


def main():
    sizes = (32, 16)
    images = [image(n) for n in sizes]
    out = struct.pack('<HHH', 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for n, data in zip(sizes, images):
        out += struct.pack('<BBBBHHII', n, n, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    out += b''.join(images)
    with open(sys.argv[1] if len(sys.argv) > 1 else 'mulsheet.ico', 'wb') as f:
        f.write(out)


if __name__ == '__main__':
    main()

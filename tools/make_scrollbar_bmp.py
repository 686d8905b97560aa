#!/usr/bin/env python3
"""Draws skin/scrollbar.bmp: the scroll bar parts in 16x16 cells, side by side, on magenta
(#FF00FF), which scrollbar.xml masks out.

    python3 tools/make_scrollbar_bmp.py skin/scrollbar.bmp

Cells (x = 16 * index): 0 up, 1 up hot, 2 down, 3 down hot, 4 thumb, 5 thumb hot, 6 rail,
7 left, 8 left hot, 9 right, 10 right hot. The output is committed.
"""
import struct
import sys

CELL = 16
CELLS = 11
MAGENTA = (0xFF, 0x00, 0xFF)
RAIL = (0xF4, 0xF3, 0xF9)
THUMB = (0xC9, 0xC3, 0xF2)
THUMB_HOT = (0x83, 0x72, 0xFF)
ARROW = (0x99, 0x99, 0xA6)
ARROW_HOT = (0x83, 0x72, 0xFF)


def arrow(direction, ink):
    """A small filled triangle pointing in `direction` inside one cell."""
    cell = [[MAGENTA] * CELL for _ in range(CELL)]
    for i in range(4):
        for j in range(-i, i + 1):
            a, b = 6 + i, 8 + j
            if direction == "up":
                cell[a][b] = ink
            elif direction == "down":
                cell[15 - a][b] = ink
            elif direction == "left":
                cell[b][a] = ink
            else:
                cell[b][15 - a] = ink
    return cell


def thumb(ink):
    cell = [[MAGENTA] * CELL for _ in range(CELL)]
    for y in range(CELL):
        for x in range(4, 12):
            # Rounded ends: the corner pixels of the first and last rows stay transparent.
            if y in (0, 15) and x in (4, 11):
                continue
            cell[y][x] = ink
    return cell


def rail():
    return [[MAGENTA] * 4 + [RAIL] * 8 + [MAGENTA] * 4 for _ in range(CELL)]


def main(target):
    cells = [arrow("up", ARROW), arrow("up", ARROW_HOT), arrow("down", ARROW),
             arrow("down", ARROW_HOT), thumb(THUMB), thumb(THUMB_HOT), rail(),
             arrow("left", ARROW), arrow("left", ARROW_HOT), arrow("right", ARROW),
             arrow("right", ARROW_HOT)]
    width, height = CELL * CELLS, CELL
    row_bytes = width * 3
    pad = (4 - row_bytes % 4) % 4
    pixels = bytearray()
    for y in reversed(range(height)):  # bottom-up rows
        for c in cells:
            for r, g, b in c[y]:
                pixels += bytes((b, g, r))
        pixels += b"\0" * pad
    header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    with open(target, "wb") as f:
        f.write(header + info + pixels)


if __name__ == "__main__":
    main(sys.argv[1])

#!/usr/bin/env python3
"""Draws the installer's icon (a rounded square in the theme colour with a white download
arrow) at 16, 32 and 48 pixels and writes it as a .ico of 32-bit BMP images."""
import struct
import sys

THEME = (0x83, 0x72, 0xFF)


def pixel(x, y, n):
    """RGBA of pixel (x, y), y counted from the top, on an n by n canvas."""
    u, v = (x + 0.5) / n, (y + 0.5) / n
    r = 0.2  # corner radius, as a share of the side
    cx = min(max(u, r), 1 - r)
    cy = min(max(v, r), 1 - r)
    if (u - cx) ** 2 + (v - cy) ** 2 > r * r:
        return (0, 0, 0, 0)
    shaft = abs(u - 0.5) < 0.08 and 0.2 < v < 0.55
    head = 0.5 <= v < 0.72 and abs(u - 0.5) < (0.72 - v) * 1.1
    base = 0.77 < v < 0.83 and 0.25 < u < 0.75
    if shaft or head or base:
        return (255, 255, 255, 255)
    return THEME + (255,)


def bmp_image(n):
    header = struct.pack("<IiiHHIIiiII", 40, n, 2 * n, 1, 32, 0, 0, 0, 0, 0, 0)
    rows = []
    for y in reversed(range(n)):  # BMP rows go bottom-up
        row = b""
        for x in range(n):
            r, g, b, a = pixel(x, y, n)
            row += bytes((b, g, r, a))
        rows.append(row)
    mask_row = b"\0" * (((n + 31) // 32) * 4)
    return header + b"".join(rows) + mask_row * n


def main(path):
    sizes = [16, 32, 48]
    images = [bmp_image(n) for n in sizes]
    out = struct.pack("<HHH", 0, 1, len(sizes))
    offset = 6 + 16 * len(sizes)
    for n, img in zip(sizes, images):
        out += struct.pack("<BBBBHHII", n, n, 0, 0, 1, 32, len(img), offset)
        offset += len(img)
    with open(path, "wb") as f:
        f.write(out + b"".join(images))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "installer.ico")

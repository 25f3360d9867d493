#!/usr/bin/env python3
"""Writes "grille1.bmp", the picture of the older cover page: a light grid of
squares in soft greys, 300 x 180 pixels (75 x 45 mm at about 100 dots an
inch), 24-bit. Run from this folder; the file is shipped as written."""
import struct

W, H, CELL = 300, 180, 30


def pixel(x, y):
    if x % CELL == 0 or y % CELL == 0 or x == W - 1 or y == H - 1:
        return (150, 150, 150)
    cx, cy = x // CELL, y // CELL
    if (cx + cy) % 3 == 0:
        return (232, 232, 232)
    return (255, 255, 255)


def bitmap():
    stride = (W * 3 + 3) & ~3
    rows = []
    for y in range(H - 1, -1, -1):  # bottom row first
        row = bytearray()
        for x in range(W):
            r, g, b = pixel(x, y)
            row += bytes((b, g, r))
        row += b"\0" * (stride - W * 3)
        rows.append(bytes(row))
    data = b"".join(rows)
    info = struct.pack("<IiiHHIIiiII", 40, W, H, 1, 24, 0, len(data), 3937, 3937, 0, 0)
    head = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(data), 0, 0, 14 + len(info))
    return head + info + data


with open("grille1.bmp", "wb") as f:
    f.write(bitmap())

#!/usr/bin/env python3
"""Draws the program's icon, the box with its disks as the screen shows them at the start,
as PNG files of the sizes the web page's manifest names (zlib and struct only).

Usage: scripts/make-icon.py [folder]      (default: web/ of this checkout)
"""

import os
import struct
import sys
import zlib

# Palette colours of the screen: black, the chart frame's yellow, and the first disks'.
BLACK = (0, 0, 0)
FRAME = (0xFF, 0xFF, 0x55)
DISKS = [(0x55, 0x55, 0xFF), (0x55, 0xFF, 0x55), (0x55, 0xFF, 0xFF), (0xFF, 0x55, 0x55),
         (0xFF, 0x55, 0xFF)]
# Disk centres and the radius in the box's own units (0..256), as the start grid puts
# five disks of radius 20 and the gas then spreads them.
CENTRES = [(62, 40), (150, 36), (206, 96), (96, 130), (178, 190)]
RADIUS = 34


def icon(size):
    rows = [[BLACK] * size for _ in range(size)]
    line = max(2, size // 48)
    margin = size // 12
    inner = size - 2 * margin
    for y in range(margin, size - margin):
        for x in range(margin, size - margin):
            if min(x - margin, y - margin, size - margin - 1 - x, size - margin - 1 - y) < line:
                rows[y][x] = FRAME
    scale = inner / 256.0
    for (cx, cy), colour in zip(CENTRES, DISKS):
        px, py, r = margin + cx * scale, margin + (256 - cy) * scale, RADIUS * scale
        for y in range(size):
            for x in range(size):
                d = ((x + 0.5 - px) ** 2 + (y + 0.5 - py) ** 2) ** 0.5
                if abs(d - r) <= line / 2:
                    rows[y][x] = colour
    raw = b"".join(b"\0" + bytes(c for px in row for c in px) for row in rows)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(
            ">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "web")
    for size in (192, 512):
        path = os.path.join(folder, "icon-%d.png" % size)
        with open(path, "wb") as f:
            f.write(icon(size))
        print(os.path.normpath(path))


if __name__ == "__main__":
    main()

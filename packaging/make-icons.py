#!/usr/bin/env python3
"""Draws the program's icon from its own screen: the headless host runs a gas of 12 disks for
a while, and the box window of the last screen becomes packaging/icons/gasbox-{64,128,256}.png.

    python3 packaging/make-icons.py [path/to/gasbox]     (default: build/release/app/gasbox)

The run is exact and the PNG writer below stores no time, so the same program gives the same
bytes. Needs only Python 3 (zlib, struct)."""

import os
import struct
import subprocess
import sys
import tempfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)

# The box window of the 640 x 480 screen, its frame included: columns and rows 2..233.
BOX_LEFT, BOX_TOP, BOX_SIZE = 2, 2, 232
# Each size is the box reduced by a whole factor, centred on a transparent square.
SIZES = {256: 1, 128: 2, 64: 4}
FRAMES = 400

KEY_TAB, KEY_ENTER, KEY_ESC, KEY_DOWN, KEY_DEL = 9, 13, 27, 0x5000, 0x5300


def recording():
    """Tab once the first frame has polled, R = 14 and n = 12 in the table, Esc."""
    keys = [(2, KEY_TAB)]
    keys += [(0, KEY_DEL)] * 8 + [(0, ord(c)) for c in "14"] + [(0, KEY_ENTER)]
    keys += [(0, KEY_DOWN)] * 2
    keys += [(0, KEY_DEL)] * 6 + [(0, ord(c)) for c in "12"] + [(0, KEY_ENTER)]
    keys += [(0, KEY_ESC)]
    return b"".join(struct.pack("<IH", idle, key) for idle, key in keys)


def chunks(data):
    pos = 8
    while pos < len(data):
        (length,) = struct.unpack(">I", data[pos:pos + 4])
        yield data[pos + 4:pos + 8], data[pos + 8:pos + 8 + length]
        pos += 12 + length


def read_indexed_png(path):
    """The program's snapshot: 8-bit palette, not interlaced. (palette, rows of indices)."""
    with open(path, "rb") as f:
        data = f.read()
    palette, idat, width, height = [], b"", 0, 0
    for kind, body in chunks(data):
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if (depth, colour, interlace) != (8, 3, 0):
                sys.exit("make-icons: unexpected snapshot format %r" % ((depth, colour),))
        elif kind == b"PLTE":
            palette = [tuple(body[i:i + 3]) for i in range(0, len(body), 3)]
        elif kind == b"IDAT":
            idat += body
    raw = zlib.decompress(idat)
    rows, prev, stride = [], bytearray(width), width + 1
    for y in range(height):
        kind, line = raw[y * stride], bytearray(raw[y * stride + 1:(y + 1) * stride])
        for x in range(width):
            a = line[x - 1] if x else 0
            b, c = prev[x], (prev[x - 1] if x else 0)
            if kind == 1:
                line[x] = (line[x] + a) & 255
            elif kind == 2:
                line[x] = (line[x] + b) & 255
            elif kind == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        prev = line
    return palette, rows


def reduce(rows, factor):
    """Each factor x factor block takes its most frequent lit colour, so the one-pixel circles
    stay whole lines instead of fading into the black."""
    out = []
    for by in range(0, BOX_SIZE, factor):
        line = []
        for bx in range(0, BOX_SIZE, factor):
            counts = {}
            for y in range(BOX_TOP + by, BOX_TOP + by + factor):
                for x in range(BOX_LEFT + bx, BOX_LEFT + bx + factor):
                    c = rows[y][x]
                    if c:
                        counts[c] = counts.get(c, 0) + 1
            line.append(max(sorted(counts), key=lambda c: counts[c]) if counts else 0)
        out.append(line)
    return out


def write_rgba_png(path, size, box, palette):
    pad = (size - len(box)) // 2
    clear = b"\0\0\0\0"
    raw = bytearray()
    for y in range(size):
        raw.append(0)
        for x in range(size):
            inside = pad <= y < pad + len(box) and pad <= x < pad + len(box)
            raw += bytes(palette[box[y - pad][x - pad]]) + b"\xff" if inside else clear

    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body +
                struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(bytes(raw), 9)))
        f.write(chunk(b"IEND", b""))


def main():
    gasbox = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                             os.path.join(ROOT, "build", "release", "app", "gasbox"))
    with tempfile.TemporaryDirectory() as tmp:
        with open(os.path.join(tmp, "icon.dem"), "wb") as f:
            f.write(recording())
        screen = os.path.join(tmp, "screen.png")
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "GASBOX_DISPLAY": "headless",
               "GASBOX_PLAYBACK": "icon.dem", "GASBOX_FRAMES": str(FRAMES),
               "GASBOX_SNAPSHOT": screen}
        r = subprocess.run([gasbox], cwd=tmp, env=env, capture_output=True, text=True)
        if r.returncode != 0 or not os.path.isfile(screen):
            sys.exit("make-icons: %s ended with %d: %s" % (gasbox, r.returncode, r.stdout))
        palette, rows = read_indexed_png(screen)
    os.makedirs(os.path.join(HERE, "icons"), exist_ok=True)
    for size, factor in SIZES.items():
        path = os.path.join(HERE, "icons", "gasbox-%d.png" % size)
        write_rgba_png(path, size, reduce(rows, factor), palette)
        print(path)


if __name__ == "__main__":
    main()

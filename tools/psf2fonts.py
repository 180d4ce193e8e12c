#!/usr/bin/env python3
"""Builds the program's two fonts from PSF console fonts with a Unicode table.

  psf2fonts.py FONT8 FONT14 CPP_OUT FNT_OUT

FONT8  : an 8x8 PSF font (may be gzipped) -> CPP_OUT, the built-in 8x8 font of the
         graphics services (C++ source, 256 glyphs x 8 rows in code page 866 order).
FONT14 : an 8x14 PSF font -> FNT_OUT, FONTS.FNT: 3584 bytes, 256 glyphs x 14 rows,
         bit 7 the leftmost pixel, no header.

Each code page 866 code is looked up by its Unicode character in the font's table.
Codes 1-31 and 127 carry the usual PC graphic symbols (smileys, arrows, ...), code 0
is blank. Box-drawing characters mixing single and double lines that a font lacks are
built from its own single and double lines (the rule reproduces every such glyph the
console fonts do have). Any other code the font has no glyph for stops the run.
"""
import gzip
import struct
import sys

# PC graphic symbols shown for the control codes 0x01-0x1F and 0x7F.
CONTROL_GLYPHS = [
    None, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
]
DEL_GLYPH = 0x2302

# Look-alikes tried when a font lacks the exact character.
FALLBACKS = {
    0x25BA: [0x25B6], 0x25C4: [0x25C0], 0x2219: [0x00B7, 0x2022],
    0x221F: [0x2514], 0x25AC: [0x2586, 0x2584],
}


def read_psf(path):
    """Returns (width, height, glyph byte rows, {codepoint: glyph index})."""
    raw = open(path, 'rb').read()
    if raw[:2] == b'\x1f\x8b':
        raw = gzip.decompress(raw)
    table = {}
    if raw[:2] == b'\x36\x04':  # PSF 1
        mode, height = raw[2], raw[3]
        count = 512 if mode & 1 else 256
        width, stride, offset = 8, height, 4
        glyphs = [raw[offset + i * stride: offset + (i + 1) * stride] for i in range(count)]
        if not mode & 2:
            sys.exit(f'{path}: no Unicode table')
        # Per glyph: single characters, then 0xFFFE-led sequences, then 0xFFFF. A sequence
        # (a letter with combining marks) does not stand for its first character.
        pos, g, in_sequence = offset + count * stride, 0, False
        while g < count and pos + 1 < len(raw):
            u = struct.unpack_from('<H', raw, pos)[0]
            pos += 2
            if u == 0xFFFF:
                g += 1
                in_sequence = False
            elif u == 0xFFFE:
                in_sequence = True
            elif not in_sequence:
                table.setdefault(u, g)
    elif raw[:4] == b'\x72\xb5\x4a\x86':  # PSF 2
        _, _, header, flags, count, stride, height, width = struct.unpack_from('<8I', raw)
        glyphs = [raw[header + i * stride: header + (i + 1) * stride] for i in range(count)]
        if not flags & 1:
            sys.exit(f'{path}: no Unicode table')
        pos, g, in_sequence = header + count * stride, 0, False
        while g < count and pos < len(raw):
            b = raw[pos]
            if b == 0xFF:
                g += 1
                pos += 1
                in_sequence = False
            elif b == 0xFE:
                pos += 1
                in_sequence = True
            else:
                n = 1 if b < 0x80 else 2 if b < 0xE0 else 3 if b < 0xF0 else 4
                if not in_sequence:
                    table.setdefault(ord(raw[pos:pos + n].decode('utf-8')), g)
                pos += n
    else:
        sys.exit(f'{path}: not a PSF font')
    if width != 8:
        sys.exit(f'{path}: glyphs are {width} pixels wide, need 8')
    return width, height, glyphs, table


def cp866_unicode(code):
    if code == 0:
        return None
    if code < 0x20:
        return CONTROL_GLYPHS[code]
    if code == 0x7F:
        return DEL_GLYPH
    return ord(bytes([code]).decode('cp866'))


# Box drawing with one axis single and the other double: (up, down, left, right), each
# 0 none, 1 single, 2 double.
MIXED_BOXES = {
    0x2552: (0, 1, 0, 2), 0x2553: (0, 2, 0, 1), 0x2555: (0, 1, 2, 0), 0x2556: (0, 2, 1, 0),
    0x2558: (1, 0, 0, 2), 0x2559: (2, 0, 0, 1), 0x255B: (1, 0, 2, 0), 0x255C: (2, 0, 1, 0),
    0x255E: (1, 1, 0, 2), 0x255F: (2, 2, 0, 1), 0x2561: (1, 1, 2, 0), 0x2562: (2, 2, 1, 0),
    0x2564: (0, 1, 2, 2), 0x2565: (0, 2, 1, 1), 0x2567: (1, 0, 2, 2), 0x2568: (2, 0, 1, 1),
    0x256A: (1, 1, 2, 2), 0x256B: (2, 2, 1, 1),
}


def strokes(lit):
    """Runs of consecutive indices: [(first, last), ...]."""
    runs = []
    for i in sorted(lit):
        if runs and runs[-1][1] == i - 1:
            runs[-1] = (runs[-1][0], i)
        else:
            runs.append((i, i))
    return runs


def mixed_box(arms, glyphs, table, height):
    """Builds a mixed single/double box glyph from the font's own single and double lines,
    for fonts that lack some of them."""
    def cols(u):
        return {c for c in range(8) if glyphs[table[u]][0] >> (7 - c) & 1}

    def rows(u):
        return {r for r in range(height) if glyphs[table[u]][r] & 1}

    up, down, left, right = arms
    vertical_double = 2 in (up, down)
    v_runs = strokes(cols(0x2551 if vertical_double else 0x2502))
    h_runs = strokes(rows(0x2550 if not vertical_double else 0x2500))
    v_first, v_last = v_runs[0][0], v_runs[-1][1]
    h_first, h_last = h_runs[0][0], h_runs[-1][1]
    through_v = up and down
    pix = set()
    # Vertical strokes: full height; a line that turns reaches across the horizontal lines,
    # one that meets a horizontal going on past it stops at the nearest line.
    through_h = left and right
    top = 0 if up else (h_last if through_h else h_first)
    bottom = height - 1 if down else (h_first if through_h else h_last)
    for a, b in v_runs:
        for c in range(a, b + 1):
            for r in range(top, bottom + 1):
                pix.add((r, c))
    # Horizontal strokes stop at a vertical line that goes on past them, and reach across
    # it where it turns.
    if left and right:
        spans = [(0, 7)]
    elif left:
        spans = [(0, v_first - 1 if through_v else v_last)]
    else:
        spans = [(v_last + 1 if through_v else v_first, 7)]
    for a, b in h_runs:
        for r in range(a, b + 1):
            for c0, c1 in spans:
                for c in range(c0, c1 + 1):
                    pix.add((r, c))
    out = bytearray(height)
    for r, c in pix:
        out[r] |= 0x80 >> c
    return bytes(out)


def glyph_rows(path, want_height):
    _, height, glyphs, table = read_psf(path)
    if height != want_height:
        sys.exit(f'{path}: glyphs are {height} rows high, need {want_height}')
    rows = []
    for code in range(256):
        u = cp866_unicode(code)
        if u is None:
            rows.append(bytes(height))
            continue
        for candidate in [u] + FALLBACKS.get(u, []):
            if candidate in table:
                rows.append(glyphs[table[candidate]])
                break
        else:
            if u in MIXED_BOXES:
                rows.append(mixed_box(MIXED_BOXES[u], glyphs, table, height))
            else:
                sys.exit(f'{path}: no glyph for code {code:#04x} (U+{u:04X})')
    return rows


def write_cpp(rows, source, out):
    lines = [
        '// Generated by tools/psf2fonts.py from ' + source + '; do not edit.',
        '// 256 glyphs of 8 x 8 in code page 866 order, one byte a row, bit 7 leftmost.',
        '#include "platform/font8x8.h"',
        '',
        'namespace platform {',
        '',
        'const std::array<uint8_t, 256 * 8> FONT8X8 = {',
    ]
    for code, glyph in enumerate(rows):
        text = ', '.join(f'0x{b:02X}' for b in glyph)
        lines.append(f'    {text},  // {code:#04x}')
    lines += ['};', '', '}  // namespace platform', '']
    with open(out, 'w', encoding='utf-8') as f:
        f.write('\n'.join(lines))


def main():
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    font8, font14, cpp_out, fnt_out = sys.argv[1:]
    write_cpp(glyph_rows(font8, 8), font8.rsplit('/', 1)[-1], cpp_out)
    data = b''.join(glyph_rows(font14, 14))
    assert len(data) == 3584
    with open(fnt_out, 'wb') as f:
        f.write(data)


if __name__ == '__main__':
    main()

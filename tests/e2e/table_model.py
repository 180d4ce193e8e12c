"""What the parameter table window should look like, worked out from the layout rules: the
window's place on the screen, the rows spread evenly over its height, the labels and value
cells in the adapter's colours, the edit cell with its text and underline cursor, all drawn
with the glyphs of FONTS.FNT. A test compares the whole inner area of the table window of a
snapshot with this picture, pixel by pixel."""

import os

import app_model as m
import run_gasbox as u

FONT_HEIGHT = 14
MARGIN_X = 5
MARGIN_Y = 1
ROW_HEIGHT = FONT_HEIGHT + 2 * MARGIN_Y

LABELS = ["R=", "t=", "g=", "n=", "Sound=", "ih="]
WIDTHS = [8, 8, 8, 6, 6, 6]
R, T, G, N, SOUND, IH = range(6)
# The heaviest values the table takes: frames of hundreds of thousands of events.
HEAVY = [(R, "20.83333"), (T, "1000"), (G, "1000"), (N, "25")]


def edit_keys(edits, tab_at=0, leave=u.KEY_ESC):
    """Keys that edit the table: Tab after tab_at empty key tests, then for each (row, text) in
    row order: Down to the row, Del until the cell is empty, the text, Enter; finally the
    leaving key on the row reached."""
    keys = [(tab_at, u.KEY_TAB)]
    row = 0
    for target, text in edits:
        keys += [u.KEY_DOWN] * (target - row)
        keys += [u.KEY_DEL] * WIDTHS[target] + u.typed(text) + [u.KEY_ENTER]
        row = (target + 1) % 6
    return keys + ([leave] if leave else [])

# What the layout gives the table on each kind of display.
SCHEMES = {
    "colour": {"panel": 1, "label": 14, "cell": (1, 14), "edit": (5, 11)},  # EGA and VGA
    "mono": {"panel": 0, "label": 1, "cell": (0, 1), "edit": (1, 0)},      # Hercules
}

# The texts of the six rows right after start-up (ih is 0 until the first run sets it) and
# once the table has been drawn again during the first run.
START_TEXTS = ["20.00000", "1.50000", "1.00000", "5", "0", "0"]
RUN_TEXTS = ["20.00000", "1.50000", "1.00000", "5", "0", "1"]

_font = None


def font():
    global _font
    if _font is None:
        with open(os.path.join(u.source_dir(), "data", "FONTS.FNT"), "rb") as f:
            _font = f.read()
        if len(_font) != 256 * FONT_HEIGHT:
            u.fail("FONTS.FNT is %d bytes" % len(_font))
    return _font


class Geometry:
    """The table window's inner rectangle on the screen and the rows inside it."""

    def __init__(self, width, height):
        windows, _, _, _ = m.layout(width, height)
        t = windows["table"]
        self.left, self.right, self.top, self.bottom = t.inner
        self.width = self.right - self.left + 1
        self.height = self.bottom - self.top + 1
        required_height = 15 * len(LABELS)
        label_width = 8 * max(len(s) for s in LABELS)
        # Registration keeps the widest label so far; "Sound=" comes after the wide cells.
        required_width = 0
        widest = 0
        for label, w in zip(LABELS, WIDTHS):
            widest = max(widest, 8 * len(label))
            required_width = max(required_width, 3 * MARGIN_X + widest + 8 * w)
        self.gap = (self.height - required_height) // (len(LABELS) + 1)
        self.label_x = (self.width - required_width) // 2
        self.value_x = self.label_x + label_width + MARGIN_X
        self.rows = [self.gap + k * (self.gap + ROW_HEIGHT) for k in range(len(LABELS))]

    def cell(self, row):
        """The value cell of a row in window coordinates: left, right, top, bottom."""
        w = WIDTHS[row]
        y = self.rows[row]
        return (self.value_x, self.value_x + 8 * w + 2 * MARGIN_X - 1, y, y + ROW_HEIGHT - 1)

    def screen(self, x, y):
        return self.left + x, self.top + y


def _text(pixels, x, y, text, colour, clip):
    glyphs = font()
    for k, ch in enumerate(text.encode("cp866")):
        for r in range(FONT_HEIGHT):
            bits = glyphs[ch * FONT_HEIGHT + r]
            for b in range(8):
                if bits & (0x80 >> b):
                    px, py = x + 8 * k + b, y + r
                    if clip[0] <= px <= clip[1] and clip[2] <= py <= clip[3]:
                        pixels[py][px] = colour


def _bar(pixels, rect, colour, clip):
    for y in range(max(rect[2], clip[2]), min(rect[3], clip[3]) + 1):
        for x in range(max(rect[0], clip[0]), min(rect[1], clip[1]) + 1):
            pixels[y][x] = colour


def expected(geo, texts, scheme, edit=None):
    """The inner area of the table window as rows of palette indices. texts: the six value
    texts. edit: None, or (row, text, cursor position from 1) for a value being edited in
    overwrite mode."""
    s = SCHEMES[scheme]
    whole = (0, geo.width - 1, 0, geo.height - 1)
    pixels = [[s["panel"]] * geo.width for _ in range(geo.height)]
    for row, (label, text) in enumerate(zip(LABELS, texts)):
        y = geo.rows[row]
        _text(pixels, geo.label_x, y + MARGIN_Y, label, s["label"], whole)
        fill, ink = s["cell"]
        cell = geo.cell(row)
        _bar(pixels, cell, fill, whole)
        _text(pixels, geo.value_x + MARGIN_X, y + MARGIN_Y, text, ink, whole)
    if edit is not None:
        row, text, pos = edit
        fill, ink = s["edit"]
        cell = geo.cell(row)
        _bar(pixels, cell, fill, cell)
        _text(pixels, cell[0] + MARGIN_X, cell[2] + MARGIN_Y, text, ink, cell)
        # The underline cursor, drawn exclusive-or over the fill, shows in the ink colour.
        cx = cell[0] + MARGIN_X + 8 * (pos - 1)
        cy = cell[2] + MARGIN_Y + 14
        for x in range(cx, cx + 9):
            if cell[0] <= x <= cell[1] and cy <= cell[3]:
                pixels[cy][x] ^= fill ^ ink
    return pixels


def differences(png, geo, texts, scheme, edit=None, limit=10):
    """Pixels of the table window's inner area that differ from the expected picture:
    (count, first few (screen x, screen y, got, expected))."""
    want = expected(geo, texts, scheme, edit)
    count = 0
    first = []
    for y in range(geo.height):
        for x in range(geo.width):
            sx, sy = geo.screen(x, y)
            got = u.index_at(png, sx, sy)
            if got != want[y][x]:
                count += 1
                if len(first) < limit:
                    first.append((sx, sy, got, want[y][x]))
    return count, first


def check_table(png, geo, texts, scheme, what, edit=None):
    count, first = differences(png, geo, texts, scheme, edit)
    return u.check(count == 0, "%s: the table window shows %r%s" % (
        what, texts, "" if edit is None else " with %r being edited" % (edit,)),
        "%d pixels differ, first (x, y, got, expected): %r" % (count, first))


# ---------------------------------------------------------------------------------------------
# The disks of a run that has just started, drawn on their starting grid

def start_grid(n, radius):
    """World centres of disks 1..n as a run places them."""
    out = {}
    for i in range(1, n + 1):
        column, row = i % 5 + 1, i // 5 + 1
        out[i] = ((2 * radius + 1) * column - radius, (2 * radius + 1) * row - radius)
    return out


def disk_marks(width, height, n, radius):
    """For every disk 1..n of a fresh run: its colour and the screen pixels of the four
    extreme points of its circle."""
    windows, _, _, _ = m.layout(width, height)
    box = windows["box"]
    s = m.Scale(box, 0.0, 256.0, 0.0, 256.0)
    r = int(s.kx * radius + s.bx)
    marks = {}
    for i, (x, y) in start_grid(n, radius).items():
        cx, cy = int(s.kx * x + s.bx), int(s.ky * y + s.by)
        pts = [(cx + r, cy), (cx - r, cy), (cx, cy + r), (cx, cy - r)]
        pts = [(box.inner[0] + px, box.inner[2] + py) for px, py in pts
               if 0 <= px <= box.w and 0 <= py <= box.h]
        marks[i] = (m.disk_colour(i), pts)
    return marks


def check_fresh_run(png, width, height, n, radius, what):
    """The box shows disks 1..n on their starting grid (at least three of each circle's four
    extreme points in the disk's colour; erasing a later disk's old circle may cut one), and
    no disk n + 1 where the grid would put it."""
    for i, (colour, pts) in disk_marks(width, height, n, radius).items():
        hits = sum(1 for x, y in pts if u.index_at(png, x, y) == colour)
        u.check(hits >= min(3, len(pts)) and pts,
                "%s: disk %d of %d (R = %r) on its starting place" % (what, i, n, radius),
                [(x, y, u.index_at(png, x, y), colour) for x, y in pts])
    if n < 25:
        colour, pts = disk_marks(width, height, n + 1, radius)[n + 1]
        hits = sum(1 for x, y in pts if u.index_at(png, x, y) == colour)
        u.check(hits < 3, "%s: no disk %d" % (what, n + 1))

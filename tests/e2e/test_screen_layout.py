"""The screen's division into windows on the real program, headless, after one frame: the
main window's double frame with its gap, the table and help windows beside and below it, the
four chart windows meeting in the middle, frame and fill colours per adapter, and the help
line's two colours, in Russian and in English (GASBOX_LANG=en). Also the adapters the layout
refuses."""

import os

import pytest

import run_gasbox as u
import screen_model as sm

REFUSAL = {"ru": "Имеющийся графический адаптер не поддерживается ZUV",
           "en": "The graphics adapter present is not supported ZUV"}


def aspect(width, height):
    # The emulated display is 4:3 whatever the mode: xasp / yasp = (4 / width) / (3 / height).
    num, den = 4 * height * 10000, 3 * width
    return (num + den // 2) // den, 10000


def geometry(width, height):
    max_x, max_y = width - 1, height - 1
    xasp, yasp = aspect(width, height)
    b = max_y - 12
    m = b * yasp // xasp
    gap_y = (xasp + xasp // 2) // yasp
    return max_x, max_y, m, b, gap_y


# adapter, argument, size, frame colour, panel colour, help-key colour, chart frame colour,
# PNG indices: colour-mapping function (mono PNGs have 0 dark and 1 lit), language
CASES = [
    ("vga", [], (640, 480), 14, 1, 11, 14, False, "ru"),
    ("vga", ["egalo"], (640, 200), 14, 1, 11, 14, False, "ru"),
    ("ega", ["egalo"], (640, 200), 14, 1, 11, 14, False, "ru"),
    ("hercules", ["detect"], (720, 348), 1, 0, 11, 14, True, "ru"),
    ("vga", [], (640, 480), 14, 1, 11, 14, False, "en"),
    ("ega", ["egalo"], (640, 200), 14, 1, 11, 14, False, "en"),
    ("hercules", ["detect"], (720, 348), 1, 0, 11, 14, True, "en"),
]


class Probe:
    def __init__(self, img, mono, name):
        self.img, self.mono, self.name = img, mono, name
        self.bad = []

    def want(self, colour):
        return (1 if colour else 0) if self.mono else colour

    def expect(self, x, y, colour, what):
        got = u.index_at(self.img, x, y)
        if got != self.want(colour):
            self.bad.append((what, x, y, got, self.want(colour)))

    def hline(self, x0, x1, y, colour, what):
        for x in range(x0, x1 + 1):
            self.expect(x, y, colour, what)

    def vline(self, x, y0, y1, colour, what):
        for y in range(y0, y1 + 1):
            self.expect(x, y, colour, what)

    def report(self, what):
        u.check(not self.bad, "%s: %s (%d wrong pixels: what, x, y, got, want)"
                % (self.name, what, len(self.bad)), self.bad[:8])
        self.bad = []


def check_layout(adapter, args, size, frame, panel, key_colour, chart, mono, language, work):
    name = "%s %s %s" % (adapter, " ".join(args) or "(no argument)", language)
    png = os.path.join(work, "layout_%s_%s_%s.png" % (adapter, "_".join(args) or "none",
                                                      language))
    r = u.run(u.gasbox(), args, env={"GASBOX_ADAPTER": adapter, "GASBOX_FRAMES": 1,
                                     "GASBOX_SNAPSHOT": png, "GASBOX_LANG": language}, cwd=work)
    u.check(r.code == 0, name + ": exit code 0", r)
    img = u.read_png(png)
    u.check((img.width, img.height) == size, name + ": screen size", (img.width, img.height))
    max_x, max_y, m, b, gap_y = geometry(*size)
    vw = gap_y + 2  # top and bottom width of the main window's double frame
    p = Probe(img, mono, name)

    # Main window: outer line on its edge, one empty column (and gap_y rows) inside it, then
    # the inner line; the window has no fill, so the gap keeps the black of the screen.
    p.vline(0, 0, b, frame, "main outer left")
    p.hline(0, m, 0, frame, "main outer top")
    p.vline(m, 0, b, frame, "main outer right = table left")
    p.hline(0, max_x, b, frame, "main outer bottom = help top")
    p.vline(1, 1, b - 1, 0, "main left gap")
    p.vline(m - 1, 1, b - 1, 0, "main right gap")
    for g in range(1, vw - 1):
        p.hline(1, m - 1, g, 0, "main top gap")
        p.hline(1, m - 1, b - g, 0, "main bottom gap")
    p.vline(2, vw - 1, b - vw + 1, frame, "main inner left")
    p.vline(m - 2, vw - 1, b - vw + 1, frame, "main inner right")
    p.hline(2, m - 2, vw - 1, frame, "main inner top")
    p.hline(2, m - 2, b - vw + 1, frame, "main inner bottom")
    p.report("main window's double frame")

    # The chart windows: outer lines at 2 and M - 2, 2 and B - 2, sharing M div 2 and B div 2.
    h, v = m // 2, b // 2
    for x in (2, h, m - 2):
        p.vline(x, 2, b - 2, chart, "chart column %d" % x)
    for y in (2, v, b - 2):
        p.hline(2, m - 2, y, chart, "chart row %d" % y)
    p.report("chart windows meeting at x %d and y %d" % (h, v))

    # Table window: line frame from M to the screen's right edge, filled inside.
    p.hline(m, max_x, 0, frame, "table top")
    p.vline(max_x, 0, b, frame, "table right")
    p.vline(m + 1, 1, b - 1, panel, "table fill, left column")
    p.vline(max_x - 1, 1, b - 1, panel, "table fill, right column")
    p.hline(m + 1, max_x - 1, 1, panel, "table fill, top row")
    p.hline(m + 1, max_x - 1, b - 1, panel, "table fill, bottom row")
    p.report("table window x %d..%d, y 0..%d" % (m, max_x, b))

    # Help window: line frame from B to the bottom; the text at (2, 2) of its viewport.
    p.vline(0, b, max_y, frame, "help left")
    p.vline(max_x, b, max_y, frame, "help right")
    p.hline(0, max_x, max_y, frame, "help bottom")
    text, keys = sm.HELP_LINES[language]
    length = len(text)
    assert len(keys) == length
    tx, ty = 1 + 2, b + 1 + 2
    u.check(tx + 8 * length <= max_x, name + ": the help line ends inside its window",
            (tx + 8 * length, max_x))
    for y in range(b + 1, max_y):
        if not ty <= y < ty + 8:
            p.hline(1, max_x - 1, y, panel, "help fill above/below the text")
    for y in range(ty, ty + 8):
        p.hline(1, tx - 1, y, panel, "help fill left of the text")
        p.hline(tx + 8 * length, max_x - 1, y, panel, "help fill right of the text")
    p.report("help window y %d..%d" % (b, max_y))

    # Every character cell holds only the fill and its own ink: key names in colour 11,
    # explanations in the frame colour, blanks in neither.
    wrong = []
    for k in range(length):
        ink = key_colour if keys[k] != " " else (frame if text[k] != " " else None)
        seen = set()
        lit = 0
        for y in range(ty, ty + 8):
            for x in range(tx + 8 * k, tx + 8 * k + 8):
                c = u.index_at(img, x, y)
                seen.add(c)
                lit += c != p.want(panel)
        allowed = {p.want(panel)} | ({p.want(ink)} if ink is not None else set())
        if not seen <= allowed or (ink is not None and lit == 0):
            wrong.append((k, keys[k] if keys[k] != " " else text[k], sorted(seen), ink))
    u.check(not wrong, name + ": help line cells in their colours (cell, char, seen, ink)",
            wrong[:8])
    return img, (m, b)


def check_refused(adapter, args, language, work):
    name = "%s %s %s" % (adapter, " ".join(args), language)
    png = os.path.join(work, "refused.png")
    if os.path.exists(png):
        os.remove(png)
    r = u.run(u.gasbox(), args, env={"GASBOX_ADAPTER": adapter, "GASBOX_FRAMES": 1,
                                     "GASBOX_SNAPSHOT": png, "GASBOX_LANG": language}, cwd=work)
    u.check(r.code == 2, name + ": exit code 2", r)
    u.check(r.stdout == REFUSAL[language] + "\n", name + ": the refusal alone, without a prefix",
            r.stdout)
    if os.path.exists(png):
        img = u.read_png(png)
        lit = [(x, y) for y in range(img.height) for x in range(img.width)
               if u.index_at(img, x, y) != 0]
        u.check(not lit, name + ": nothing drawn before the refusal", lit[:5])


@pytest.mark.parametrize("case", CASES,
                         ids=["-".join([c[0]] + list(c[1]) + [c[-1]]) for c in CASES])
def test_layout(case):
    work = u.work_dir("screen_layout_" + "_".join([case[0]] + list(case[1]) + [case[-1]]))
    img, mb = check_layout(*case, work)
    if case[0] == "vga" and not case[1] and case[-1] == "ru":
        # The square-pixel screen's numbers, spelled out.
        u.check(mb == (467, 467), "640 x 480: main window to x 467, help window from y 467", mb)


def test_geometry_numbers():
    u.check(geometry(640, 200)[2:] == (448, 187, 0), "640 x 200: M 448, B 187, no vertical gap",
            geometry(640, 200))
    u.check(geometry(720, 348)[2:] == (519, 335, 0), "720 x 348: M 519, B 335, no vertical gap",
            geometry(720, 348))


@pytest.mark.parametrize("adapter, args, language", [
    ("vga", ["cga"], "ru"), ("vga", ["cgahi"], "ru"), ("cga", ["detect"], "ru"),
    ("cga", ["detect"], "en")])
def test_refused(adapter, args, language):
    check_refused(adapter, args, language,
                  u.work_dir("screen_layout_refused_%s_%s_%s" % (adapter, args[0], language)))

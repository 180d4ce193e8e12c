"""A painter of the chart windows, frame after frame, worked out in Python from the program's
rules: each chart window's viewport as a map from pixel to the colours it may have. A pixel
that only the 8 x 8 label text may have touched holds two possibilities (the colour under the
label, or the axis colour), because the test does not know the glyphs; every other pixel has
exactly one expected colour. The disks' states come from gasbox-sim."""

import math

import app_model as am
import run_gasbox as u

AXIS = 3
SCATTER = 13
VX_STEP = 5
MAXWELL = 10
Y_STEP = 6
BAROMETRIC = 4
CHART_FRAME = 14
HELP_KEYS_COLOUR = 11

HELP_TEXT = "    -переход к таблице;      -выход из нее;      -очистить экран;      -конец."
HELP_KEYS = "Tab                      Esc                 Del                   End        "
# GASBOX_LANG=en
HELP_TEXT_EN = "    -edit the table;      -leave it;      -clear the screen;      -quit."
HELP_KEYS_EN = "Tab                   Esc             Del                     End       "
HELP_LINES = {"ru": (HELP_TEXT, HELP_KEYS), "en": (HELP_TEXT_EN, HELP_KEYS_EN)}


class Canvas:
    """One window's viewport, 0..w by 0..h, every pixel starting black."""

    def __init__(self, rect):
        self.rect = rect
        self.w, self.h = rect.w, rect.h
        self.px = {}

    def inside(self, x, y):
        return 0 <= x <= self.w and 0 <= y <= self.h

    def set(self, x, y, colour):
        if self.inside(x, y):
            self.px[(x, y)] = frozenset((colour,))

    def maybe(self, x, y, colour):
        """A pixel the label text may or may not have inked."""
        if self.inside(x, y):
            self.px[(x, y)] = self.allowed(x, y) | {colour}

    def allowed(self, x, y):
        return self.px.get((x, y), frozenset((0,)))

    def line(self, x0, y0, x1, y1, colour):
        if x0 == x1:
            for y in range(min(y0, y1), max(y0, y1) + 1):
                self.set(x0, y, colour)
        elif y0 == y1:
            for x in range(min(x0, x1), max(x0, x1) + 1):
                self.set(x, y0, colour)
        else:
            raise ValueError("only straight lines are modelled")

    def polyline(self, pts, colour):
        for (x0, y0), (x1, y1) in zip(pts, pts[1:]):
            self.line(x0, y0, x1, y1, colour)

    def label(self, x, y, text, colour):
        for yy in range(y, y + 8):
            for xx in range(x, x + 8 * len(text)):
                self.maybe(xx, yy, colour)


def axes(canvas, scale, x_label, y_label):
    r = am.round_half_away
    x0 = r(scale.bx)
    y_top = r(scale.ky * scale.y_max + scale.by)
    y_bottom = r(scale.ky * scale.y_min + scale.by)
    canvas.line(x0, y_top, x0, y_bottom, AXIS)
    canvas.label(x0 + 4, y_top + 4, y_label, AXIS)
    x_right = r(scale.kx * scale.x_max + scale.bx)
    y0 = r(scale.by)
    x_left = r(scale.kx * scale.x_min + scale.bx)
    canvas.line(x_right, y0, x_left, y0, AXIS)
    canvas.label(x_right - 8 * len(x_label) - 2, y0 - 2 - 8, x_label, AXIS)


def step_points(rect, counts, count_max):
    """The corners drawHistogram visits, in order, from the bottom-left corner back down."""
    s = am.Scale(rect, 0.0, 1.0, 0.0, count_max)
    dx = 1.0 / len(counts)
    x = 0.0
    baseline = math.trunc(s.by)
    pts = [(math.trunc(s.bx), baseline)]
    right = None
    for c in counts:
        pts.append((math.trunc(s.kx * x + s.bx), math.trunc(s.ky * c + s.by)))
        x = x + dx
        right = math.trunc(s.kx * x + s.bx)
        pts.append((right, pts[-1][1]))
    pts.append((right, baseline))
    return pts


def bin_into(counts, values, lo, hi, mode):
    """binHistogram: returns (counts, mode) after one binning."""
    bins = len(counts)
    if mode in (1, 2):
        counts = [0.0] * bins
    else:
        counts = list(counts)
    if mode == 2:
        mode = 3
    fresh = am.bin_counts(values, lo, hi, bins)
    return [a + b for a, b in zip(counts, fresh)], mode


class ChartModel:
    """The three labelled chart windows of one screen size, painted run by run."""

    def __init__(self, width, height):
        self.windows, self.m, self.b, self.gap_y = am.layout(width, height)
        W = self.windows
        self.scatter = Canvas(W["scatter"])
        self.vx = Canvas(W["vxhist"])
        self.y = Canvas(W["yhist"])
        self.scatter_scale = am.Scale(W["scatter"], -20.0, 20.0, -20.0, 20.0)
        self.vx_scale = am.Scale(W["vxhist"], -30.0, 30.0, 0.0, 1000.0)
        self.y_scale = am.Scale(W["yhist"], 0.0, 256.0, 0.0, 1000.0)
        self.box_scale = am.Scale(W["box"], 0.0, 256.0, 0.0, 256.0)
        self.vx_trace = None
        self.y_trace = None
        self.vx_counts = [0.0] * 40
        self.y_counts = [0.0] * 30
        self.frames = 0

    def run(self, states, frames, n, gravity=1.0, mode_changes=None):
        """One run of `frames` frames: states[f] is the gas after f advances of the run.
        mode_changes maps a frame of the run to the ih the user leaves at that frame's poll."""
        mode_changes = mode_changes or {}
        axes(self.scatter, self.scatter_scale, "Vx", "Vy")
        axes(self.vx, self.vx_scale, "vx", "dn/dvx")
        axes(self.y, self.y_scale, "y", "dn")
        m = am.mean_square_speed(states[0])
        mode = 1
        vx_total = y_total = 0
        for f in range(1, frames + 1):
            before, after = states[f - 1], states[f]
            disks = range(1, n + 1)
            self.y_counts, mode = bin_into(self.y_counts, [before[i][1] for i in disks],
                                           0.0, 256.0, mode)
            self.y_trace = self._histogram(self.y, self.y_counts, self.y_trace, Y_STEP)
            for i in disks:
                p = self.scatter_scale.point(after[i][2], after[i][3])
                if p:
                    self.scatter.set(p[0], p[1], SCATTER)
            self.vx_counts, mode = bin_into(self.vx_counts, [after[i][2] for i in disks],
                                            -30.0, 30.0, mode)
            self.vx_trace = self._histogram(self.vx, self.vx_counts, self.vx_trace, VX_STEP)
            if mode > 1:
                vx_total += n
                for p in am.maxwell_curve(self.vx_scale, vx_total, m):
                    self.vx.set(p[0], p[1], MAXWELL)
            y_total += n
            for p in am.barometric_curve(self.y_scale, y_total, gravity, m):
                self.y.set(p[0], p[1], BAROMETRIC)
            if f in mode_changes:
                mode = mode_changes[f]
            self.frames += 1
        self.vx_total, self.y_total, self.msq = vx_total, y_total, m

    def _histogram(self, canvas, counts, previous, colour):
        if previous:
            canvas.polyline(previous, 0)
        pts = step_points(canvas.rect, counts, 1000.0)
        canvas.polyline(pts, colour)
        return pts


def compare_window(screen, canvas, name, limit=8, mono=False):
    """Every pixel of the viewport against the model: (number of mismatches, first few).
    On a monochrome screen every colour but 0 shows as lit (1)."""
    bad = []
    count = 0
    for y in range(canvas.h + 1):
        for x in range(canvas.w + 1):
            got = screen.win(canvas.rect, x, y)
            want = canvas.allowed(x, y)
            if mono:
                want = {1 if c else 0 for c in want}
            if got not in want:
                count += 1
                if len(bad) < limit:
                    bad.append((name, x, y, got, sorted(want)))
    return count, bad


def check_window(screen, canvas, name, mono=False):
    count, bad = compare_window(screen, canvas, name, mono=mono)
    u.check(count == 0, "%s: %d pixel(s) differ from the model (window x, y, got, allowed)"
            % (name, count), bad)


def label_inked(screen, canvas, x, y, text, colour):
    """The label's cells hold some pixels of the label colour."""
    ink = 0
    for yy in range(y, y + 8):
        for xx in range(x, x + 8 * len(text)):
            if canvas.inside(xx, yy) and screen.win(canvas.rect, xx, yy) == colour:
                ink += 1
    return ink


class BoxModel:
    """The disks drawn in one frame and the circles erased in it (square-pixel screens)."""

    def __init__(self, scale, radius=20.0):
        self.scale = scale
        self.r = math.trunc(scale.kx * radius + scale.bx)

    def centre(self, state_i):
        return (math.trunc(self.scale.kx * state_i[0] + self.scale.bx),
                math.trunc(self.scale.ky * state_i[1] + self.scale.by))


def near_circle(p, c, r, tol):
    d = math.hypot(p[0] - c[0], p[1] - c[1])
    return abs(d - r) <= tol


def check_box(screen, model, states, frames, n=5, min_probed=None):
    """The disks drawn in the last of `frames` frames of a run (states[f]: after f advances)."""
    box = model.windows["box"]
    bm = BoxModel(model.box_scale)
    u.check(bm.r == 17, "pixel radius trunc(20 * 229 / 256) = 17", bm.r)
    drawn = {i: bm.centre(states[frames - 1][i]) for i in range(1, n + 1)}
    erased = {i: (bm.centre(states[frames - 2][i]) if frames >= 2 else (0, 0))
              for i in range(1, n + 1)}
    r = bm.r
    probed = 0
    for i in range(1, n + 1):
        cx, cy = drawn[i]
        for p in ((cx + r, cy), (cx - r, cy), (cx, cy + r), (cx, cy - r)):
            if not (0 <= p[0] <= box.w and 0 <= p[1] <= box.h):
                continue
            # Later disks' erasing and drawing may cross this pixel: probe only clear ones.
            later = [drawn[j] for j in range(i + 1, n + 1)] + \
                    [erased[j] for j in range(i + 1, n + 1)]
            if any(near_circle(p, c, r, 2.5) for c in later):
                continue
            probed += 1
            got = screen.win(box, p[0], p[1])
            u.check(got == am.disk_colour(i),
                    "%d frames: disk %d's circle at window pixel %s in colour %d"
                    % (frames, i, p, am.disk_colour(i)), got)
    u.check(probed >= (3 * n if min_probed is None else min_probed), "%d frames: enough clear circle points probed" % frames, probed)

    # Nothing else in the box: every lit pixel lies on a circle of this frame in its colour,
    # and the centres are dark.
    stray = []
    for y in range(box.h + 1):
        for x in range(box.w + 1):
            c = screen.win(box, x, y)
            if c == 0:
                continue
            if not any(am.disk_colour(i) == c and near_circle((x, y), drawn[i], r, 1.5)
                       for i in drawn):
                stray.append((x, y, c))
    u.check(not stray, "%d frames: no pixel in the box off this frame's circles" % frames,
            stray[:10])
    for i, (cx, cy) in drawn.items():
        if all(not near_circle((cx, cy), drawn[j], r, 2) for j in drawn):
            u.check(screen.win(box, cx, cy) == 0, "%d frames: disk %d is an outline" % (frames, i))

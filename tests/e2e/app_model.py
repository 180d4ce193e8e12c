"""What the gasbox screen should show, worked out from the program's rules in Python (whose
floats are the same IEEE doubles): the layout of the windows, the chart scales, histogram
binning, step lines and theory curves. The disks' states come from gasbox-sim, which runs the
same dynamics without a screen."""

import csv
import io
import math

import run_gasbox as u

HELP_HEIGHT = 12


class Rect:
    def __init__(self, left, right, top, bottom, frame=1, frame_v=None):
        self.left, self.right, self.top, self.bottom = left, right, top, bottom
        fv = frame if frame_v is None else frame_v
        self.inner = (left + frame, right - frame, top + fv, bottom - fv)

    @property
    def w(self):
        return self.inner[1] - self.inner[0]

    @property
    def h(self):
        return self.inner[3] - self.inner[2]


def aspect(width, height):
    """The graphics services' aspect ratio of a mode shown on a 4:3 screen."""
    num, den = 4 * height * 10000, 3 * width
    return (num + den // 2) // den, 10000


def layout(width, height):
    max_x, max_y = width - 1, height - 1
    xasp, yasp = aspect(width, height)
    b = max_y - HELP_HEIGHT
    m = b * yasp // xasp
    gap_y = (1 * xasp + xasp // 2) // yasp
    w = {
        "main": Rect(0, m, 0, b, 3, gap_y + 2),
        "table": Rect(m, max_x, 0, b),
        "scatter": Rect(m // 2, m - 2, 2, b // 2),
        "box": Rect(2, m // 2, 2, b // 2),
        "yhist": Rect(m // 2, m - 2, b // 2, b - 2),
        "vxhist": Rect(2, m // 2, b // 2, b - 2),
        "help": Rect(0, max_x, b, max_y),
    }
    return w, m, b, gap_y


class Scale:
    def __init__(self, rect, x_min, x_max, y_min, y_max):
        w, h = float(rect.w), float(rect.h)
        self.kx = w / (x_max - x_min)
        self.ky = (-h) / (y_max - y_min)
        self.bx = (-self.kx) * x_min
        self.by = h - self.ky * y_min
        self.x_min, self.x_max, self.y_min, self.y_max = x_min, x_max, y_min, y_max
        self.rect = rect

    def point(self, x, y):
        """Window pixel of plotPoint, or None when outside the viewport."""
        px = math.trunc(self.kx * x + self.bx)
        if y >= self.y_max:
            y = self.y_max
        py = math.trunc(self.ky * y + self.by)
        if 0 <= px <= self.rect.w and 0 <= py <= self.rect.h:
            return px, py
        return None

    def screen(self, p):
        return self.rect.inner[0] + p[0], self.rect.inner[2] + p[1]


def round_half_away(v):
    return int(math.floor(abs(v) + 0.5)) * (1 if v >= 0 else -1)


def bin_counts(values, lo, hi, bins):
    per_unit = bins / (hi - lo)
    counts = [0.0] * (bins + 1)
    for v in values:
        if lo <= v < hi:
            k = math.trunc((v - lo) * per_unit) + 1
            counts[min(k, bins)] += 1.0
    return counts[1:]


def step_line(rect, counts, count_max):
    """The pixels (window coordinates) of drawHistogram's step line."""
    s = Scale(rect, 0.0, 1.0, 0.0, count_max)
    bins = len(counts)
    dx = 1.0 / bins
    x = 0.0
    baseline = math.trunc(s.by)
    pts = [(math.trunc(s.bx), baseline)]
    right = None
    for c in counts:
        left = math.trunc(s.kx * x + s.bx)
        top = math.trunc(s.ky * c + s.by)
        pts.append((left, top))
        x = x + dx
        right = math.trunc(s.kx * x + s.bx)
        pts.append((right, top))
    pts.append((right, baseline))
    pixels = set()
    for (x0, y0), (x1, y1) in zip(pts, pts[1:]):
        if x0 == x1:
            for y in range(min(y0, y1), max(y0, y1) + 1):
                pixels.add((x0, y))
        else:
            for xx in range(min(x0, x1), max(x0, x1) + 1):
                pixels.add((xx, y0))
    return {p for p in pixels if 0 <= p[0] <= rect.w and 0 <= p[1] <= rect.h}


def barometric_curve(scale, total, g, m):
    pts = set()
    for h in range(256):
        e = math.exp((-g / m) * h)
        dn = (((total * e) * 6.4) * g) / m
        p = scale.point(h, dn)
        if p:
            pts.add(p)
    return pts


def maxwell_curve(scale, total, m):
    pts = set()
    for k in range(200):
        v = -30 + 0.3 * k
        f = math.sqrt(1 / (math.pi * m)) * math.exp(-(v * v) / m)
        dn = (total * f) * 1.5
        p = scale.point(v, dn)
        if p:
            pts.add(p)
    return pts


def disk_colour(i):
    return ((i + 7) % 15) + 1


def sim_states(frames, n=5, radius=20.0, gravity=1.0, frame_time=1.5):
    """states[f][i] = (x, y, vx, vy) after f advances (f = 0 is the start), disks 1..n."""
    r = u.run(u.gasbox_sim(), ["--n", n, "--radius", repr(radius), "--gravity", repr(gravity),
                               "--frame-time", repr(frame_time), "--frames", frames],
              display=None)
    if r.code != 0:
        u.fail("gasbox-sim failed: %r" % r)
    states = {}
    for row in csv.DictReader(io.StringIO(r.stdout)):
        f, i = int(row["frame"]), int(row["disk"])
        states.setdefault(f, {})[i] = tuple(float(row[k]) for k in ("x", "y", "vx", "vy"))
    return states


def mean_square_speed(state):
    n = len(state)
    m = 0.0
    for i in range(1, n + 1):
        vx, vy = state[i][2], state[i][3]
        m = (vx * vx + m) + vy * vy
    return m / n


class Screen:
    """An indexed PNG of the screen, read in screen or window coordinates."""

    def __init__(self, path):
        self.img = u.read_png(path)

    def at(self, x, y):
        return u.index_at(self.img, x, y)

    def win(self, rect, x, y):
        return self.at(rect.inner[0] + x, rect.inner[2] + y)

"""The demonstration recordings of data/, replayed headless from the start of the program: each
sets the table as its experiment needs, and the charts then show what the demo is named for.
The Maxwell demo fills the vx histogram under its curve, the barometric demo's heights fall
off as the barometric curve does, and the click demo starts its run with Sound = 1. The first
two show it for a minute: their histograms stay on the chart's scale, the runs started afresh
show it again, and the barometric demo's gas is one whose heights follow the barometric law
in gasbox-sim. The recordings are also exactly what scripts/make-demos.py writes."""

import concurrent.futures
import importlib.util
import math
import os
import re
import subprocess
import sys

import pytest

import app_model as am
import run_gasbox as u
import screen_model as sm
import table_model as t

W, H = 640, 480
GEO = t.Geometry(W, H)
WINDOWS = am.layout(W, H)[0]
FRAMES = 400
MINUTE = 3600   # frames: a minute of watching at 60 frames a second


def make_demos():
    spec = importlib.util.spec_from_file_location(
        "make_demos", os.path.join(u.source_dir(), "scripts", "make-demos.py"))
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


MD = make_demos()
# Frames from one run's start to the next one's: the frames the run loop waits, and one for
# each key it reads (Tab of each visit, Del).
MAXWELL_CYCLE = MD.MAXWELL_WATCH + MD.SETTLE + 4
BAROMETRIC_CYCLE = MD.BAROMETRIC_WATCH + MD.GRAVITY_ON + MD.SETTLE + 5


def replay(name, frames=FRAMES):
    d = u.work_dir("demos_%s_%d" % (name, frames))
    png = os.path.join(d, "screen.png")
    demo = os.path.join(u.source_dir(), "data", name + ".dem")
    r = u.run(u.gasbox(), env={"GASBOX_PLAYBACK": demo, "GASBOX_FRAMES": frames,
                               "GASBOX_SNAPSHOT": png}, cwd=d)
    u.check(r.code == 0, "%s: exit code 0" % name, r)
    if not os.path.isfile(png):
        u.fail("%s: no snapshot" % name)
    return u.read_png(png)


def texts(**values):
    out = list(t.RUN_TEXTS)
    for k, v in values.items():
        out[t.LABELS.index(k + "=")] = v
    return out


def bins_on_screen(png, rect, bins, step_colour, curve_colour):
    """Per bin of a histogram chart: (count of its step line, value of the newest curve over
    it), read off the screen in the counts of the chart (0 at the bottom row, 1000 at the
    top). None where the screen shows no step or no curve in the bin's middle columns."""
    s = am.Scale(rect, 0.0, 1.0, 0.0, 1000.0)
    count = lambda row: (s.by - row) / -s.ky
    out = []
    for k in range(bins):
        left = math.trunc(s.kx * (k / bins) + s.bx)
        right = math.trunc(s.kx * ((k + 1) / bins) + s.bx)
        middle = range(left + 2, right - 1)
        steps, curve = [], []
        for x in middle:
            column = [u.index_at(png, rect.inner[0] + x, rect.inner[2] + y)
                      for y in range(rect.h + 1)]
            steps += [y for y, c in enumerate(column) if c == step_colour]
            # Each frame draws the curve anew over the older, lower copies: the newest is the
            # highest one.
            curve += [min(y for y, c in enumerate(column) if c == curve_colour)] \
                if curve_colour in column else []
        # The step's level row is the one most of its middle columns share.
        step = max(set(steps), key=steps.count) if steps else None
        out.append((None if step is None else count(step),
                    None if not curve else count(sum(curve) / len(curve))))
    return out


def at_top(png, rect, colour):
    """Whether a histogram's step reaches the top of its chart (1000 counts): a step pixel in
    the window's top two rows (the curve, drawn later, may cover the top one)."""
    return any(u.index_at(png, rect.inner[0] + x, rect.inner[2] + y) == colour
               for y in (0, 1) for x in range(rect.w + 1))


def stays_on_scale(name, window, colour, cycle, runs):
    """The demo's histogram is below the top of its chart all through the first minute:
    checked at the last frame of each run, where the counts are highest, at the minute, and
    every 200 frames between."""
    frames = sorted(set(range(200, MINUTE + 1, 200)) | {k * cycle - 2 for k in range(1, runs)})
    with concurrent.futures.ThreadPoolExecutor(4) as pool:
        tops = list(pool.map(lambda f: at_top(replay(name, f), WINDOWS[window], colour), frames))
    reached = [f for f, top in zip(frames, tops) if top]
    u.check(not reached, "%s: the histogram stays on its scale for a minute (at the top in "
            "frames %s)" % (name, reached[:5]))


def box_pixels(png):
    r = WINDOWS["box"]
    return [u.index_at(png, r.inner[0] + x, r.inner[2] + y)
            for y in range(r.h + 1) for x in range(r.w + 1)]


def afresh(name, frames, cycle, runs):
    """The demo's last run shows its disks where the first run shows them, frame for frame:
    each start afresh is the first start over."""
    last = frames + (runs - 1) * cycle
    u.check(last < MINUTE, "%s: the last run is watched within the minute" % name, last)
    u.check(box_pixels(replay(name, frames)) == box_pixels(replay(name, last)),
            "%s: the disks of frame %d of the last run are those of the first" % (name, frames))
    return last


def maxwell(frames=FRAMES):
    png = replay("maxwell", frames)
    t.check_table(png, GEO, texts(g="0.00000", n="25", ih="3"), "colour", "maxwell")
    bins = bins_on_screen(png, WINDOWS["vxhist"], 40, sm.VX_STEP, sm.MAXWELL)
    u.check(all(c is not None for _, c in bins), "maxwell: the curve is drawn over every bin",
            bins)
    steps = [s or 0.0 for s, _ in bins]
    curve = [c or 0.0 for _, c in bins]
    peak = max(range(40), key=lambda k: curve[k])
    # Filled: the accumulated counts stand tall, peaked in the middle like the curve.
    u.check(max(steps) > 250, "maxwell: the accumulated histogram stands tall", max(steps))
    u.check(peak in (19, 20), "maxwell: the curve peaks at vx = 0", peak)
    u.check(sum(steps[:20]) > 0.8 * sum(steps[20:]) and sum(steps[20:]) > 0.8 * sum(steps[:20]),
            "maxwell: the histogram is as high left of 0 as right of it", steps)
    # Under the curve: bin by bin, the histogram stays close to it.
    off = sum(abs(a - b) for a, b in zip(steps, curve)) / max(sum(curve), 1.0)
    u.check(off < 0.15, "maxwell: the histogram follows the curve (mean deviation %.3f)" % off,
            list(zip(steps, curve)))


def barometric(frames=300):
    png = replay("barometric", frames)
    t.check_table(png, GEO, texts(R="3.00000", g="3.00000", n="25", ih="3"), "colour",
                  "barometric")
    bins = bins_on_screen(png, WINDOWS["yhist"], 30, sm.Y_STEP, sm.BAROMETRIC)
    steps = [s or 0.0 for s, _ in bins]
    curve = [c or 0.0 for _, c in bins]
    # Near the floor the disks may lie in layers, and high up the few counts hide under the
    # curve: the bins from four radii above the floor up to where the curve has fallen to a
    # tenth show the gas itself. There the histogram must fall off as the curve does,
    # keeping a steady ratio to it, while the curve itself falls to a fraction.
    radius = 3.0
    inside = [k for k in range(30) if k * 256 / 30 >= 4 * radius and
              curve[k] >= 0.1 * curve[0]]
    u.check(all(bins[k][0] is not None and curve[k] > 0 for k in inside),
            "barometric: a step and the curve over every bin inside the gas", bins)
    u.check(curve[inside[0]] > 4 * curve[inside[-1]],
            "barometric: the curve falls off over the height of the box",
            (curve[inside[0]], curve[inside[-1]]))
    ratios = [steps[k] / curve[k] for k in inside if curve[k] > 0] or [0.0]
    mean = sum(ratios) / len(ratios)
    spread = max(abs(r / mean - 1) for r in ratios) if mean else 1.0
    u.check(0.8 < mean < 2.5 and spread < 0.35,
            "barometric: the histogram falls off as the curve does (ratio %.2f, spread %.2f)"
            % (mean, spread), list(zip(steps, curve)))
    low, high = sum(steps[:15]), sum(steps[15:])
    u.check(low > 2 * high, "barometric: the lower half of the box holds most of the gas",
            (low, high))


def barometric_gas():
    # The same gas in gasbox-sim: its heights follow the barometric law of its temperature
    # (a dense gas in layers would not).
    d = u.work_dir("demos_barometric_sim")
    r = u.run(u.gasbox_sim(), ["--n", 25, "--radius", 3, "--gravity", 3, "--frames", 20000,
                               "--skip", 100, "--every", 0, "--histograms",
                               os.path.join(d, "h.csv")], cwd=d)
    m = re.search(r"^height: .*ks_maxwell=([0-9.eE+-]+)", r.stderr, re.M)
    u.check(r.code == 0 and m is not None and float(m.group(1)) <= 0.05,
            "barometric: the heights' Kolmogorov distance to the barometric law is 0.05 or less",
            r.stderr)


def click():
    # Right after the start-up poll the table has taken n = 3 and Sound = 1, and the first run
    # starts with them (a run takes Sound over at its start).
    png = replay("click", 1)
    t.check_table(png, GEO, texts(n="3", Sound="1", ih="0"), "colour", "click at its start")
    t.check_fresh_run(png, W, H, 3, 20.0, "click")
    png = replay("click")
    t.check_table(png, GEO, texts(n="3", Sound="1", ih="0"), "colour", "click")


def regenerated():
    d = u.work_dir("demos_regenerated")
    r = subprocess.run([sys.executable, os.path.join(u.source_dir(), "scripts", "make-demos.py"),
                        d], stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    u.check(r.returncode == 0, "make-demos.py runs", r.stdout)
    for name in ("maxwell.dem", "barometric.dem", "click.dem"):
        with open(os.path.join(d, name), "rb") as a, \
                open(os.path.join(u.source_dir(), "data", name), "rb") as b:
            u.check(a.read() == b.read(), "data/%s is what make-demos.py writes" % name)


def test_maxwell():
    maxwell()


def test_barometric():
    barometric()


def test_barometric_gas():
    barometric_gas()


# Started afresh, the charts show it again.
def test_maxwell_afresh():
    maxwell(afresh("maxwell", FRAMES, MAXWELL_CYCLE, MD.MAXWELL_RUNS))


def test_barometric_afresh():
    barometric(afresh("barometric", 300, BAROMETRIC_CYCLE, MD.BAROMETRIC_RUNS))


@pytest.mark.parametrize("name,window,colour,cycle,runs", [
    ("maxwell", "vxhist", sm.VX_STEP, MAXWELL_CYCLE, MD.MAXWELL_RUNS),
    ("barometric", "yhist", sm.Y_STEP, BAROMETRIC_CYCLE, MD.BAROMETRIC_RUNS),
], ids=["maxwell", "barometric"])
def test_stays_on_scale(name, window, colour, cycle, runs):
    stays_on_scale(name, window, colour, cycle, runs)


def test_click():
    click()


def test_regenerated():
    regenerated()

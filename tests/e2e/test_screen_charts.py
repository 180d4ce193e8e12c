"""The four chart windows of the default run (n = 5, R = 20, g = 1, ih = 1) on the real
program, headless, after a known number of frames: the scatter, both histograms and the
barometric curve pixel by pixel against a model painted from the drawing rules, the disks at
their pixels in their colours, and the axes and labels in colour 3."""

import math
import os

import pytest

import app_model as am
import run_gasbox as u
import screen_model as sm

FRAMES = (1, 2, 41, 300)


def snapshot(work, frames):
    png = os.path.join(work, "f%d.png" % frames)
    r = u.run(u.gasbox(), env={"GASBOX_FRAMES": frames, "GASBOX_SNAPSHOT": png}, cwd=work)
    u.check(r.code == 0, "%d frames: exit code 0" % frames, r)
    return am.Screen(png)


def check_labels(screen, model):
    sc, vx, y = model.scatter, model.vx, model.y
    r = am.round_half_away
    cases = [
        (screen, sc, model.scatter_scale, "Vx", "Vy"),
        (screen, vx, model.vx_scale, "vx", "dn/dvx"),
        (screen, y, model.y_scale, "y", "dn"),
    ]
    for scr, canvas, s, xl, yl in cases:
        x0, y_top = r(s.bx), r(s.ky * s.y_max + s.by)
        x_right, y0 = r(s.kx * s.x_max + s.bx), r(s.by)
        u.check(sm.label_inked(scr, canvas, x0 + 4, y_top + 4, yl, 3) >= 4 * len(yl),
                "label %s inked in colour 3 at (%d, %d)" % (yl, x0 + 4, y_top + 4))
        lx, ly = x_right - 8 * len(xl) - 2, y0 - 10
        u.check(sm.label_inked(scr, canvas, lx, ly, xl, 3) >= 4 * len(xl),
                "label %s inked in colour 3 at (%d, %d)" % (xl, lx, ly))


def other_screens(work, states, frames=100):
    """EGA 640 x 200 and Hercules 720 x 348: the same charts in their own windows, and the
    disks' circles reaching their horizontal radius left and right of their centres (the
    vertical radius follows the aspect ratio)."""
    for adapter, args, size, mono in (("ega", ["egalo"], (640, 200), False),
                                      ("hercules", ["detect"], (720, 348), True)):
        name = "%s after %d frames" % (adapter, frames)
        png = os.path.join(work, "%s.png" % adapter)
        r = u.run(u.gasbox(), args, env={"GASBOX_ADAPTER": adapter, "GASBOX_FRAMES": frames,
                                         "GASBOX_SNAPSHOT": png}, cwd=work)
        u.check(r.code == 0, name + ": exit code 0", r)
        screen = am.Screen(png)
        model = sm.ChartModel(*size)
        model.run(states, frames, 5)
        sm.check_window(screen, model.scatter, name + ": scatter", mono)
        sm.check_window(screen, model.vx, name + ": vx histogram", mono)
        sm.check_window(screen, model.y, name + ": height histogram", mono)

        box = model.windows["box"]
        bm = sm.BoxModel(model.box_scale)
        drawn = {i: bm.centre(states[frames - 1][i]) for i in range(1, 6)}
        erased = {i: bm.centre(states[frames - 2][i]) for i in range(1, 6)}
        probed = 0
        for i, (cx, cy) in drawn.items():
            for x in (cx - bm.r, cx + bm.r):
                if not 0 <= x <= box.w:
                    continue
                others = [drawn[j] for j in drawn if j > i] + [erased[j] for j in erased if j > i]
                if any(abs(x - ox) <= bm.r + 3 and abs(cy - oy) <= bm.r + 3 for ox, oy in others):
                    continue
                probed += 1
                want = 1 if mono else am.disk_colour(i)
                u.check(screen.win(box, x, cy) == want, "%s: disk %d at window pixel (%d, %d)"
                        % (name, i, x, cy), screen.win(box, x, cy))
        u.check(probed >= 4, name + ": enough clear circle points probed", probed)


@pytest.fixture(scope="module")
def states():
    return am.sim_states(max(FRAMES))


@pytest.mark.parametrize("frames", FRAMES)
def test_charts_and_box_against_the_model(frames, states):
    work = u.work_dir("screen_charts_%d" % frames)
    screen = snapshot(work, frames)
    model = sm.ChartModel(640, 480)
    model.run(states, frames, 5)
    sm.check_window(screen, model.scatter, "scatter after %d frames" % frames)
    sm.check_window(screen, model.vx, "vx histogram after %d frames" % frames)
    sm.check_window(screen, model.y, "height histogram after %d frames" % frames)
    sm.check_box(screen, model, states, frames)
    if frames == 1:
        check_labels(screen, model)


def test_other_screens(states):
    other_screens(u.work_dir("screen_charts_other"), states)


def test_worked_values():
    work = u.work_dir("screen_charts_worked")
    # The worked values, straight from the rules rather than the painter.
    s = am.Scale(am.layout(640, 480)[0]["yhist"], 0.0, 256.0, 0.0, 1000.0)
    u.check((s.kx, s.bx, s.ky, s.by) == (0.8984375, 0.0, -0.23, 230.0),
            "height chart scale kx 230/256, ky -0.23, by 230", (s.kx, s.bx, s.ky, s.by))
    y = am.layout(640, 480)[0]["yhist"]
    screen = snapshot(work, 1)
    # First barometric curve: dn(0) = 5 * 6.4 / 13.75 = 2.327..., row trunc(230 - 0.535) = 229;
    # the brown step line of the five disks lies under it on rows 229/230 elsewhere.
    dn0 = 5 * 6.4 / 13.75
    u.check(math.trunc(-0.23 * dn0 + 230) == 229, "dn(0) of the first curve is on row 229")
    u.check(screen.win(y, 0, 229) == sm.BAROMETRIC, "barometric curve starts at (0, 229) in red",
            screen.win(y, 0, 229))
    # Height 128: column 115; dn there is tiny, so row 229 too, unless under the bin's top.
    dn128 = 5 * math.exp(-128 / 13.75) * 6.4 / 13.75
    u.check(math.trunc(-0.23 * dn128 + 230) == 229, "dn(128) on row 229")
    u.check(screen.win(y, 115, 229) == sm.BAROMETRIC, "curve point of height 128 in column 115")
    # The vertical axis of the height chart stays cyan above the curve and the step line.
    u.check(all(screen.win(y, 0, row) == 3 for row in range(0, 220)),
            "height chart's vertical axis in colour 3 at column 0")
    # Scatter axes cross at column 115, row round(114.5) = 115 (halves away from zero).
    sc = am.layout(640, 480)[0]["scatter"]
    u.check(screen.win(sc, 115, 60) == 3 and screen.win(sc, 114, 60) == 0, "Vy axis at column 115")
    u.check(screen.win(sc, 60, 115) == 3 and screen.win(sc, 60, 114) == 0, "Vx axis on row 115")

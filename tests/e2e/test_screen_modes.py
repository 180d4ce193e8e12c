"""The charts after the user changes ih and n through the table, on the real program,
headless, with keystroke playback: accumulated histograms with the Maxwell curve over them,
mode 2 clearing only the height counts, and a long run of 25 disks whose sample totals pass
the 16-bit range while the curves stay where the formulas put them."""

import math
import os

import app_model as am
import run_gasbox as u
import screen_model as sm

CLEAR = [u.KEY_DEL] * 8


def edit_ih(value):
    # Tab starts on R: Up leaves it as it was and goes round to ih, the last row.
    return [u.KEY_UP] + CLEAR + u.typed(str(value)) + [u.KEY_ESC]


def run_with(work, name, records, frames):
    rec = u.write_playback(os.path.join(work, name + ".dem"), records)
    png = os.path.join(work, name + ".png")
    r = u.run(u.gasbox(), env={"GASBOX_FRAMES": frames, "GASBOX_SNAPSHOT": png,
                               "GASBOX_PLAYBACK": rec}, cwd=work)
    u.check(r.code == 0, name + ": exit code 0", r)
    return am.Screen(png)


def check_windows(screen, model, what):
    sm.check_window(screen, model.scatter, what + ": scatter")
    sm.check_window(screen, model.vx, what + ": vx histogram and Maxwell curves")
    sm.check_window(screen, model.y, what + ": height histogram and barometric curves")


def accumulating(work):
    # A key recorded after k empty tests comes at the poll of frame k (the start-up poll is
    # the first test); after a key, the count starts again from the next frame's poll.
    first, second, frames = 5, 120, 200
    records = [(first, u.KEY_TAB)] + edit_ih(3) + [(second - first - 1, u.KEY_TAB)] + edit_ih(2)
    screen = run_with(work, "ih", records, frames)
    states = am.sim_states(frames)
    model = sm.ChartModel(640, 480)
    model.run(states, frames, 5, mode_changes={first: 3, second: 2})
    check_windows(screen, model, "ih 3 from frame %d, 2 at frame %d" % (first, second))
    sm.check_box(screen, model, states, frames)

    # The last Maxwell curve, scaled to the samples of every frame since ih left 1.
    total = 5 * (frames - first)
    u.check(model.vx_total == total, "vx sample total grows only while ih > 1", model.vx_total)
    s, vx = model.vx_scale, model.windows["vxhist"]
    peak = total * math.sqrt(1 / (math.pi * 13.75)) * 1.5
    px, py = math.trunc(s.bx), math.trunc(s.ky * peak + s.by)
    u.check(screen.win(vx, px, py) == sm.MAXWELL, "Maxwell peak dn %.1f at (%d, %d) in colour 10"
            % (peak, px, py), screen.win(vx, px, py))

    # Mode 2 cleared the height counts once and nothing else: the vx counts still hold every
    # frame since frame `first`, the height counts only those since frame `second`.
    vx_samples = sum(model.vx_counts)
    y_samples = sum(model.y_counts)
    u.check(y_samples <= 5 * (frames - second), "height counts restarted at mode 2", y_samples)
    u.check(vx_samples > 5 * (frames - second) + 100, "vx counts kept through mode 2", vx_samples)
    other = sm.ChartModel(640, 480)
    other.run(states, frames, 5, mode_changes={first: 3, second: 1, second + 1: 3})
    u.check(sm.compare_window(screen, other.vx, "vx")[0] > 0,
            "a vx histogram cleared with the heights would look different")


def many_disks(work):
    # Tab at frame 1, Down three times to n, 25, Esc: the run restarts with 25 disks.
    run2 = 1800
    records = [(1, u.KEY_TAB)] + [u.KEY_DOWN] * 3 + CLEAR + u.typed("25") + [u.KEY_ESC]
    screen = run_with(work, "n25", records, 1 + run2)
    model = sm.ChartModel(640, 480)
    model.run(am.sim_states(1), 1, 5)
    states = am.sim_states(run2, n=25)
    model.run(states, run2, 25)
    u.check(model.msq == 276.25, "mean square speed of 25 disks", model.msq)
    u.check(model.y_total == 25 * run2 and model.y_total > 32767,
            "the height sample total passes the 16-bit range", model.y_total)
    check_windows(screen, model, "25 disks for %d frames" % run2)
    sm.check_box(screen, model, states, run2, n=25, min_probed=25)
    # dn(0) = 45000 * 6.4 / 276.25 > 1000: the curve's first heights lie on the top row.
    y, s = model.windows["yhist"], model.y_scale
    top = [h for h in range(256) if (25 * run2 * math.exp(-h / 276.25) * 6.4) / 276.25 >= 1000]
    u.check(len(top) > 5, "some heights of the last curve are at or above 1000", top)
    cols = sorted({math.trunc(s.kx * h + s.bx) for h in top})
    u.check(all(screen.win(y, c, 0) == sm.BAROMETRIC for c in cols),
            "last barometric curve on the top row at columns %s..%s" % (cols[0], cols[-1]))


def test_accumulating():
    accumulating(u.work_dir("screen_modes_accumulating"))


def test_many_disks():
    many_disks(u.work_dir("screen_modes_many"))

"""Editing the parameter table on the real program, headless, with playback files: Tab, a
new n and Enter (or Esc) restart the run with that many disks; a text that does not convert
keeps the cursor in its cell; whatever value is typed, the program runs on and the table
shows the value in effect."""
import os

import pytest

import run_gasbox as u
import table_model as t

W, H = 640, 480
GEO = t.Geometry(W, H)
# Two empty key tests (the start-up poll and the first frame's) before Tab: the table
# editor opens in the second frame's poll, so a changed n or R restarts the run after the
# second frame, and the third frame draws the new run's disks where the run put them.
TAB_AT = 2
FIRST_NEW_FRAME = 3


def edit_keys(edits, leave=u.KEY_ESC):
    return t.edit_keys(edits, TAB_AT, leave)


def run(name, keys, frames):
    d = u.work_dir("table_edit_" + name)
    png = os.path.join(d, "screen.png")
    u.write_playback(os.path.join(d, "keys.dem"), keys)
    r = u.run(u.gasbox(), env={"GASBOX_PLAYBACK": "keys.dem", "GASBOX_SNAPSHOT": png,
                               **({"GASBOX_FRAMES": frames} if frames else {})}, cwd=d)
    u.check(r.code == 0, "%s: exit code 0" % name, r)
    u.check("Runtime error" not in r.stdout and "ОШИБКА" not in r.stdout,
            "%s: nothing on the console" % name, r.stdout)
    if not os.path.isfile(png):
        u.fail("%s: no snapshot" % name)
    return u.read_png(png)


def texts(**changed):
    out = list(t.RUN_TEXTS)
    for k, v in changed.items():
        out[{"R": t.R, "t": t.T, "g": t.G, "n": t.N, "Sound": t.SOUND, "ih": t.IH}[k]] = v
    return out


def test_new_n_restarts_the_run():
    # Enter stores 9 and moves on to Sound; Esc there leaves the table.
    png = run("enter", [(TAB_AT, u.KEY_TAB), u.KEY_DOWN, u.KEY_DOWN, u.KEY_DOWN, "9",
                        u.KEY_ENTER, u.KEY_ESC], FIRST_NEW_FRAME)
    t.check_table(png, GEO, texts(n="9"), "colour", "n = 9 with Enter")
    t.check_fresh_run(png, W, H, 9, 20.0, "n = 9 with Enter")
    # Esc on the edited cell keeps the change too.
    png = run("esc", [(TAB_AT, u.KEY_TAB), u.KEY_DOWN, u.KEY_DOWN, u.KEY_DOWN, "9",
                      u.KEY_ESC], FIRST_NEW_FRAME)
    t.check_table(png, GEO, texts(n="9"), "colour", "n = 9 with Esc")
    t.check_fresh_run(png, W, H, 9, 20.0, "n = 9 with Esc")
    # Without Tab the first run goes on: its disks have left the starting grid.
    png = run("none", [], FIRST_NEW_FRAME)
    moved = sum(1 for colour, pts in t.disk_marks(W, H, 5, 20.0).values()
                for x, y in pts if u.index_at(png, x, y) == colour)
    u.check(moved < 10, "without an edit the disks are not back on the grid", moved)


def test_text_that_does_not_convert_keeps_the_cell():
    # "1-2" does not convert: Enter, Esc and Up are forgotten, the cursor starts again at the
    # first character of the same cell. The recording runs out there: the program ends with
    # the cell still being edited.
    keys = [(TAB_AT, u.KEY_TAB), u.KEY_DOWN, u.KEY_DOWN, u.KEY_DOWN, "1", "-", "2",
            u.KEY_ENTER, u.KEY_ESC, u.KEY_UP]
    png = run("bad_text", keys, 50)
    t.check_table(png, GEO, texts(n="5"), "colour", "1-2 in the n cell",
                  edit=(t.N, "1-2", 1))
    # Put right, it is stored and the run restarts with it.
    png = run("bad_text_fixed", keys + [u.KEY_DEL] * 3 + ["7", u.KEY_ENTER, u.KEY_ESC],
              FIRST_NEW_FRAME)
    t.check_table(png, GEO, texts(n="7"), "colour", "1-2 then 7")
    t.check_fresh_run(png, W, H, 7, 20.0, "1-2 then 7")


# Values outside what the experiment can run with are brought to the nearest bound when the
# table editor is left; values it can run with stand. (what, edits, table texts afterwards,
# the new run's n and R or None when the run goes on)
R_LIMIT_5 = 25.1        # five columns: (256 / 5 - 1) / 2
R_LIMIT_25 = 20.83333   # six rows, cut to the cell's five decimals
BOUNDS = [
    ("n = 0", [(t.N, "0")], texts(n="1"), (1, 20.0)),
    ("n = -3", [(t.N, "-3")], texts(n="1"), (1, 20.0)),
    ("n = 26", [(t.N, "26")], texts(n="25"), (25, 20.0)),
    ("n = 70000 (low bits 4464)", [(t.N, "70000")], texts(n="25"), (25, 20.0)),
    ("n = -70000 (low bits -4464)", [(t.N, "-70000")], texts(n="1"), (1, 20.0)),
    ("R = 0", [(t.R, "0")], texts(R="0.50000"), (5, 0.5)),
    ("R = -5", [(t.R, "-5")], texts(R="0.50000"), (5, 0.5)),
    ("R = 100", [(t.R, "100")], texts(R="25.10000"), (5, R_LIMIT_5)),
    ("R = 25 with n = 25", [(t.R, "25"), (t.N, "25")], texts(R="20.83333", n="25"),
     (25, R_LIMIT_25)),
    ("t = -5", [(t.T, "-5")], texts(t="0.00000"), None),
    ("t = 1e30", [(t.T, "1e30")], texts(t="1.0E+03"), None),
    ("g = 0", [(t.G, "0")], texts(g="0.00000"), None),
    ("g = -3", [(t.G, "-3")], texts(g="-3.00000"), None),
    ("g = 1e38", [(t.G, "1e38")], texts(g="1.0E+03"), None),
    ("g = -1e38", [(t.G, "-1e38")], texts(g="-1.0E+03"), None),
    ("Sound = 70000 (low bits)", [(t.SOUND, "70000")], texts(Sound="4464"), None),
    ("ih = -7", [(t.IH, "-7")], texts(ih="-7"), None),
    ("smallest disks, longest frames, strongest pull",
     [(t.R, "0"), (t.T, "1e30"), (t.G, "1e38"), (t.N, "25")],
     texts(R="0.50000", t="1.0E+03", g="1.0E+03", n="25"), (25, 0.5)),
    # The most events a frame can hold: a full box, long frames, strong pull.
    ("largest disks, longest frames, strongest pull",
     [(t.R, "100"), (t.T, "1e30"), (t.G, "1e38"), (t.N, "25")],
     texts(R="20.83333", t="1.0E+03", g="1.0E+03", n="25"), (25, R_LIMIT_25)),
]


@pytest.mark.parametrize("k", range(len(BOUNDS)), ids=[b[0] for b in BOUNDS])
def test_typed_values_are_kept_runnable(k):
    what, edits, shown, restart = BOUNDS[k]
    keys = edit_keys(edits)
    # Some frames after the edit: the program runs on and the table still shows it.
    png = run("bounds_%d" % k, keys, FIRST_NEW_FRAME + 3)
    t.check_table(png, GEO, shown, "colour", what)
    if restart:
        png = run("bounds_%d_start" % k, keys, FIRST_NEW_FRAME)
        t.check_fresh_run(png, W, H, restart[0], restart[1], what)

"""The parameter table's geometry and colours on the real program's screens, headless: the
rows spread evenly over the table window's inner height, labels and value cells in the
adapter's colours, and the edit cell (its fill, its text and its underline cursor) over the
row being edited. Each check compares the whole inner area of the table window with the
picture worked out from the layout rules, pixel by pixel."""
import os

import pytest

import run_gasbox as u
import table_model as t

# adapter, command line, screen size, colour scheme
DISPLAYS = [
    ("vga", [], (640, 480), "colour"),
    ("ega", ["detect"], (640, 350), "colour"),
    ("vga", ["egalo"], (640, 200), "colour"),
    ("hercules", ["detect"], (720, 348), "mono"),
]


def run(name, adapter, args, keys, frames=None):
    d = u.work_dir("table_geometry_" + name)
    png = os.path.join(d, "screen.png")
    env = {"GASBOX_ADAPTER": adapter, "GASBOX_SNAPSHOT": png}
    if keys is not None:
        u.write_playback(os.path.join(d, "keys.dem"), keys)
        env["GASBOX_PLAYBACK"] = "keys.dem"
    if frames:
        env["GASBOX_FRAMES"] = frames
    r = u.run(u.gasbox(), args, env=env, cwd=d)
    u.check(r.code == 0, "%s: exit code 0" % name, r)
    if not os.path.isfile(png):
        u.fail("%s: no snapshot" % name)
    return u.read_png(png)


def test_rows_on_640_by_480():
    # The numbers the layout rules give on the default screen, so that the model used below
    # is itself pinned down.
    g = t.Geometry(640, 480)
    u.check(g.height == 466 and g.width == 171, "VGA table window inner size 171 x 466",
            (g.width, g.height))
    u.check(g.rows == [53, 122, 191, 260, 329, 398], "VGA rows at y = 53, 122, ...", g.rows)
    u.check((g.left + g.value_x, g.top + g.rows[0]) == (551, 54), "R cell at (551, 54)")
    u.check(g.cell(t.R)[1] - g.cell(t.R)[0] + 1 == 74 and g.cell(t.N)[1] - g.cell(t.N)[0] + 1 == 58,
            "cells of width 8 and 6 are 74 and 58 pixels wide")
    g = t.Geometry(640, 350)
    u.check(g.height == 336 and g.rows == [35, 86, 137, 188, 239, 290],
            "EGA rows at y = 35, 86, ... for an inner height of 336", (g.height, g.rows))


DISPLAY_IDS = ["-".join([d[0]] + list(d[1])) for d in DISPLAYS]


@pytest.mark.parametrize("adapter, args, size, scheme", DISPLAYS, ids=DISPLAY_IDS)
def test_table_at_start_up(adapter, args, size, scheme):
    w, h = size
    name = "%s %s" % (adapter, " ".join(args))
    png = run("start_" + adapter + "_" + "_".join(args), adapter, args, None, frames=1)
    u.check((png.width, png.height) == (w, h), "%s: screen %d x %d" % (name, w, h))
    t.check_table(png, t.Geometry(w, h), t.START_TEXTS, scheme, name + " after one frame")


# Tab at the start-up poll opens the editor on the first row before any run; the recording
# then runs out while the editor waits, and the program ends with the cell being edited.
EDITS = [
    ("R, cursor on the first character", [], (t.R, "20.00000", 1)),
    ("R, End: cursor on the last cell", [u.KEY_END], (t.R, "20.00000", 8)),
    ("n, End: cursor one past the text", [u.KEY_DOWN] * 3 + [u.KEY_END], (t.N, "5", 2)),
    ("Up from R wraps to ih", [u.KEY_UP], (t.IH, "0", 1)),
    ("Down from ih wraps to R", [u.KEY_UP, u.KEY_DOWN], (t.R, "20.00000", 1)),
    ("g typed over", [u.KEY_DOWN, u.KEY_DOWN, "7"], (t.G, "7.00000", 2)),
]


@pytest.mark.parametrize("k", range(len(EDITS)), ids=[e[0] for e in EDITS])
@pytest.mark.parametrize("adapter, args, size, scheme", DISPLAYS, ids=DISPLAY_IDS)
def test_edit_cell(adapter, args, size, scheme, k):
    w, h = size
    what, keys, edit = EDITS[k]
    geo = t.Geometry(w, h)
    name = "%s %s: %s" % (adapter, " ".join(args), what)
    png = run("edit_%s_%s_%d" % (adapter, "_".join(args), k), adapter, args,
              [(0, u.KEY_TAB)] + keys)
    texts = list(t.START_TEXTS)
    if edit[0] == t.G:
        texts[t.G] = "1.00000"  # the table still shows the value being replaced
    t.check_table(png, geo, texts, scheme, name, edit=edit)

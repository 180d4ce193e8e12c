"""The command keys of the running experiment on the real program, headless, with playback
files: Space redraws the table at once and the run goes on; another key is used up without
a redraw; Del blacks out the experiment area and the charts come back framed at the next
frame; End ends the program with exit code 0 at once."""
import os

import app_model as m
import run_gasbox as u
import table_model as t

W, H = 640, 480
GEO = t.Geometry(W, H)
WINDOWS, MAIN_RIGHT, MAIN_BOTTOM, _ = m.layout(W, H)
# Three empty key tests (start-up poll, frames 1 and 2) before the key: it is read in the
# third frame's poll.
KEY_AT = 3
KEY_FRAME = 3


def run(name, keys, frames):
    d = u.work_dir("keys_commands_" + name)
    png = os.path.join(d, "screen.png")
    env = {"GASBOX_SNAPSHOT": png, "GASBOX_FRAMES": frames}
    if keys:
        u.write_playback(os.path.join(d, "keys.dem"), keys)
        env["GASBOX_PLAYBACK"] = "keys.dem"
    r = u.run(u.gasbox(), env=env, cwd=d)
    u.check(r.code == 0, "%s: exit code 0" % name, r)
    u.check(r.stdout == "", "%s: nothing on the console" % name, r.stdout)
    if not os.path.isfile(png):
        u.fail("%s: no snapshot" % name)
    return u.read_png(png)


def pixels(png, rect):
    x0, x1, y0, y1 = rect
    return [u.index_at(png, x, y) for y in range(y0, y1 + 1) for x in range(x0, x1 + 1)]


def colours_in(png, rect):
    return set(pixels(png, rect))


MAIN_OUTER = (0, MAIN_RIGHT, 0, MAIN_BOTTOM)
MAIN_INNER = WINDOWS["main"].inner
HELP = (0, W - 1, MAIN_BOTTOM, H - 1)


def test_space_and_other_keys():
    plain = run("plain", None, KEY_FRAME + 1)
    # Until the first periodic redraw the table shows ih as it was before the first run.
    t.check_table(plain, GEO, t.START_TEXTS, "colour", "no key")
    space = run("space", [(KEY_AT, u.KEY_SPACE)], KEY_FRAME + 1)
    t.check_table(space, GEO, t.RUN_TEXTS, "colour", "Space")
    u.check(pixels(space, MAIN_OUTER) == pixels(plain, MAIN_OUTER),
            "Space: the experiment goes on as without it")
    letter = run("letter", [(KEY_AT, "a")], KEY_FRAME + 1)
    t.check_table(letter, GEO, t.START_TEXTS, "colour", "a letter is used up")
    u.check(pixels(letter, MAIN_OUTER) == pixels(plain, MAIN_OUTER),
            "a letter: the experiment goes on as without it")


def test_delete_key():
    before = run("before_del", None, KEY_FRAME)
    gone = run("del", [(KEY_AT, u.KEY_DEL)], KEY_FRAME)
    inner = pixels(gone, MAIN_INNER)
    u.check(inner == [0] * len(inner), "Del: the main window's inside is black",
            sorted(colours_in(gone, MAIN_INNER)))
    # The chart windows' outer lines lay on the main frame's inner line and were painted out
    # with them; the frame's outer line stays.
    x0 = MAIN_INNER[0] - 1
    u.check(u.index_at(gone, 0, 100) == 14 and u.index_at(gone, x0, 100) == 0,
            "Del: outer frame line kept, inner frame line painted out",
            (u.index_at(gone, 0, 100), u.index_at(gone, x0, 100)))
    u.check(u.index_at(before, x0, 100) == 14, "before Del the chart frame is there")
    t.check_table(gone, GEO, t.START_TEXTS, "colour", "Del leaves the table alone")
    u.check(pixels(gone, HELP) == pixels(before, HELP), "Del leaves the help line alone")

    back = run("del_next", [(KEY_AT, u.KEY_DEL)], KEY_FRAME + 1)
    middle = WINDOWS["box"].right
    for x, y in ((x0, 100), (middle, 100), (100, WINDOWS["box"].bottom),
                 (MAIN_RIGHT - 2, 300), (300, MAIN_BOTTOM - 2)):
        u.check(u.index_at(back, x, y) == 14, "next frame: chart frame at (%d, %d)" % (x, y))
    scatter = WINDOWS["scatter"].inner
    u.check(3 in colours_in(before, scatter), "before Del the scatter has its axes")
    u.check(3 not in colours_in(back, scatter), "after Del the scatter's axes are gone")
    points = pixels(back, scatter).count(13)
    u.check(1 <= points <= 5, "after Del the scatter holds this frame's points only", points)
    box = colours_in(back, WINDOWS["box"].inner)
    u.check({9, 10, 11, 12, 13} <= box, "after Del the box shows the five disks again",
            sorted(box))
    # The histograms come back from the counts Del did not touch.
    u.check(6 in colours_in(back, WINDOWS["yhist"].inner), "height histogram drawn again")
    u.check(5 in colours_in(back, WINDOWS["vxhist"].inner), "vx histogram drawn again")


def test_end_key():
    # End in the third frame's poll: the program ends there, long before the frame limit,
    # showing what that frame drew.
    d = u.work_dir("keys_commands_end")
    png = os.path.join(d, "screen.png")
    u.write_playback(os.path.join(d, "keys.dem"), [(KEY_AT, u.KEY_END)])
    r = u.run(u.gasbox(), env={"GASBOX_PLAYBACK": "keys.dem", "GASBOX_SNAPSHOT": png,
                               "GASBOX_FRAMES": 100000}, cwd=d, timeout=60)
    u.check(r.code == 0, "End: exit code 0", r)
    u.check(r.stdout == "" and r.stderr == "", "End: nothing on the console", r)
    three = run("three_frames", None, KEY_FRAME)
    u.check(os.path.isfile(png) and u.differences(u.read_png(png), three)[0] == 0,
            "End: the screen of the frame whose poll read it")

"""A recorded session in the real window, replayed headless to the same screen.

The session starts with a one-record playback that presses Alt-F5 at the start-up poll, the
first key test of the program; a replay of UNKNOWN.DEM also begins with its first record at
that test, so the idle counts of the recording count from the same point in both runs. Live
keys are typed only once the recording file exists, after the playback has run out.

Typed: Tab, Down x3, 9 (n = 9), Enter, Esc; frames run for a while, with Alt+Enter twice and a
Print Screen, none of which may reach the program; Tab, Alt-F8 (ignored by the editor, ends
the recording). The window's picture, a Print Screen file and the headless replay's snapshot
must then be the same picture; Esc and End end the program with code 0.
"""
import os

import time

import window_util as w
from window_util import u

W, H = 640, 480
SCALE = 2  # the largest whole factor for 640 x 480 on the 1600 x 1200 screen


def test_recorded_session_replays_to_the_same_picture():
    w.require_display()
    d = u.work_dir("window_session")
    # Print Screen takes the next free number: this one is taken.
    taken = os.path.join(d, "gasbox-0001.png")
    with open(taken, "wb") as f:
        f.write(b"not a screenshot of this run")
    u.write_playback(os.path.join(d, "start.dem"), [(0, u.KEY_ALT_F5)])
    dem = os.path.join(d, "UNKNOWN.DEM")

    s = w.Session(d, env={"GASBOX_PLAYBACK": "start.dem"})
    try:
        s.wait_window()
        w.wait_for(lambda: os.path.exists(dem), "UNKNOWN.DEM (Alt-F5 read at the start-up poll)")
        x, y, width, height = s.geometry()
        u.check((width, height) == (W * SCALE, H * SCALE),
                "the window fits the desktop at the largest whole scale", (width, height))
        s.focus()
        # The program records every key as it reads it: the waits below are for that.
        s.keys("Tab", "Down", "Down", "Down", "9", "Return", "Escape")
        s.wait_records(dem, 8, "the table edit read")
        # Hot keys of the window, while frames run: a leak would be read and recorded. The host
        # takes its events in order, so the picture Print Screen writes says it had all three.
        s.keys("alt+Return")
        s.keys("alt+Return")
        s.keys("Print")
        running_shot = os.path.join(d, "gasbox-0002.png")
        w.wait_for(lambda: w.png_written(running_shot), "Print Screen's gasbox-0002.png")
        # The user's pause: a second of frames, which the recording counts before the next key.
        time.sleep(1.0)
        s.keys("Tab")
        s.wait_records(dem, 9, "the second Tab read")
        s.keys("alt+F8")
        shot = s.wait_still("the editor waiting, its screen standing still")
        s.keys("Print")
        editor_shot = os.path.join(d, "gasbox-0003.png")
        w.wait_for(lambda: w.png_written(editor_shot), "Print Screen's gasbox-0003.png")
        s.keys("Escape")
        # Out of the editor the frames run again and the picture moves.
        s.wait_shot(lambda now: now.data != shot.data, "the run going on after Esc")
        s.keys("End")
        code = s.wait_exit()
    finally:
        s.kill()

    u.check(code == 0, "Esc and End end the program with code 0", (code, s.stderr()))
    with open(taken, "rb") as f:
        u.check(f.read() == b"not a screenshot of this run", "a taken screenshot name is kept")

    records = u.read_records(dem)
    keys = [k for _, k in records]
    expected = [u.KEY_F10, u.KEY_TAB, u.KEY_DOWN, u.KEY_DOWN, u.KEY_DOWN, ord("9"), u.KEY_ENTER,
                u.KEY_ESC, u.KEY_TAB]
    u.check(keys == expected,
            "the recording holds the typed keys and nothing of Alt+Enter, Print Screen or Alt-F8",
            [(c, hex(k)) for c, k in records])
    u.check(records[0][0] == 0, "the recording starts with (0, F10)", records[:1])
    # The frames between Esc and the second Tab ran at the program's pace.
    u.check(len(records) == len(expected) and records[-1][0] >= 30,
            "a second or more of frames before the second Tab", records[-1:])

    png = u.read_png(editor_shot)
    u.check((png.width, png.height) == (W, H), "Print Screen saves the emulated screen", (png.width, png.height))
    u.check(u.read_png(running_shot).width == W, "Print Screen while running saves a screen too")

    # The window shows the picture from its top left corner, a whole SCALE x SCALE per pixel.
    rows = w.unscale(shot, 0, 0, W, H, SCALE, SCALE, "window screenshot")
    count, first = w.picture_differences(rows, png)
    u.check(count == 0, "the window's picture is the Print Screen picture, pixel for pixel", (count, first))

    replay_dir = u.work_dir("window_session_replay")
    replay_png = os.path.join(replay_dir, "replay.png")
    r = u.run(u.gasbox(), env={"GASBOX_PLAYBACK": dem, "GASBOX_SNAPSHOT": replay_png}, cwd=replay_dir)
    u.check(r.code == 0, "the headless replay ends in the editor's wait with code 0", r)
    if os.path.exists(replay_png):
        count, first = u.differences(u.read_png(replay_png), png)
        u.check(count == 0, "the replay reaches exactly the recorded screen", (count, first))
    else:
        u.check(False, "the replay writes its snapshot", r)
    # The table shows n = 9: the replay's screen is not merely the start-up screen.
    start_png = os.path.join(replay_dir, "start.png")
    u.write_playback(os.path.join(replay_dir, "tab.dem"), [(0, u.KEY_TAB)])
    r = u.run(u.gasbox(), env={"GASBOX_PLAYBACK": "tab.dem", "GASBOX_SNAPSHOT": start_png}, cwd=replay_dir)
    if os.path.exists(start_png):
        u.check(u.differences(u.read_png(start_png), png)[0] > 0,
                "the recorded screen differs from the table editor at start-up")

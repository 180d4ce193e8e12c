"""Pause and the title in the real window, and the recording of a session with a pause.

The session records from the start (a one-record playback presses Alt-F5 at the first key
test). The title names the recording's file. n = 9 is typed, frames run; Pause halts them: the
title says paused, and a second later the window shows the very same picture. End, the key that
resumes, reaches nothing (the program goes on; the recording does not hold it). Print Screen
names its file in the title for a few seconds. Tab and Alt-F8 end the recording in the editor;
the headless replay of UNKNOWN.DEM reaches the window's final picture pixel for pixel.
"""
import os

import time

import window_util as w
from window_util import u

W, H = 640, 480
SCALE = 2
PAUSED = "gasbox — paused"


def test_pause_and_print_screen_in_a_recording():
    w.require_display()
    d = u.work_dir("window_pause")
    u.write_playback(os.path.join(d, "start.dem"), [(0, u.KEY_ALT_F5)])
    dem = os.path.join(d, "UNKNOWN.DEM")
    recording = "gasbox — recording " + os.path.realpath(dem)

    s = w.Session(d, env={"GASBOX_PLAYBACK": "start.dem"})
    try:
        s.wait_window()
        s.wait_records(dem, 1, "Alt-F5 read at the start-up poll")
        s.wait_title(recording)
        s.focus()
        s.keys("Tab", "Down", "Down", "Down", "9", "Return", "Escape")
        s.wait_records(dem, 8, "the table edit read")

        s.keys("Pause")
        s.wait_title(PAUSED)
        before = s.screenshot()
        time.sleep(1.2)
        after = s.screenshot()
        u.check(before.data == after.data, "paused: no frame ran for a second")
        u.check(s.title() == PAUSED, "the title says paused all the while", s.title())

        s.keys("End")  # resumes, and goes nowhere: the program would end on it
        s.wait_title(recording)
        s.wait_shot(lambda now: now.data != after.data, "the frames running again after the pause")
        u.check(s.running(), "the key that resumed did not reach the program", s.stderr())

        s.keys("Print")
        shot_file = os.path.join(d, "gasbox-0001.png")
        s.wait_title(recording + " — saved gasbox-0001.png")
        w.wait_for(lambda: w.png_written(shot_file), "Print Screen's gasbox-0001.png")
        u.check("экран сохранён в gasbox-0001.png" in s.stderr(),
                "the terminal line for Print Screen stays", s.stderr())
        s.wait_title(recording, timeout=6.0)  # a few seconds later the name goes again

        s.keys("Tab")
        s.wait_records(dem, 9, "the second Tab read")
        s.keys("alt+F8")
        s.wait_title("gasbox")
        final = s.wait_still("the editor waiting, its screen standing still")
        s.keys("Escape")
        s.wait_shot(lambda now: now.data != final.data, "the run going on after Esc")
        s.keys("End")
        code = s.wait_exit()
    finally:
        s.kill()

    u.check(code == 0, "Esc and End end the program with code 0", (code, s.stderr()))
    records = u.read_records(dem)
    keys = [k for _, k in records]
    expected = [u.KEY_F10, u.KEY_TAB, u.KEY_DOWN, u.KEY_DOWN, u.KEY_DOWN, ord("9"), u.KEY_ENTER,
                u.KEY_ESC, u.KEY_TAB]
    u.check(keys == expected, "the recording holds the typed keys, not the pause or its End",
            [(c, hex(k)) for c, k in records])

    replay_dir = u.work_dir("window_pause_replay")
    replay_png = os.path.join(replay_dir, "replay.png")
    r = u.run(u.gasbox(), env={"GASBOX_PLAYBACK": dem, "GASBOX_SNAPSHOT": replay_png},
              cwd=replay_dir)
    u.check(r.code == 0 and os.path.exists(replay_png), "the headless replay ends with code 0", r)
    if os.path.exists(replay_png):
        rows = w.unscale(final, 0, 0, W, H, SCALE, SCALE, "window screenshot")
        count, first = w.picture_differences(rows, u.read_png(replay_png))
        u.check(count == 0, "the replay of the session with its pause reaches the window's picture",
                (count, first))

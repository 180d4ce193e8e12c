"""The window host's faults, in the real window: Print Screen never writes through a link and
leaves no torn or empty picture on a full disk; GASBOX_SCALE is held to the desktop; a flood of
Alt-Enter does not hold up the program's end; a missing sound card gives one line of gasbox's
own on stderr."""
import os
import subprocess
import time

import window_util as w
from window_util import u
import table_model as t


def session_in(d, env=None, out_dir=None):
    s = w.Session(d, env=dict({"GASBOX_LANG": "en"}, **(env or {})), out_dir=out_dir)
    s.wait_window()
    s.focus()
    return s


def end(s):
    s.keys("End")
    return s.wait_exit()


def test_print_screen_never_writes_through_a_link():
    # A link to a file elsewhere, and one to a file not there yet: neither is written.
    d = u.work_dir("window_shot_link")
    outside = u.work_dir("window_shot_link_outside")
    victim = os.path.join(outside, "victim.txt")
    with open(victim, "w") as f:
        f.write("the user's own file")
    os.symlink(os.path.join(outside, "planted.png"), os.path.join(d, "gasbox-0001.png"))
    os.symlink(victim, os.path.join(d, "gasbox-0002.png"))
    s = session_in(d)
    try:
        s.keys("Print")
        w.wait_for(lambda: "gasbox-000" in s.stderr(), "Print Screen's line")
        time.sleep(0.3)
        code = end(s)
    finally:
        s.kill()
    assert code == 0, s.stderr()
    assert not os.path.exists(os.path.join(outside, "planted.png")), "written through a link"
    with open(victim) as f:
        assert f.read() == "the user's own file"
    assert os.path.islink(os.path.join(d, "gasbox-0001.png"))
    assert os.path.islink(os.path.join(d, "gasbox-0002.png"))
    assert w.png_written(os.path.join(d, "gasbox-0003.png"))
    assert "the screen is saved in gasbox-0003.png" in s.stderr()


def test_print_screen_with_every_number_taken_writes_nothing():
    d = u.work_dir("window_shot_all_taken")
    for i in range(1, 10000):
        with open(os.path.join(d, "gasbox-%04d.png" % i), "w") as f:
            f.write("x")
    s = session_in(d)
    try:
        s.keys("Print")
        w.wait_for(lambda: "all taken" in s.stderr() or "saved" in s.stderr(),
                   "Print Screen's line", detail=s.stderr)
        code = end(s)
    finally:
        s.kill()
    assert code == 0, s.stderr()
    with open(os.path.join(d, "gasbox-9999.png"), "rb") as f:
        assert f.read() == b"x", "the last picture was overwritten"
    assert "are all taken: nothing is written" in s.stderr(), s.stderr()


def test_print_screen_on_a_full_disk_leaves_no_file():
    with u.small_disk("window_shot_full") as d:
        s = session_in(d, out_dir=os.path.dirname(d))  # its output off the full disk
        try:
            u.fill(d)
            s.keys("Print")
            w.wait_for(lambda: "gasbox-0001.png" in s.stderr(), "Print Screen's line")
            time.sleep(0.3)
            code = end(s)
        finally:
            s.kill()
        left = sorted(f for f in os.listdir(d) if f.startswith("gasbox-0001"))
        assert code == 0, s.stderr()
        assert left == [], "a torn or empty picture is left: %r\n%s" % (left, s.stderr())
        assert "No space left on device" in s.stderr(), s.stderr()


def test_a_scale_larger_than_the_desktop_is_held_to_it():
    d = u.work_dir("window_scale_cap")
    s = session_in(d, env={"GASBOX_SCALE": 16})
    try:
        _, _, width, height = s.geometry()
        code = end(s)
    finally:
        s.kill()
    assert code == 0, s.stderr()
    # 640 x 480 at scale 2 is the largest that fits 1600 x 1200 with room for a frame.
    assert (width, height) == (1280, 960), (width, height)
    assert s.stderr().count("GASBOX_SCALE=16") == 1 and "scale 2" in s.stderr(), s.stderr()


def test_a_flood_of_alt_enter_does_not_hold_up_the_end():
    d = u.work_dir("window_alt_enter_flood")
    s = session_in(d)
    try:
        s.keys(*["alt+Return"] * 60, delay=1)
        s.keys("End")
        pressed = time.monotonic()
        code = s.wait_exit(timeout=60)
        took = s.ended - pressed
    finally:
        s.kill()
    assert code == 0, s.stderr()
    print("End after 60 Alt-Enter: %.2f s" % took)
    assert took < 1.5, "End took %.2f s behind the toggles" % took


def test_sound_through_alsa_says_only_gasbox_lines():
    d = u.work_dir("window_alsa_quiet")
    u.write_playback(os.path.join(d, "sound.dem"), t.edit_keys([(t.SOUND, "1")]))
    s = w.Session(d, env={"GASBOX_PLAYBACK": "sound.dem", "GASBOX_FRAMES": 120,
                          "SDL_AUDIODRIVER": "alsa", "GASBOX_LANG": "en"})
    try:
        code = s.wait_exit(timeout=60)
    finally:
        s.kill()
    assert code == 0, s.stderr()
    lines = s.stderr().splitlines()
    # Without a sound card, one line says so; with one, nothing is said.
    assert all(line.startswith("gasbox: ") for line in lines) and len(lines) <= 1, lines

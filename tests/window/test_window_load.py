"""What the window costs, measured under the virtual X server and printed:

- processor use while the table editor waits for a key (10 s from /proc/<pid>/stat): under 5 %
  of one core, and the screen stays live (the window shows the edit cell and its cursor, the
  same picture as the headless replay of the same keys);
- processor use and frame rate while the run loop runs n = 25 at GASBOX_FPS=60, scale 2: paced,
  so 720 frames take at least 12 s; with the display's GL a software rasteriser (as under the
  virtual X server) the window presents without it, at most 25 % of one core;
- start-up to the first presented frame: GASBOX_FRAMES=1 ends right after presenting frame 1;
  median at most 100 ms;
- the same two through SDL's GL renderer (SDL_RENDER_DRIVER=opengl), printed for comparison;
- a headless run is not paced: 600 frames take far less than the 10 s of 60 frames a second.
Run with pytest -s (as CTest does) to see the figures.
"""
import os
import statistics
import time

import pytest

import window_util as w
from window_util import u
import table_model as t

W, H = 640, 480
SCALE = 2
MEASURE_S = 10.0


FRAMES = 720
N25_KEYS = [(0, u.KEY_TAB), u.KEY_DOWN, u.KEY_DOWN, u.KEY_DOWN, "2", "5", u.KEY_ENTER, u.KEY_ESC]
# SDL's own GL renderer, as every window presented before: for comparison only.
RENDERERS = [("", {}), (" through SDL's GL renderer", {"SDL_RENDER_DRIVER": "opengl"})]


def figure(text):
    print("figure: " + text, flush=True)


def test_editor_key_wait():
    w.require_display()
    d = u.work_dir("window_load_idle")
    u.write_playback(os.path.join(d, "tab.dem"), [(0, u.KEY_TAB)])
    s = w.Session(d, env={"GASBOX_PLAYBACK": "tab.dem"})
    try:
        s.wait_window()
        # Measured from the moment the editor waits: nothing more is presented.
        before = s.wait_still("the editor waiting for a key")
        c0, t0 = s.cpu_seconds(), time.monotonic()
        time.sleep(MEASURE_S)
        c1, t1 = s.cpu_seconds(), time.monotonic()
        shot = s.screenshot()
        s.focus()
        s.keys("Escape")
        # Out of the editor the frames run again and the picture moves; End is for the run loop.
        s.wait_shot(lambda now: now.data != before.data, "the run going on after Esc")
        s.keys("End")
        code = s.wait_exit()
    finally:
        s.kill()
    idle = 100.0 * (c1 - c0) / (t1 - t0)
    figure("table editor waiting for a key: %.2f %% of one core (%.2f s CPU in %.1f s)"
           % (idle, c1 - c0, t1 - t0))
    u.check(idle < 5.0, "the editor's key wait uses under 5 % of one core", idle)
    u.check(code == 0, "idle: Esc and End end with code 0", (code, s.stderr()))
    snap = os.path.join(d, "editor.png")
    r = u.run(u.gasbox(), env={"GASBOX_PLAYBACK": "tab.dem", "GASBOX_SNAPSHOT": snap}, cwd=d)
    u.check(r.code == 0 and os.path.exists(snap), "the headless editor screen", r)
    if os.path.exists(snap):
        count, first = w.picture_differences(w.unscale(shot, 0, 0, W, H, SCALE, SCALE, "editor shot"),
                                             u.read_png(snap))
        u.check(count == 0, "after 10 s of waiting the window shows the editor with its cursor",
                (count, first))


@pytest.fixture(scope="module")
def n25_dir():
    """A folder with the keys that make n = 25 before the first run."""
    d = u.work_dir("window_load_run")
    u.write_playback(os.path.join(d, "n25.dem"), N25_KEYS)
    return d


def test_keys_make_n25(n25_dir):
    # The keys make n = 25 before the first run: the table of a headless run shows it.
    snap = os.path.join(n25_dir, "n25.png")
    r = u.run(u.gasbox(), env={"GASBOX_PLAYBACK": "n25.dem", "GASBOX_FRAMES": 1,
                               "GASBOX_SNAPSHOT": snap}, cwd=n25_dir)
    u.check(r.code == 0 and os.path.exists(snap), "the headless n = 25 screen", r)
    if os.path.exists(snap):
        texts = list(t.RUN_TEXTS)
        texts[t.N] = "25"
        texts[t.IH] = "0"  # drawn at the start-up poll, before the run set ih
        t.check_table(u.read_png(snap), t.Geometry(W, H), texts, "colour", "n = 25 from the keys")


@pytest.mark.parametrize("what, env", RENDERERS, ids=["own", "sdl_gl"])
def test_running_n25_paced(n25_dir, what, env):
    w.require_display()
    s = w.Session(n25_dir, env=dict({"GASBOX_PLAYBACK": "n25.dem", "GASBOX_FRAMES": FRAMES,
                                     "GASBOX_FPS": 60, "GASBOX_SCALE": SCALE}, **env))
    try:
        s.wait_window()
        # Measured once the run is under way: the picture moves.
        first = s.screenshot()
        s.wait_shot(lambda now: now.data != first.data, "the run under way")
        c0, t0 = s.cpu_seconds(), time.monotonic()
        time.sleep(MEASURE_S)
        c1, t1 = s.cpu_seconds(), time.monotonic()
        code = s.wait_exit(timeout=60)
    finally:
        s.kill()
    running = 100.0 * (c1 - c0) / (t1 - t0)
    wall = s.ended - s.started
    figure("running n = 25 at GASBOX_FPS=60, scale %d%s: %.1f %% of one core (%.2f s CPU "
           "in %.1f s); %d frames in %.2f s (%.1f frames a second, start-up included)"
           % (SCALE, what, running, c1 - c0, t1 - t0, FRAMES, wall, FRAMES / wall))
    u.check(code == 0, "run%s: the frame limit ends with code 0" % what, (code, s.stderr()))
    u.check(wall >= FRAMES / 60.0 - 0.1, "the run loop is paced to 60 frames a second", wall)
    if not env:
        u.check(running <= 25.0, "n = 25 at 60 frames a second takes at most 25 % of one core",
                running)


@pytest.mark.parametrize("what, env", RENDERERS, ids=["own", "sdl_gl"])
def test_start_up(what, env):
    w.require_display()
    dd = u.work_dir("window_load_start")
    times = []
    for _ in range(5):
        s = w.Session(dd, env=dict({"GASBOX_FRAMES": 1, "GASBOX_SCALE": SCALE}, **env))
        try:
            code = s.wait_exit(timeout=30)
        finally:
            s.kill()
        u.check(code == 0, "GASBOX_FRAMES=1 ends with code 0", (code, s.stderr()))
        times.append(s.ended - s.started)
    median = statistics.median(times)
    figure("start-up to the first presented frame%s (GASBOX_FRAMES=1, whole process): "
           "median %.0f ms, range %.0f..%.0f ms over %d runs"
           % (what, 1000 * median, 1000 * min(times), 1000 * max(times), len(times)))
    if not env:
        u.check(median <= 0.100, "start-up to the first presented frame: median at most 100 ms",
                median)


def test_headless_stays_unpaced():
    d = u.work_dir("window_load_headless")
    begun = time.monotonic()
    r = u.run(u.gasbox(), env={"GASBOX_FRAMES": 600}, cwd=d)
    headless = time.monotonic() - begun
    figure("headless, 600 frames of n = 5: %.2f s" % headless)
    u.check(r.code == 0, "headless: the frame limit ends with code 0", r)
    u.check(headless < 600 / 60.0 * 0.8, "a headless run is not paced to 60 frames a second", headless)

"""Ctrl-C and SIGTERM end the program in its window at once, with 130 and 143, wherever it is:
in a frame of hundreds of thousands of events, in an editor's key wait, in a frame of clicks.
And the clicks of one frame block it for a bounded time: with Sound = 1 and the heaviest
values a frame holds some 700,000 collisions, at 30 ms each hours of clicking, yet the run
keeps its frame rate of about a second.
"""
import os
import signal

import time

import window_util as w
from window_util import u
import table_model as t

HEAVY_CLICKS = t.HEAVY + [(t.SOUND, "1")]



def test_signalled():
    w.require_display()
    cases = [
        ("SIGTERM in a long frame", t.edit_keys(t.HEAVY), signal.SIGTERM, 143),
        ("Ctrl-C in a long frame of clicks", t.edit_keys(HEAVY_CLICKS), signal.SIGINT, 130),
        ("SIGTERM in the table editor's key wait", [(0, u.KEY_TAB)], signal.SIGTERM, 143),
    ]
    for what, keys, sig, code in cases:
        d = u.work_dir("window_signal_%d_%d" % (sig, len(keys)))
        u.write_playback(os.path.join(d, "keys.dem"), keys)
        s = w.Session(d, env={"GASBOX_PLAYBACK": "keys.dem"})
        try:
            s.wait_window()
            time.sleep(1.5)  # well into the heavy frames, or the editor's wait
            u.check(s.running(), "%s: still running before the signal" % what, s.stderr())
            sent = time.monotonic()
            s.proc.send_signal(sig)
            got = s.wait_exit(timeout=30)
            took = s.ended - sent
        finally:
            s.kill()
        u.check(got == code, "%s: exit code %d" % (what, code), (got, s.stderr()))
        u.check(took < 5, "%s: ended at once (%.2f s)" % (what, took), took)
        print("%s: ended after %.3f s with %s" % (what, took, got))


def test_clicks_bounded():
    w.require_display()
    frames = 6  # the start-up frame, then five of the heavy run with its clicks
    d = u.work_dir("window_click_bound")
    u.write_playback(os.path.join(d, "keys.dem"), t.edit_keys(HEAVY_CLICKS))
    s = w.Session(d, env={"GASBOX_PLAYBACK": "keys.dem", "GASBOX_FRAMES": frames})
    try:
        code = s.wait_exit(timeout=120)
    finally:
        s.kill()
    took = s.ended - s.started
    u.check(code == 0, "heavy run with clicks: the frame limit ends it", (code, s.stderr()))
    # Unbounded, one of these frames would take some six hours.
    u.check(took < 60, "heavy run with clicks: %d frames in %.1f s" % (frames, took), took)
    print("heavy run with clicks: %d frames in %.2f s, %.2f s a frame" % (frames, took,
                                                                          took / frames))

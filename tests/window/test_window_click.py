"""The click for real: a window run with Sound = 1 writes its sound through SDL's disk audio
driver, and the samples hold one 30 ms tone near 860 Hz for every disk collision of the frames
the run covers, as many as the dynamics core counts on its own for those frames. The clicks
block the program: the run lasts at least 30 ms per click. With Sound = 0 there is no tone.

Sound is set at the start-up poll (Tab, Down x4, 1, Enter, Esc from the playback), so the
first run already clicks; GASBOX_FRAMES ends the run after FRAMES frames.
"""
import array
import os
import subprocess
import sys

import time

import window_util as w
from window_util import u

RATE = 48000          # the window host's sample rate
CLICK = RATE * 30 // 1000  # samples in one 30 ms click
FRAMES = 60
N = 5                 # the program's start value


def run(name, sound):
    d = u.work_dir("window_click_" + name)
    keys = [(0, u.KEY_TAB)] + [u.KEY_DOWN] * 4 + [str(sound), u.KEY_ENTER, u.KEY_ESC]
    u.write_playback(os.path.join(d, "keys.dem"), keys)
    raw = os.path.join(d, "sound.raw")
    s = w.Session(d, env={"GASBOX_PLAYBACK": "keys.dem", "GASBOX_FRAMES": FRAMES,
                          "SDL_AUDIODRIVER": "disk", "SDL_DISKAUDIOFILE": raw})
    try:
        code = s.wait_exit(timeout=120)
    finally:
        s.kill()
    u.check(code == 0, "%s: the frame limit ends the run with code 0" % name, (code, s.stderr()))
    u.check("no sound" not in s.stderr(), "%s: the sound device opened" % name, s.stderr())
    samples = array.array("h")
    if os.path.exists(raw):
        with open(raw, "rb") as f:
            samples.frombytes(f.read())
    if sys.byteorder != "little":
        samples.byteswap()
    return samples, s.ended - s.started


def tone_runs(samples):
    """(start, length) of every stretch of sound; the square wave is never 0, silence is."""
    runs, start = [], None
    for i, v in enumerate(samples):
        if v != 0 and start is None:
            start = i
        elif v == 0 and start is not None:
            runs.append((start, i - start))
            start = None
    if start is not None:
        runs.append((start, len(samples) - start))
    return runs


def test_one_click_per_collision():
    w.require_display()
    expected = int(subprocess.run([w.window_bin("window_click_count"), str(N), str(FRAMES)],
                                  stdout=subprocess.PIPE, check=True).stdout)
    u.check(expected > 10, "the frames hold enough collisions to count", expected)

    samples, seconds = run("on", 1)
    runs = tone_runs(samples)
    clicks = []  # (start, frequency, starts high) of every 30 ms click
    for start, length in runs:
        # Clicks in a row join into one stretch: each is a whole 30 ms, its wave started afresh.
        if length % CLICK != 0:
            u.check(False, "a stretch of sound is a whole number of 30 ms clicks",
                    (start, length, length / CLICK))
            continue
        for k in range(length // CLICK):
            a = start + k * CLICK
            piece = samples[a:a + CLICK]
            edges = [i for i in range(1, CLICK) if (piece[i] > 0) != (piece[i - 1] > 0)]
            # Half periods between the first and the last sign change give the frequency.
            hz = RATE * (len(edges) - 1) / 2 / (edges[-1] - edges[0]) if len(edges) > 1 else 0
            clicks.append((a, hz, piece[0] > 0))

    u.check(len(clicks) == expected, "one click per disk collision of the %d frames" % FRAMES,
            (len(clicks), expected))
    freqs = sorted(hz for _, hz, _ in clicks)
    u.check(freqs and 850 <= freqs[0] and freqs[-1] <= 870, "every click is near 860 Hz",
            (freqs[:1], freqs[-1:]))
    u.check(all(up for _, _, up in clicks), "every click starts its wave afresh")
    u.check(seconds >= expected * 0.030, "the clicks block the program: %.2f s for %d clicks"
            % (seconds, expected))
    print("clicks: %d (core: %d), %d stretches, %.1f..%.1f Hz, run %.2f s"
          % (len(clicks), expected, len(runs), freqs[0] if freqs else 0, freqs[-1] if freqs else 0,
             seconds))

    silent, _ = run("off", 0)
    u.check(not any(silent), "with Sound = 0 there is no tone", len(silent))

"""Long waits of a replay inside the editors, on the real program, headless: a recorded wait of
up to 2^32 - 1 empty key tests while the table editor waits is over at once, reaches the same
screen as a short one, and a recording made meanwhile still holds every one of its tests. Then
random recordings (random bytes, and random records of the keys the editors know with random
waits) all end within their limit under a frame limit, without a crash.

Run as a script for a larger fuzzed check (the helpers from tests/support on the path):
PYTHONPATH=tests/support python3 tests/e2e/test_keys_replay_waits.py COUNT [SEED]."""
import os
import random
import struct
import subprocess
import sys
import time
from concurrent.futures import ThreadPoolExecutor

import pytest

import run_gasbox as u

LONGEST = 0xFFFFFFFF
# Each run is given this long; one that spins through a long wait takes minutes.
LIMIT_S = 10


def run(name, records=None, data=None, frames=10, limit=LIMIT_S):
    d = u.work_dir("replay_waits_" + name)
    png = os.path.join(d, "screen.png")
    path = os.path.join(d, "keys.dem")
    with open(path, "wb") as f:
        f.write(data if data is not None else u.playback_bytes(records))
    r = u.run(u.gasbox(), env={"GASBOX_PLAYBACK": "keys.dem", "GASBOX_FRAMES": frames,
                               "GASBOX_SNAPSHOT": png}, cwd=d, timeout=limit)
    u.check(r.code == 0, "%s: exit code 0" % name, r)
    rec = os.path.join(d, "UNKNOWN.DEM")
    return u.read_png(png), (u.read_records(rec) if os.path.isfile(rec) else None)


# (what, the long recording, the same keys with short waits)
WAITS = [
    ("Tab, then Esc after the longest wait",
     [(0, u.KEY_TAB), (LONGEST, u.KEY_ESC)], [(0, u.KEY_TAB), (3, u.KEY_ESC)]),
    ("three such pairs",
     [(0, u.KEY_TAB), (LONGEST, u.KEY_ESC)] * 3, [(0, u.KEY_TAB), (3, u.KEY_ESC)] * 3),
    ("a value typed in a row after long waits",
     [(2, u.KEY_TAB), (LONGEST, u.KEY_DOWN), (LONGEST - 1, "7"), (LONGEST, u.KEY_ENTER),
      (LONGEST, u.KEY_ESC)],
     [(2, u.KEY_TAB), (1, u.KEY_DOWN), (5, "7"), (0, u.KEY_ENTER), (2, u.KEY_ESC)]),
]


@pytest.mark.parametrize("what, long_keys, short_keys", WAITS, ids=[w[0] for w in WAITS])
def test_long_wait_in_the_editor_is_over_at_once(what, long_keys, short_keys):
    name = what.replace(" ", "_")[:30]
    long_png, _ = run(name + "_long", long_keys)
    short_png, _ = run(name + "_short", short_keys)
    n, diff = u.differences(long_png, short_png)
    u.check(n == 0, "%s: the same screen as with short waits" % what, diff)


def test_recording_keeps_the_waits_run_through():
    keys = [(0, u.KEY_TAB), (0, u.KEY_ALT_F5), (LONGEST - 15, u.KEY_DOWN), (LONGEST, u.KEY_ESC),
            (0, u.KEY_ALT_F8)]
    _, got = run("recorded", keys)
    want = [(0, u.KEY_F10), (LONGEST - 15, u.KEY_DOWN), (LONGEST, u.KEY_ESC)]
    u.check(got == want, "the recording holds every empty test of the waits", (got, want))


# What the random records are made of: the keys of the table and its editors, the command keys
# but End, and the recording keys.
KEYS = ([u.KEY_TAB, u.KEY_ENTER, u.KEY_ESC, u.KEY_UP, u.KEY_DOWN, u.KEY_LEFT, u.KEY_RIGHT,
         u.KEY_HOME, u.KEY_INS, u.KEY_DEL, u.KEY_BACKSPACE, u.KEY_SPACE, u.KEY_ALT_F5,
         u.KEY_ALT_F8, u.KEY_ALT_F10] + [u.KEY_F1 + 0x100 * i for i in range(10)]
        + [ord(c) for c in "0123456789.-+eEq"])


def random_recording(rng):
    """Random bytes, or random records with waits short, middling or near 2^32."""
    if rng.random() < 0.3:
        return bytes(rng.getrandbits(8) for _ in range(rng.randrange(0, 400)))
    out = bytearray()
    for _ in range(rng.randrange(1, 60)):
        kind = rng.random()
        if kind < 0.5:
            idle = rng.randrange(0, 8)
        elif kind < 0.75:
            idle = rng.randrange(0, 100000)
        else:
            idle = rng.randrange(LONGEST - 1000, LONGEST + 1)
        key = rng.choice(KEYS) if rng.random() < 0.95 else rng.getrandbits(16)
        out += struct.pack("<IH", idle, key)
    if rng.random() < 0.1:
        out += bytes(rng.randrange(1, 6))  # a torn last record
    return bytes(out)


def fuzz_once(case):
    """(index, exit code or "timeout", seconds) of one random recording at 100 frames."""
    i, data = case
    d = u.work_dir("replay_fuzz_%d" % i)
    with open(os.path.join(d, "keys.dem"), "wb") as f:
        f.write(data)
    env = u.program_env({"GASBOX_PLAYBACK": "keys.dem", "GASBOX_FRAMES": 100})
    start = time.monotonic()
    try:
        p = subprocess.run([u.gasbox()], env=env, cwd=d, stdin=subprocess.DEVNULL,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                           timeout=LIMIT_S)
        code = p.returncode
    except subprocess.TimeoutExpired:
        code = "timeout"
    return i, code, time.monotonic() - start


def fuzz(count, seed, workers=4):
    """Runs count random recordings: {exit code or "timeout": [indices]}, the slowest run's
    seconds."""
    rng = random.Random(seed)
    cases = [(i, random_recording(rng)) for i in range(count)]
    outcomes = {}
    slowest = 0.0
    with ThreadPoolExecutor(workers) as pool:
        for i, code, seconds in pool.map(fuzz_once, cases):
            slowest = max(slowest, seconds)
            outcomes.setdefault(code, []).append(i)
    return outcomes, slowest


def failures(outcomes):
    """The runs past their limit and those ended by a signal (a crash)."""
    return {k: v for k, v in outcomes.items() if k == "timeout" or k < 0}


def test_random_recordings_end_in_time():
    outcomes, slowest = fuzz(40, seed=20270104)
    u.check(not failures(outcomes), "no random recording outlasts %d s or crashes" % LIMIT_S,
            (outcomes, slowest))


if __name__ == "__main__":
    if len(sys.argv) > 1:
        n = int(sys.argv[1])
        s = int(sys.argv[2]) if len(sys.argv) > 2 else 1
        t0 = time.monotonic()
        outcomes, slowest = fuzz(n, s)
        print("%d recordings, seed %d: %s; slowest %.2f s; all %.1f s; failures %s" % (
            n, s, {str(k): len(v) for k, v in outcomes.items()}, slowest,
            time.monotonic() - t0, failures(outcomes)))
        sys.exit(1 if failures(outcomes) else 0)
    sys.exit(pytest.main([__file__, "-q"]))

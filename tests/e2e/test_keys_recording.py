"""Keystroke recording into UNKNOWN.DEM on the real program, headless, driven by playback
files: the records written byte for byte (Alt-F5 as the neutral key, every key with the empty
key tests before it, Alt-F8 and Alt-F10 never written), End while recording, and the I/O
errors of a file that cannot be created."""
import os
import struct

import pytest

import run_gasbox as u

NEUTRAL = u.KEY_F10


def record(idle, key):
    return struct.pack("<IH", idle, key)


def run(name, keys, frames=30, setup=None):
    d = u.work_dir("keys_recording_" + name)
    u.write_playback(os.path.join(d, "keys.dem"), keys)
    if setup:
        setup(d)
    env = {"GASBOX_PLAYBACK": "keys.dem"}
    if frames:
        env["GASBOX_FRAMES"] = frames
    r = u.run(u.gasbox(), env=env, cwd=d)
    r.cwd = d
    path = os.path.join(d, "UNKNOWN.DEM")
    data = None
    if os.path.isfile(path) and not os.path.islink(path):
        with open(path, "rb") as f:
            data = f.read()
    return r, data


# (what, playback, the file's bytes afterwards or None for no file)
CASES = [
    # In the run loop every frame's poll makes one key test.
    ("Alt-F5, a, b, Alt-F8 while the run goes on",
     [(3, u.KEY_ALT_F5), (4, "a"), (2, "b"), (5, u.KEY_ALT_F8), (3, "c")],
     record(0, NEUTRAL) + record(4, 0x61) + record(2, 0x62)),
    # In the editors every wait is a run of key tests.
    ("Alt-F5, a, b, Alt-F8 inside the table editor",
     [(0, u.KEY_TAB), (0, u.KEY_ALT_F5), (40, "a"), (0, "b"), (7, u.KEY_ALT_F8), (0, u.KEY_ESC)],
     record(0, NEUTRAL) + record(40, 0x61) + record(0, 0x62)),
    ("extended keys as their scan code in the high byte",
     [(2, u.KEY_TAB), (0, u.KEY_ALT_F5), (1, u.KEY_UP), (0, u.KEY_ESC), (0, u.KEY_ALT_F8)],
     record(0, NEUTRAL) + bytes([1, 0, 0, 0, 0x00, 0x48]) + record(0, u.KEY_ESC)),
    ("a second Alt-F5 starts the file again",
     [(1, u.KEY_ALT_F5), (2, "a"), (3, u.KEY_ALT_F5), (4, "b")],
     record(0, NEUTRAL) + record(4, 0x62)),
    ("Alt-F10 is neither written nor resets the count",
     [(0, u.KEY_ALT_F5), (2, u.KEY_ALT_F10), (3, "a")],
     record(0, NEUTRAL) + record(5, 0x61)),
    ("F10 typed by the user is an ordinary key",
     [(0, u.KEY_ALT_F5), (2, NEUTRAL)],
     record(0, NEUTRAL) + record(2, NEUTRAL)),
    ("Alt-F8 without a recording touches no file",
     [(1, u.KEY_ALT_F8), (2, "a")], None),
]


@pytest.mark.parametrize("what, keys, want", CASES, ids=[c[0] for c in CASES])
def test_records_byte_for_byte(what, keys, want):
    r, data = run(what.replace(" ", "_")[:40], keys)
    u.check(r.code == 0, "%s: exit code 0" % what, r)
    u.check(data == want, "%s: UNKNOWN.DEM" % what,
            (data and [struct.unpack_from("<IH", data, i) for i in range(0, len(data), 6)],
             want and [struct.unpack_from("<IH", want, i) for i in range(0, len(want), 6)]))


def test_old_file_kept_without_recording():
    def old(d):
        with open(os.path.join(d, "UNKNOWN.DEM"), "wb") as f:
            f.write(b"older")
    r, data = run("old_file", [(1, u.KEY_ALT_F8)], setup=old)
    u.check(r.code == 0 and data == b"older", "Alt-F8 without a recording leaves an older file",
            (r.code, data))


def test_end_while_recording():
    # No frame limit: End ends the program, and its own record is already in the file.
    r, data = run("end", [(0, u.KEY_ALT_F5), (3, "a"), (2, u.KEY_END)], frames=None)
    u.check(r.code == 0, "End while recording: exit code 0", r)
    u.check(data == record(0, NEUTRAL) + record(3, 0x61) + record(2, u.KEY_END),
            "End while recording: every record on disk, End's own included", data)


def directory(d):
    os.mkdir(os.path.join(d, "UNKNOWN.DEM"))


def read_only(d):
    if os.geteuid() == 0:
        pytest.skip("running as root, a directory without write permission cannot fail here")
    os.chmod(d, 0o555)


# A full disk, and links (never followed), are in test_faults_input.py.
@pytest.mark.parametrize("what, setup, code", [
    ("a directory named UNKNOWN.DEM", directory, 5),
    ("a directory without write permission", read_only, 5),
], ids=["directory", "read_only"])
def test_io_errors(what, setup, code):
    r, _ = run("io_" + setup.__name__, [(2, u.KEY_ALT_F5), (1, "a")], frames=None, setup=setup)
    os.chmod(r.cwd, 0o755)  # writable again, so that a later run can empty it
    u.check(r.code == code, "%s: exit code %d" % (what, code), r)
    u.check(r.stdout.startswith("Runtime error %d at " % code) and "UNKNOWN.DEM" in r.stdout,
            "%s: the run time's line" % what, r.stdout)

"""Real keys in the window as the program's key codes, read back from the program's own
recording: typed into the running experiment (where none of them but End does anything lasting),
recorded by Alt-F5 from a one-record playback. Printable keys come through text input in code
page 866, Cyrillic from a Russian layout; editing, cursor and function keys as their codes;
keys without a code are dropped; a held key repeats; keys typed faster than the program reads
them (one per frame) wait in the keyboard buffer and come in order.
"""
import os

import window_util as w
from window_util import u


def scan(code):
    return code << 8


# (xdotool key, code), in typing order; None: no code, dropped.
TYPED = [
    ("a", 0x61), ("shift+z", 0x5A), ("5", 0x35), ("space", 0x20), ("question", 0x3F),
    ("BackSpace", 8), ("Return", 13), ("KP_Enter", 13), ("Escape", 27),
    ("Up", u.KEY_UP), ("Down", u.KEY_DOWN), ("Left", u.KEY_LEFT), ("Right", u.KEY_RIGHT),
    ("Home", u.KEY_HOME), ("Insert", u.KEY_INS), ("Delete", u.KEY_DEL),
    # The keypad without Num Lock: its second meaning.
    ("KP_Home", u.KEY_HOME), ("KP_Insert", u.KEY_INS),
] + [("F%d" % i, scan(0x3A + i)) for i in range(1, 11)] + [
    # Alt-F5 and Alt-F8 would start and stop the recording; Alt-F10 is never recorded.
    ("alt+F%d" % i, scan(0x67 + i)) for i in (1, 2, 3, 4, 6, 7, 9)
] + [
    ("F11", None), ("F12", None), ("ctrl+a", None), ("alt+b", None), ("shift+Tab", None),
    ("Pause", None), ("Menu", None), ("Super_L", None), ("shift+F1", None), ("ctrl+F2", None),
]
# Typed on a Russian layout.
CYRILLIC = [("Cyrillic_a", 0xA0), ("Cyrillic_YA", 0x9F), ("Cyrillic_io", 0xF1),
            ("Cyrillic_SHCHA", 0x99), ("numerosign", 0xFC)]
BURST = [("1", 0x31), ("2", 0x32), ("3", 0x33), ("4", 0x34), ("6", 0x36), ("7", 0x37),
         ("8", 0x38), ("9", 0x39), ("0", 0x30), ("x", 0x78)]


def test_keys_typed_in_the_window():
    w.require_display()
    d = u.work_dir("window_keys")
    u.write_playback(os.path.join(d, "start.dem"), [(0, u.KEY_ALT_F5)])
    dem = os.path.join(d, "UNKNOWN.DEM")
    s = w.Session(d, env={"GASBOX_PLAYBACK": "start.dem"})
    try:
        s.wait_window()
        w.wait_for(lambda: os.path.exists(dem), "UNKNOWN.DEM (Alt-F5 read at the start-up poll)")
        s.focus()
        # Each wait below is for the program to have read the keys typed so far: it records every
        # key as it reads it.
        read = 1 + len([c for _, c in TYPED if c is not None])
        for key, _ in TYPED:
            s.keys(key)
        s.wait_records(dem, read, "the typed keys read")
        w.set_layout("ru")
        for key, _ in CYRILLIC:
            s.keys(key)
        read += len(CYRILLIC)
        s.wait_records(dem, read, "the Cyrillic keys read")
        w.set_layout("us")
        # Held down: the X server's repeat (after 660 ms, 25 a second) repeats it.
        w.xdotool("keydown", "Right")
        s.wait_records(dem, read + 5, "a held Right read five times")
        w.xdotool("keyup", "Right")
        # The burst comes after the last repeat; it is read whole once its last key is.
        s.keys(*[k for k, _ in BURST], delay=0)
        w.wait_for(lambda: u.read_records(dem)[-1][1] == BURST[-1][1], "the burst read")
        s.keys("End")
        code = s.wait_exit()
    finally:
        s.kill()
        w.set_layout("us")

    u.check(code == 0, "End ends the program with code 0", (code, s.stderr()))
    records = u.read_records(dem)
    got = [k for _, k in records]
    u.check(got[:1] == [u.KEY_F10], "the recording starts with F10 for Alt-F5", got[:1])
    got = got[1:]
    counts = [c for c, _ in records[1:]]

    expected = [c for _, c in TYPED if c is not None] + [c for _, c in CYRILLIC]
    head = got[:len(expected)]
    for (key, code), seen in zip([(k, c) for k, c in TYPED if c is not None] + CYRILLIC, head):
        u.check(seen == code, "%s gives %#06x" % (key, code), "%#06x" % seen)
    u.check(head == expected, "the typed keys, in order, and nothing for the keys without a code",
            ["%#x" % k for k in head])

    rest = got[len(expected):]
    repeats = 0
    while repeats < len(rest) and rest[repeats] == u.KEY_RIGHT:
        repeats += 1
    u.check(repeats >= 5, "a held Right repeats", repeats)
    rest_counts = counts[len(expected) + repeats:]
    rest = rest[repeats:]
    u.check(rest == [c for _, c in BURST] + [u.KEY_END],
            "the burst comes whole and in order, then End", ["%#x" % k for k in rest])
    # Typed at once, read one per frame: all but the first found at the very next key test.
    u.check(len(rest_counts) > len(BURST) and rest_counts[1:len(BURST)].count(0) >= len(BURST) - 2,
            "the burst waited in the keyboard buffer", rest_counts)

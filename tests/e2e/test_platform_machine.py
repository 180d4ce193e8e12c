"""The emulated machine and the headless host end to end, through a small program on the
machine (tests/platform/machine_probe.cpp): screens as PNG read back by our own decoder,
playback timing, frame limit, settings errors, run-time errors and the console."""

import os

import pytest

import run_gasbox as u



@pytest.fixture
def probe():
    return u.machine_probe()


@pytest.fixture
def work(request):
    return u.work_dir("platform_machine_" + request.node.name.replace("[", "_").replace("]", ""))


def read_raw(path):
    with open(path, "rb") as f:
        data = f.read()
    header, pixels = data.split(b"\n", 1)
    w, h, mono = (int(v) for v in header.split())
    return w, h, mono == 1, pixels


@pytest.mark.parametrize("adapter, size", [("vga", (640, 480)), ("ega", (640, 350)),
                                           ("hercules", (720, 348))])
def test_draw_on_each_adapter(probe, work, adapter, size):
    # A test drawing on each adapter: the PNG equals the emulated screen pixel for pixel.
    png = os.path.join(work, "draw_%s.png" % adapter)
    raw = os.path.join(work, "draw_%s.raw" % adapter)
    r = u.run(probe, ["draw", raw], env={"GASBOX_ADAPTER": adapter, "GASBOX_SNAPSHOT": png})
    if not u.check(r.code == 0 and os.path.exists(png), "%s: draw ends 0 with a snapshot" % adapter, r):
        return
    img = u.read_png(png)
    w, h, mono, pixels = read_raw(raw)
    u.check((img.width, img.height) == size == (w, h), "%s: picture size" % adapter,
            ((img.width, img.height), (w, h)))
    u.check(img.indexed and img.bit_depth == 8, "%s: 8-bit indexed" % adapter)
    if mono:
        u.check(img.palette[:2] == [(0, 0, 0), u.MONOCHROME_INK], "%s: black and ink" % adapter,
                img.palette)
        expected = [[1 if pixels[y * w + x] else 0 for x in range(w)] for y in range(h)]
    else:
        u.check(img.palette[:16] == u.STANDARD_PALETTE, "%s: standard palette" % adapter,
                img.palette)
        expected = [list(pixels[y * w:(y + 1) * w]) for y in range(h)]
    bad = [(x, y) for y in range(h) for x in range(w) if img.rows[y][x] != expected[y][x]]
    u.check(not bad, "%s: PNG equals the screen (%d pixels differ)" % (adapter, len(bad)), bad[:10])
    colours = {v for row in expected for v in row}
    u.check(len(colours) == (2 if mono else 16), "%s: the drawing uses every colour" % adapter,
            sorted(colours))


def test_frame_limit(probe, work):
    # The PNG of the screen from a run loop with a frame limit: exactly that many frames, code 0.
    png = os.path.join(work, "frames.png")
    r = u.run(probe, ["frames"], env={"GASBOX_FRAMES": 7, "GASBOX_SNAPSHOT": png})
    frames = [l for l in r.stdout.splitlines() if l.startswith("frame ")]
    u.check(r.code == 0, "frame limit ends with 0", r)
    u.check(frames == ["frame %d" % i for i in range(1, 8)], "seven frames", frames)
    if u.check(os.path.exists(png), "snapshot after the frame limit"):
        img = u.read_png(png)
        # One yellow pixel per frame along y = 10.
        u.check([u.index_at(img, x, 10) for x in range(9)] == [14] * 7 + [0, 0], "frame pixels",
                [u.index_at(img, x, 10) for x in range(9)])


def test_replay_in_a_run_loop(probe, work):
    # A replayed key arrives after exactly its recorded count of counted empty tests: one per
    # frame here, the loop's own uncounted look does not count. With no frame limit, the run
    # ends at the frame boundary after the last key.
    dem = u.write_playback(os.path.join(work, "frames.dem"), [(3, "x"), (0, "y")])
    r = u.run(probe, ["frames"], env={"GASBOX_PLAYBACK": dem})
    keys = [l for l in r.stdout.splitlines() if l.startswith("key ")]
    u.check(r.code == 0, "replay in a run loop ends with 0", r)
    u.check(keys == ["key 120 at frame 3 (look 1)", "key 121 at frame 4 (look 1)"], "keys at frames",
            keys)
    u.check(r.stdout.splitlines()[-1] == "frame 5", "ends after the frame of the last key", r.stdout)


def test_nothing_to_wait_for(probe, work):
    # Without playback and without a frame limit a headless run could only go on for ever.
    r = u.run(probe, ["frames"])
    u.check(r.code == 0 and r.stdout.splitlines() == ["frame 1"], "nothing to wait for: one frame", r)


def test_key_wait(probe, work):
    # An editor-like wait: keys after their counts; when none is left, the run ends with 0.
    dem = u.write_playback(os.path.join(work, "keys.dem"),
                           [(2, "a"), (0, u.KEY_UP), (5, "Ж".encode("cp866")[0]), (100000, u.KEY_ESC)])
    r = u.run(probe, ["keys"], env={"GASBOX_PLAYBACK": dem})
    u.check(r.code == 0, "exhausted replay in a key wait ends with 0", r)
    u.check(r.stdout.splitlines() == ["2 97", "0 18432", "5 134", "100000 27"], "empty tests per key",
            r.stdout)
    r = u.run(probe, ["keys"])
    u.check(r.code == 0 and r.stdout == "", "key wait with no playback ends at once with 0", r)


def test_bad_recordings_and_settings(probe, work):
    # Bad recordings and bad settings: a message naming the cause, exit code 2.
    odd = os.path.join(work, "odd.dem")
    with open(odd, "wb") as f:
        f.write(b"\x01\x00\x00\x00\x61\x00\x07")
    cases = [
        ({"GASBOX_PLAYBACK": os.path.join(work, "missing.dem"), "GASBOX_LANG": "en"},
         ["GASBOX_PLAYBACK", "cannot be read"]),
        ({"GASBOX_PLAYBACK": work, "GASBOX_LANG": "en"}, ["GASBOX_PLAYBACK", "cannot be read"]),
        ({"GASBOX_FRAMES": "ten"}, ["GASBOX_FRAMES=ten"]),
        ({"GASBOX_ADAPTER": "mda"}, ["GASBOX_ADAPTER=mda"]),
        ({"GASBOX_DISPLAY": "browser"}, ["GASBOX_DISPLAY=browser"]),
        ({"GASBOX_HEAP": "-5"}, ["GASBOX_HEAP=-5"]),
    ]
    for env, words in cases:
        r = u.run(probe, ["keys"], env=env)
        u.check(r.code == 2 and all(w in r.stderr for w in words), "refused: %r" % env, r)
    # A recording cut short inside a record: its whole records play, with one warning.
    r = u.run(probe, ["keys"], env={"GASBOX_PLAYBACK": odd, "GASBOX_LANG": "en"})
    u.check(r.code == 0 and r.stdout == "1 97\n", "the whole record of a torn recording plays", r)
    u.check("odd.dem" in r.stderr and "cut short" in r.stderr, "a torn recording is told of", r)


def test_graphics_start(probe, work):
    # No window host in this program: graphics cannot start, and the message says what to do.
    r = u.run(probe, ["graphics"], display="window")
    u.check(r.code == 1 and "GASBOX_DISPLAY=headless" in r.stdout, "no window: exit 1 with advice", r)
    r = u.run(probe, ["graphics"], display=None)  # window is the default
    u.check(r.code == 1 and "GASBOX_DISPLAY=headless" in r.stdout, "window by default", r)
    r = u.run(probe, ["graphics"], env={"GASBOX_ADAPTER": "cga"})
    u.check(r.code == 0 and r.stdout.strip() == "graphics 640x200", "cga detected", r)


def test_file_runtime_errors(probe, work):
    # Run-time errors of files: the line and the number.
    font = os.path.join(work, "FONTS.FNT")
    r = u.run(probe, ["read", font, 3584])
    u.check(r.code == 2 and r.stdout == "Runtime error 2 at open %s.\n" % font, "missing file: 2", r)
    with open(font, "wb") as f:
        f.write(b"\0" * 3583)
    r = u.run(probe, ["read", font, 3584])
    u.check(r.code == 100 and r.stdout.startswith("Runtime error 100 at read %s" % font)
            and r.stdout.endswith(".\n"), "short file: 100", r)
    with open(font, "wb") as f:
        f.write(b"\0" * 4000)
    r = u.run(probe, ["read", font, 3584])
    u.check(r.code == 0 and r.stdout == "read 3584\n", "longer file is fine", r)


def test_console(probe, work):
    # The console: Cyrillic arrives as UTF-8 on a UTF-8 terminal, and also under the C locale.
    for loc in ("C.UTF-8", "C"):
        r = u.run(probe, ["console"], env={"LC_ALL": loc})
        u.check(r.code == 10 and r.stdout_bytes == "ОШИБКА: Таблица не входит по вертикали\n".encode(),
                "console under %s" % loc, r)


def test_unwritable_snapshot(probe, work):
    # A snapshot that cannot be written is said on stderr, and a run that would end well ends with
    # the bad-setting code instead; other exit codes stay the program's.
    unwritable = os.path.join(work, "no", "such", "dir.png")
    r = u.run(probe, ["draw", os.path.join(work, "x.raw")], env={"GASBOX_SNAPSHOT": unwritable})
    u.check(r.code == 2 and "GASBOX_SNAPSHOT" in r.stderr, "unwritable snapshot is a failure", r)
    r = u.run(u.gasbox(), env={"GASBOX_FRAMES": 1, "GASBOX_SNAPSHOT": unwritable})
    u.check(r.code == 2 and "GASBOX_SNAPSHOT" in r.stderr, "the program's unwritable snapshot", r)
    r = u.run(u.gasbox(), env={"GASBOX_HEAP": 0, "GASBOX_SNAPSHOT": unwritable})
    u.check(r.code == 203 and "GASBOX_SNAPSHOT" in r.stderr, "a run-time error keeps its code", r)


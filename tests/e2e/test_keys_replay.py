"""Replaying recordings on the real program, headless: a recording that the program made
(started by Alt-F5 at the very first key test) replays to exactly the same final screen as
the session that recorded it; a replay that runs out while an editor waits ends there, one
that runs out in the run loop goes on until the frame limit or ends with that frame."""
import os
import struct

import run_gasbox as u
import table_model as t

GEO = t.Geometry(640, 480)


def run(name, keys=None, frames=None, playback_file=None):
    d = u.work_dir("keys_replay_" + name)
    png = os.path.join(d, "screen.png")
    env = {"GASBOX_SNAPSHOT": png}
    if keys is not None:
        u.write_playback(os.path.join(d, "keys.dem"), keys)
        env["GASBOX_PLAYBACK"] = "keys.dem"
    if playback_file:
        env["GASBOX_PLAYBACK"] = playback_file
    if frames:
        env["GASBOX_FRAMES"] = frames
    r = u.run(u.gasbox(), env=env, cwd=d, timeout=60)
    u.check(r.code == 0, "%s: exit code 0" % name, r)
    if not os.path.isfile(png):
        u.fail("%s: no snapshot" % name)
    rec = os.path.join(d, "UNKNOWN.DEM")
    return u.read_png(png), (rec if os.path.isfile(rec) else None)


def as_records(keys):
    return [k if isinstance(k, tuple) else (0, k) for k in keys]


def codes(records):
    return [(i, ord(k) if isinstance(k, str) else k) for i, k in records]


# A session with waits in the run loop and in the editor, edits that restart the run, Space,
# Del and the periodic work of the charts in between. No Alt-F10: the mark is not written, so
# the key test that read it is missing from the count of the next key and a replay would
# deliver that key one test early.
SESSION = [(0, u.KEY_ALT_F5), (3, u.KEY_TAB), u.KEY_DOWN, u.KEY_DOWN, u.KEY_DOWN, (25, "9"),
           (4, u.KEY_ENTER), (1, u.KEY_ENTER), (0, u.KEY_DOWN), (9, u.KEY_DEL), (0, "2"),
           u.KEY_ESC, (4, u.KEY_SPACE), (6, u.KEY_DEL), (2, "q"), (5, u.KEY_TAB), u.KEY_UP,
           u.KEY_UP, u.KEY_DEL, u.KEY_DEL, "1", "-", u.KEY_ENTER, u.KEY_BACKSPACE,
           (3, u.KEY_BACKSPACE), "3", u.KEY_ESC, u.KEY_END, u.KEY_BACKSPACE, u.KEY_ESC,
           (7, u.KEY_F1)]


def test_replay_reaches_the_same_screen():
    # Ended by End, which is recorded too.
    keys = SESSION + [(8, u.KEY_END)]
    first, rec = run("record_end", keys)
    if not rec:
        u.fail("the session left no UNKNOWN.DEM")
    want = codes([(0, u.KEY_F10)] + as_records(keys)[1:])
    got = u.read_records(rec)
    u.check(got == want, "the recording holds every key after Alt-F5 with its empty tests",
            (got, want))
    again, rec2 = run("replay_end", playback_file=rec)
    n, diff = u.differences(first, again)
    u.check(n == 0, "replaying the recording reaches the same final screen (End)", diff)
    u.check(rec2 is None, "the replay itself records nothing")

    # Stopped by Alt-F8, both runs ended by the same frame limit.
    keys = SESSION + [(3, u.KEY_ALT_F8)]
    first, rec = run("record_stop", keys, frames=60)
    again, _ = run("replay_stop", frames=60, playback_file=rec)
    n, diff = u.differences(first, again)
    u.check(n == 0, "replaying the recording reaches the same final screen (Alt-F8)", diff)
    plain, _ = run("no_keys", frames=60)
    u.check(u.differences(first, plain)[0] > 0, "the session's keys changed the screen")


def test_runs_out_in_an_editor():
    # Tab in the second frame's poll, then Down and a digit: the editor then waits for a key
    # that cannot come. The program ends there, frame limit or not.
    keys = [(2, u.KEY_TAB), u.KEY_DOWN, u.KEY_DOWN, u.KEY_DOWN, "7"]
    for frames in (None, 100000):
        png, _ = run("editor_%s" % frames, keys, frames=frames)
        t.check_table(png, GEO, t.RUN_TEXTS, "colour",
                      "replay out in the editor (frame limit %s)" % frames,
                      edit=(t.N, "7", 2))


def test_runs_out_in_the_run_loop():
    # The last key is read in the second frame's poll.
    keys = [(2, u.KEY_SPACE)]
    at_once, _ = run("loop_no_limit", keys)
    two, _ = run("loop_two", keys, frames=2)
    u.check(u.differences(at_once, two)[0] == 0,
            "without a frame limit the replay ends with the frame that read its last key")
    longer, _ = run("loop_thirty", keys, frames=30)
    u.check(u.differences(two, longer)[0] > 0, "with a frame limit the run goes on to it")
    plain, _ = run("loop_plain", frames=30)
    main = (0, 467, 0, 467)
    same = all(u.index_at(longer, x, y) == u.index_at(plain, x, y)
               for y in range(main[2], main[3] + 1) for x in range(main[0], main[1] + 1))
    u.check(same, "after Space the experiment is where it would be without it")

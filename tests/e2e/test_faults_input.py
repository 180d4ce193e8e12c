"""Hostile input and faults on the real program, headless: a playback that is no recording (a
device, a directory, a file far too large) is refused with a message and code 2 instead of being
read without end; a recording cut short replays its whole records to the same screen; an
UNKNOWN.DEM that is a link, a fifo or a device is refused with run-time error 5 and nothing else
is touched; each record is one write; Ctrl-C and SIGTERM end the program at once with 130 and
143, wherever it is; a run-time error keeps its code when nobody reads the console."""
import os
import resource
import signal
import subprocess

import pytest
import time

import run_gasbox as u
import table_model as t

CAP = 64 << 20  # the largest recording the program reads


def sparse(path, size):
    with open(path, "wb") as f:
        f.truncate(size)
    return path


# (what, the playback file in the work folder d, what the refusal says)
REFUSED_PLAYBACKS = [
    ("/dev/zero", lambda d: "/dev/zero", "not a regular file"),
    ("/dev/urandom", lambda d: "/dev/urandom", "not a regular file"),
    ("a directory", lambda d: d, "not a regular file"),
    ("a file past the cap", lambda d: sparse(os.path.join(d, "huge.dem"), CAP + 6),
     "larger than %d bytes" % CAP),
]


@pytest.mark.parametrize("what, make, says", REFUSED_PLAYBACKS,
                         ids=["dev_zero", "dev_urandom", "directory", "past_the_cap"])
def test_refused_playbacks(what, make, says):
    d = u.work_dir("faults_playback")
    path = make(d)
    r = u.run(u.gasbox(), env={"GASBOX_PLAYBACK": path, "GASBOX_FRAMES": 1}, cwd=d, timeout=30)
    u.check(r.code == 2, "%s as playback: exit code 2" % what, r)
    u.check(r.stderr.startswith("gasbox: GASBOX_PLAYBACK=%s: " % path) and says in r.stderr
            and r.stderr.count("\n") == 1, "%s as playback: one clear line" % what, r.stderr)


def test_playback_of_exactly_the_cap():
    # The cap itself is a recording like any other.
    d = u.work_dir("faults_playback_cap")
    r = u.run(u.gasbox(), env={"GASBOX_PLAYBACK": sparse(os.path.join(d, "cap.dem"), CAP),
                               "GASBOX_FRAMES": 1}, cwd=d, timeout=60)
    u.check(r.code == 0, "a recording of exactly 64 MiB is read", r)


def test_torn_recording_replays():
    # 682 whole records are 4092 bytes: a disk that filled up at 4096 left 4 bytes of the next.
    keys = t.edit_keys([(t.N, "9")], tab_at=2) + [(1, u.KEY_SPACE)] * 600
    keys += [(0, "x")] * (682 - len(keys))
    whole = u.playback_bytes(keys)
    assert len(whole) == 4092
    d = u.work_dir("faults_torn")
    shots = {}
    for name, data in (("whole", whole), ("torn", whole + b"\x05\x00\x00\x00")):
        with open(os.path.join(d, name + ".dem"), "wb") as f:
            f.write(data)
        png = os.path.join(d, name + ".png")
        r = u.run(u.gasbox(), env={"GASBOX_PLAYBACK": name + ".dem", "GASBOX_FRAMES": 700,
                                   "GASBOX_SNAPSHOT": png, "GASBOX_LANG": "en"}, cwd=d)
        u.check(r.code == 0, "%s recording: exit code 0" % name, r)
        shots[name] = png
        if name == "torn":
            u.check(r.stderr.count("cut short") == 1 and "682 whole records" in r.stderr,
                    "torn recording: one warning that names what is replayed", r.stderr)
        else:
            u.check(r.stderr == "", "whole recording: no warning", r.stderr)
    if all(os.path.isfile(p) for p in shots.values()):
        u.check(u.same_picture(shots["whole"], shots["torn"]),
                "the torn recording reaches the screen of its whole records")


def link(d):
    os.symlink("notes.txt", os.path.join(d, "UNKNOWN.DEM"))


def dangling(d):
    os.symlink(os.path.join(d, "elsewhere.txt"), os.path.join(d, "UNKNOWN.DEM"))


def into_nowhere(d):
    os.symlink(os.path.join(d, "missing", "UNKNOWN.DEM"), os.path.join(d, "UNKNOWN.DEM"))


def fifo(d):
    os.mkfifo(os.path.join(d, "UNKNOWN.DEM"))


def device(d):
    os.symlink("/dev/full", os.path.join(d, "UNKNOWN.DEM"))


REFUSED_RECORDINGS = [("a link to a user's file", link), ("a dangling link", dangling),
                      ("a link into a missing folder", into_nowhere), ("a fifo", fifo),
                      ("a link to a device", device)]


@pytest.mark.parametrize("what, setup", REFUSED_RECORDINGS,
                         ids=[f.__name__ for _, f in REFUSED_RECORDINGS])
def test_refused_recording_files(what, setup):
    d = u.work_dir("faults_dem_" + setup.__name__)
    with open(os.path.join(d, "notes.txt"), "w") as f:
        f.write("my notes")
    setup(d)
    u.write_playback(os.path.join(d, "keys.dem"), [(2, u.KEY_ALT_F5), (1, "a")])
    r = u.run(u.gasbox(), env={"GASBOX_PLAYBACK": "keys.dem"}, cwd=d, timeout=20)
    u.check(r.code == 5, "UNKNOWN.DEM as %s: run-time error 5" % what, r)
    u.check(r.stdout.startswith("Runtime error 5 at create UNKNOWN.DEM."),
            "UNKNOWN.DEM as %s: the run time's line" % what, r.stdout)
    with open(os.path.join(d, "notes.txt")) as f:
        u.check(f.read() == "my notes", "UNKNOWN.DEM as %s: the user's file kept" % what)
    u.check(sorted(os.listdir(d)) == ["UNKNOWN.DEM", "keys.dem", "notes.txt"],
            "UNKNOWN.DEM as %s: nothing else created" % what, os.listdir(d))


def test_full_disk_keeps_whole_records():
    def limit():
        signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
        resource.setrlimit(resource.RLIMIT_FSIZE, (4096, 4096))
    d = u.work_dir("faults_full")
    u.write_playback(os.path.join(d, "keys.dem"), [(0, u.KEY_ALT_F5)] + [(0, "a")] * 800)
    r = u.run(u.gasbox(), env={"GASBOX_PLAYBACK": "keys.dem", "GASBOX_FRAMES": 900}, cwd=d,
              preexec_fn=limit)
    u.check(r.code == 101 and r.stdout.startswith("Runtime error 101 at write UNKNOWN.DEM."),
            "a full disk: run-time error 101", r)
    u.check(os.path.getsize(os.path.join(d, "UNKNOWN.DEM")) == 4096, "the file filled the disk")


def test_one_write_per_record():
    d = u.work_dir("faults_writes")
    u.write_playback(os.path.join(d, "keys.dem"),
                     [(0, u.KEY_ALT_F5), (3, "a"), (0, u.KEY_TAB), (9, "b"), (0, u.KEY_ESC)])
    log = os.path.join(d, "strace.log")
    # The leak check of a sanitizer build cannot run under a tracer and would end the run.
    asan = ":".join(filter(None, [os.environ.get("ASAN_OPTIONS"), "detect_leaks=0"]))
    p = subprocess.run(["strace", "-f", "-qq", "-e", "trace=write", "-P", os.path.join(d, "UNKNOWN.DEM"),
                        "-o", log, u.gasbox()], cwd=d, env=u.program_env(
                            {"GASBOX_PLAYBACK": "keys.dem", "GASBOX_FRAMES": 20,
                             "ASAN_OPTIONS": asan}),
                       stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60)
    u.check(p.returncode == 0, "traced run: exit code 0", p.stderr)
    with open(log) as f:
        writes = [line for line in f if "write(" in line]
    u.check(len(writes) == 5 and all(line.rstrip().endswith("= 6") and ", 6)" in line
                                     for line in writes),
            "every record goes to the system in one write of 6 bytes", writes)


HEAVY = t.edit_keys(t.HEAVY, tab_at=0)
# (what, playback, signal, code)
SIGNALS = [
    ("SIGTERM in a long frame", HEAVY, signal.SIGTERM, 143),
    ("Ctrl-C in a long frame", HEAVY, signal.SIGINT, 130),
    ("SIGTERM while recording", [(0, u.KEY_ALT_F5)] + HEAVY, signal.SIGTERM, 143),
]
# Headless, an editor's key wait is over at once, however long the recording makes it
# (test_keys_replay_waits.py); a signal in one is the window's case (test_window_signals.py).


@pytest.mark.parametrize("what, keys, sig, code", SIGNALS,
                         ids=["term_long_frame", "int_long_frame", "term_recording"])
def test_ended_by_signals(what, keys, sig, code):
    d = u.work_dir("faults_signal_%d_%d" % (sig, len(keys)))
    u.write_playback(os.path.join(d, "keys.dem"), keys)
    p = subprocess.Popen([u.gasbox()], cwd=d, stdin=subprocess.DEVNULL,
                         stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                         env=u.program_env({"GASBOX_PLAYBACK": "keys.dem",
                                            "GASBOX_FRAMES": 1000000}))
    time.sleep(1.5)
    u.check(p.poll() is None, "%s: still running before the signal" % what)
    sent = time.monotonic()
    p.send_signal(sig)
    try:
        p.communicate(timeout=10)
    except subprocess.TimeoutExpired:
        p.kill()
        p.communicate()
        u.fail("%s: the program did not end" % what)
    took = time.monotonic() - sent
    u.check(p.returncode == code, "%s: exit code %d" % (what, code), p.returncode)
    # Generous for a loaded machine; without the mend it takes hours.
    u.check(took < 5, "%s: ended at once" % what, took)
    dem = os.path.join(d, "UNKNOWN.DEM")
    if os.path.exists(dem):
        u.check(os.path.getsize(dem) % 6 == 0 and os.path.getsize(dem) >= 6,
                "%s: the records written are whole" % what, os.path.getsize(dem))


@pytest.mark.parametrize("stream", ["stdout", "stderr"])
def test_error_code_without_a_reader(stream):
    d = u.work_dir("faults_pipe")
    r_fd, w_fd = os.pipe()
    os.close(r_fd)  # nobody will ever read
    out = {"stdout": w_fd if stream == "stdout" else subprocess.DEVNULL,
           "stderr": w_fd if stream == "stderr" else subprocess.DEVNULL}
    p = subprocess.run([u.gasbox()], cwd=d, stdin=subprocess.DEVNULL, timeout=60,
                       env=u.program_env({"GASBOX_HEAP": 0, "GASBOX_FRAMES": 1}), **out)
    os.close(w_fd)
    u.check(p.returncode == 203, "heap exhausted, %s without a reader: exit code 203" % stream,
            p.returncode)

"""Hostile use of the host side, headless: a recording file with a second name (a hard link)
or held by another running program is refused and left alone; a snapshot on a full disk keeps
the old picture; --help and --version on an unwritable output fail; setting values are shown
escaped and cut; a /proc file as playback is refused at once; an unreadable font in the current
directory gives way to the next place; the host's messages speak the program's language."""
import os
import re
import shutil
import stat
import subprocess
import tempfile
import time

import pytest

import run_gasbox as u

ALT_F5_ONLY = [(0, u.KEY_ALT_F5)]


def record_in(d, keys=ALT_F5_ONLY, frames=3, **env):
    u.write_playback(os.path.join(d, "keys.dem"), keys)
    return u.run(u.gasbox(), env=dict({"GASBOX_PLAYBACK": "keys.dem", "GASBOX_FRAMES": frames,
                                       "GASBOX_LANG": "en"}, **env), cwd=d, timeout=60)


def test_a_hard_link_as_the_recording_is_refused_and_kept():
    d = u.work_dir("faults2_hard_link")
    victim = os.path.join(d, "victim.txt")
    with open(victim, "w") as f:
        f.write("the user's notes")
    os.link(victim, os.path.join(d, "UNKNOWN.DEM"))
    r = record_in(d)
    assert r.code == 5 and r.stdout.startswith("Runtime error 5 at create UNKNOWN.DEM."), r
    with open(victim) as f:
        assert f.read() == "the user's notes"


def test_a_recording_held_by_another_program_is_refused_naming_it():
    d = u.work_dir("faults2_lock")
    dem = os.path.join(d, "UNKNOWN.DEM")
    # The first program records, then waits for a key that comes only after 4e9 key tests.
    u.write_playback(os.path.join(d, "first.dem"), ALT_F5_ONLY + [(0, "a"), (4000000000, "b")])
    first = subprocess.Popen([u.gasbox()], cwd=d, stdin=subprocess.DEVNULL,
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                             env=u.program_env({"GASBOX_PLAYBACK": "first.dem"}))
    try:
        end = time.monotonic() + 20
        # Both records before the long wait are written (6 bytes each): the file holds still.
        while not (os.path.exists(dem) and os.path.getsize(dem) >= 12):
            assert first.poll() is None and time.monotonic() < end, "the first recording"
            time.sleep(0.02)
        with open(dem, "rb") as f:
            before = f.read()
        r = record_in(d)
        with open(dem, "rb") as f:
            after = f.read()
        assert first.poll() is None, "the first program goes on"
    finally:
        first.kill()
        first.wait()
    assert r.code == 5 and r.stdout.startswith("Runtime error 5 at create UNKNOWN.DEM."), r
    assert "being written by another process (%d)" % first.pid in r.stderr, r.stderr
    assert after == before, "the first program's records are kept"
    # Once the first has ended, the file is free again.
    r = record_in(d)
    assert r.code == 0, r


def test_a_snapshot_on_a_full_disk_keeps_the_old_picture():
    with u.small_disk("faults2_snapshot_full") as d:
        png = os.path.join(d, "screen.png")
        env = {"GASBOX_FRAMES": 2, "GASBOX_SNAPSHOT": png, "GASBOX_LANG": "en"}
        assert u.run(u.gasbox(), env=env, cwd=d).code == 0
        with open(png, "rb") as f:
            old = f.read()
        u.fill(d)
        r = u.run(u.gasbox(), env=dict(env, GASBOX_FRAMES=40), cwd=d)
        with open(png, "rb") as f:
            kept = f.read()
        left = sorted(os.listdir(d))
    assert r.code == 2 and "No space left on device" in r.stderr, r
    assert kept == old, "the old picture is whole (%d of %d bytes)" % (len(kept), len(old))
    assert left == ["filler", "screen.png"], left


@pytest.mark.parametrize("args", [["--help"], ["-h"], ["--version"]])
def test_information_on_an_unwritable_output_fails(args):
    with open("/dev/full", "wb") as full:
        p = subprocess.run([u.gasbox()] + args, stdout=full, stderr=subprocess.PIPE,
                           env=u.program_env(), timeout=30)
    assert p.returncode == 1, p
    assert p.stderr.decode().count("\n") == 1, p.stderr
    ok = u.run(u.gasbox(), args)
    assert ok.code == 0 and ok.stdout, ok


ATTACK = "\033]0;owned\007\033[2J"


@pytest.mark.parametrize("name", ["GASBOX_ADAPTER", "GASBOX_SCALE", "GASBOX_LANG",
                                  "GASBOX_PLAYBACK"])
def test_a_bad_value_is_shown_escaped_and_cut(name):
    d = u.work_dir("faults2_values")
    r = u.run(u.gasbox(), env={name: ATTACK + "x" * 130000, "GASBOX_FRAMES": 1}, cwd=d,
              timeout=30)
    assert r.code == 2, r
    assert r.stderr.count("\n") == 1 and len(r.stderr) < 600, r
    assert not re.search(r"[\x00-\x08\x0b-\x1f\x7f]", r.stderr), r.stderr
    assert "%s=\\x1b]0;owned\\x07\\x1b[2J" % name in r.stderr, r.stderr
    assert "(%d bytes)" % (len(ATTACK) + 130000) in r.stderr, r.stderr


def test_a_kernel_file_as_playback_is_refused_at_once():
    cases = [p for p in ("/proc/kmsg", "/sys/kernel/mm/transparent_hugepage/enabled")
             if os.path.exists(p)]
    for path in cases:
        r = u.run(u.gasbox(), env={"GASBOX_PLAYBACK": path, "GASBOX_FRAMES": 1,
                                   "GASBOX_LANG": "en"}, timeout=10)
        assert r.code == 2 and "a file of the kernel" in r.stderr, r


NOBODY = 65534


def as_nobody():
    os.setgid(NOBODY)
    os.setgroups([])
    os.setuid(NOBODY)


def why_nobody_cannot_run_from(folder):
    """Why a program in folder cannot be run by nobody ("" when it can): a folder above it that
    others may not pass, or a file system mounted without execution."""
    if os.statvfs(folder).f_flag & os.ST_NOEXEC:
        return "%s is on a file system mounted noexec" % folder
    above = os.path.dirname(os.path.abspath(folder))
    while True:
        if not os.stat(above).st_mode & stat.S_IXOTH:
            return "%s lets only its owner and group through" % above
        if above == os.path.dirname(above):
            return ""
        above = os.path.dirname(above)


def test_an_unreadable_font_here_gives_way_to_the_next_place():
    font = os.path.join(u.source_dir(), "data", "FONTS.FNT")
    if os.getuid() != 0:
        d = u.work_dir("faults2_font")
        shutil.copyfile(font, os.path.join(d, "FONTS.FNT"))
        os.chmod(os.path.join(d, "FONTS.FNT"), 0)
        r = u.run(u.gasbox(), env={"GASBOX_FRAMES": 1}, cwd=d)
        assert r.code == 0 and r.stdout == "" and r.stderr == "", r
        return
    # Root reads any file, so the program runs as nobody. The build tree may sit in a folder
    # only its owner enters (a clone in a mktemp -d folder, or in /root): nobody runs a copy of
    # the program, with the font beside it, from a folder of the system's temp folder.
    with tempfile.TemporaryDirectory() as top:
        why = why_nobody_cannot_run_from(top)
        if why:
            pytest.skip("nobody cannot run a program here: " + why)
        program, here = os.path.join(top, "program"), os.path.join(top, "here")
        os.mkdir(program)
        os.mkdir(here)
        gasbox = shutil.copy(u.gasbox(), program)
        shutil.copy(font, program)
        shutil.copyfile(font, os.path.join(here, "FONTS.FNT"))
        os.chmod(os.path.join(here, "FONTS.FNT"), 0)
        for folder in (top, program, here):
            os.chmod(folder, 0o755)
        r = u.run(gasbox, env={"GASBOX_FRAMES": 1}, cwd=here, preexec_fn=as_nobody)
    assert r.code == 0 and r.stdout == "" and r.stderr == "", r


@pytest.mark.parametrize("env, ru, en", [
    ({"GASBOX_PLAYBACK": "nothing.dem"}, "запись клавиш не читается (нет такого файла; искали в "
     "текущем каталоге", "the recording cannot be read (no such file; looked in the current"),
    ({"GASBOX_SNAPSHOT": "/nonexistent/x.png"}, "файл не создаётся", "cannot create the file"),
    ({"GASBOX_PLAYBACK": "torn.dem"}, "последние 3 байт - оборванная запись",
     "the last 3 bytes are a record cut short"),
])
def test_the_host_speaks_the_language_of_the_program(env, ru, en):
    d = u.work_dir("faults2_language")
    with open(os.path.join(d, "torn.dem"), "wb") as f:
        f.write(u.playback_bytes([(0, "a")]) + b"\0\0\0")
    for lang, want in ((None, ru), ("ru", ru), ("en", en)):
        r = u.run(u.gasbox(), env=dict(env, GASBOX_FRAMES=1, GASBOX_LANG=lang, LANG="C.UTF-8"),
                  cwd=d)
        assert want in r.stderr, (lang, r)

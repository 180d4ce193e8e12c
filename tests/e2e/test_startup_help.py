"""--help, -h and --version on the real program: printed on stdout, exit 0, no display and no
machine started (a snapshot asked for is not written, a bad setting does not stop them). Only
the first word counts; the usage follows GASBOX_LANG."""
import os
import re

import pytest

import run_gasbox as u

SETTINGS = ["GASBOX_DISPLAY", "GASBOX_ADAPTER", "GASBOX_LANG", "GASBOX_PLAYBACK",
            "GASBOX_SNAPSHOT", "GASBOX_FRAMES", "GASBOX_FPS", "GASBOX_SCALE", "GASBOX_HEAP"]
KEYS = ["Tab", "Esc", "Del", "End", "Alt-F5", "Alt-F8", "Pause", "Alt-Enter", "Print Screen"]
MODES = ["egalo", "cga", "cgahi"]
# Heading of the usage, and words its exit-code part must hold, per language.
USAGE = {"ru": ("Запуск: gasbox", "Коды выхода"), "en": ("Usage: gasbox", "Exit codes")}


def version_in_cmake():
    with open(os.path.join(u.source_dir(), "CMakeLists.txt"), encoding="utf-8") as f:
        m = re.search(r"project\(gasbox VERSION ([0-9.]+)", f.read())
    return m.group(1) if m else None


def hostile(snap):
    # A window asked for and a setting that would stop any run: neither matters here.
    return {"GASBOX_DISPLAY": "window", "DISPLAY": None, "GASBOX_SNAPSHOT": snap,
            "GASBOX_FRAMES": "not a number"}


@pytest.mark.parametrize("language", sorted(USAGE))
@pytest.mark.parametrize("word", ["--help", "-h"])
def test_usage(word, language, tmp_path):
    work = str(tmp_path)
    snap = os.path.join(work, "snap.png")
    head, codes = USAGE[language]
    name = "%s, GASBOX_LANG=%s" % (word, language)
    r = u.run(u.gasbox(), [word], env=dict(hostile(snap), GASBOX_LANG=language), display=None,
              cwd=work)
    out = r.stdout
    u.check(r.code == 0 and r.stderr == "", name + ": exit 0, nothing on stderr", r)
    u.check(out.startswith(head), name + ": the usage heading", out[:80])
    missing = [w for w in SETTINGS + KEYS + MODES + [codes, "FONTS.FNT", "UNKNOWN.DEM"]
               if w not in out]
    u.check(not missing, name + ": modes, keys, settings and exit codes named", missing)
    for code in ("0", "1", "2", "10", "100", "203"):
        u.check(re.search(r"(^|[ ;:])%s " % code, out, re.M) is not None,
                name + ": exit code %s explained" % code)
    u.check(not os.path.exists(snap), name + ": no machine ran (no snapshot)")


def test_unknown_language_gives_the_programs_own(tmp_path):
    r = u.run(u.gasbox(), ["-h"], env={"GASBOX_LANG": "fr"}, cwd=str(tmp_path))
    u.check(r.code == 0 and r.stdout.startswith(USAGE["ru"][0]),
            "an unknown GASBOX_LANG gives the usage in the program's own language", r)


def test_version(tmp_path):
    snap = str(tmp_path / "snap.png")
    r = u.run(u.gasbox(), ["--version"], env=hostile(snap), display=None, cwd=str(tmp_path))
    version = version_in_cmake()
    u.check(r.code == 0 and r.stdout == "gasbox %s\n" % version and r.stderr == "",
            "--version: 'gasbox %s', exit 0" % version, r)
    u.check(not os.path.exists(snap), "--version: no machine ran (no snapshot)")


def test_only_the_first_word_counts(tmp_path):
    # After a mode word --help is an ignored second word.
    snap = str(tmp_path / "snap.png")
    r = u.run(u.gasbox(), ["egalo", "--help"], env={"GASBOX_FRAMES": 1, "GASBOX_SNAPSHOT": snap},
              cwd=str(tmp_path))
    u.check(r.code == 0 and "gasbox" not in r.stdout and os.path.exists(snap),
            "egalo --help runs the program in egalo", r)

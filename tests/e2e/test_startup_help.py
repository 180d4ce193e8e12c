"""--help, -h and --version on the real program: printed on stdout, exit 0, no display and no
machine started (a snapshot asked for is not written, a bad setting does not stop them). Only
the first word counts; the usage follows GASBOX_LANG."""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2e_util as u  # noqa: E402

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


def main():
    binary = u.gasbox()
    work = u.work_dir("startup_help")
    snap = os.path.join(work, "snap.png")
    # A window asked for and a setting that would stop any run: neither matters here.
    hostile = {"GASBOX_DISPLAY": "window", "DISPLAY": None, "GASBOX_SNAPSHOT": snap,
               "GASBOX_FRAMES": "not a number"}

    for word in ("--help", "-h"):
        for language, (head, codes) in USAGE.items():
            name = "%s, GASBOX_LANG=%s" % (word, language)
            r = u.run(binary, [word], env=dict(hostile, GASBOX_LANG=language), display=None,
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

    r = u.run(binary, ["-h"], env={"GASBOX_LANG": "fr"}, cwd=work)
    u.check(r.code == 0 and r.stdout.startswith(USAGE["ru"][0]),
            "an unknown GASBOX_LANG gives the usage in the program's own language", r)

    r = u.run(binary, ["--version"], env=hostile, display=None, cwd=work)
    version = version_in_cmake()
    u.check(r.code == 0 and r.stdout == "gasbox %s\n" % version and r.stderr == "",
            "--version: 'gasbox %s', exit 0" % version, r)
    u.check(not os.path.exists(snap), "--version: no machine ran (no snapshot)")

    # Only the first word: after a mode word --help is an ignored second word.
    r = u.run(binary, ["egalo", "--help"], env={"GASBOX_FRAMES": 1, "GASBOX_SNAPSHOT": snap},
              cwd=work)
    u.check(r.code == 0 and "gasbox" not in r.stdout and os.path.exists(snap),
            "egalo --help runs the program in egalo", r)
    u.finish()


if __name__ == "__main__":
    main()

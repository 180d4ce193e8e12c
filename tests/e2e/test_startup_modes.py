"""The display-mode word of the command line on the real program, headless."""
import os
import struct
import sys
import tempfile


sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2e_util as u  # noqa: E402


run = u.run_one_frame


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if len(head) < 24 or head[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    return struct.unpack(">II", head[16:24])


failures = []


def check(cond, what):
    print(("ok   " if cond else "FAIL ") + what)
    if not cond:
        failures.append(what)


REFUSAL = "Имеющийся графический адаптер не поддерживается ZUV"

# adapter, arguments, exit code, screen size when the program got as far as a screen
CASES = [
    ("vga", [], 0, (640, 480)),
    ("vga", ["egalo"], 0, (640, 200)),
    ("ega", ["egalo"], 0, (640, 200)),
    ("vga", ["egalo", "cga"], 0, (640, 200)),  # only the first word counts
    ("vga", ["CGA"], 0, (640, 480)),           # case-sensitive: capitals detect
    ("hercules", ["hello"], 0, (720, 348)),    # any other word detects
    ("ega", ["--helps"], 0, (640, 350)),       # only --help, -h, --version are not modes
    ("vga", ["-H"], 0, (640, 480)),
    ("vga", ["cga"], 2, (320, 200)),           # graphics starts; the layout refuses it
    ("vga", ["cgahi"], 2, (640, 200)),
    ("ega", [], 1, None),                      # 640 x 480 cannot be shown
    ("hercules", ["cga"], 1, None),
    ("hercules", ["egalo"], 1, None),
]


def main():
    binary = u.gasbox()
    with tempfile.TemporaryDirectory() as tmp:
        for adapter, args, want, size in CASES:
            name = f"{adapter} {' '.join(args) or '(no argument)'}"
            snap = os.path.join(tmp, "snap.png")
            if os.path.exists(snap):
                os.remove(snap)
            code, out, err = run(binary, tmp, args,
                                 {"GASBOX_ADAPTER": adapter, "GASBOX_SNAPSHOT": snap})
            check(code == want, f"{name}: exit code {want} (got {code}; {out!r} {err!r})")
            check("ОШИБКА" not in out, f"{name}: no fatal-error line")
            check("Runtime error" not in out, f"{name}: no run-time error")
            if want == 1:
                lines = out.splitlines()
                check(len(lines) == 1 and lines[0].strip() != "",
                      f"{name}: one line, the graphics library's message: {out!r}")
            if want == 2:
                # The layout's own line, not a fatal error.
                check(out.splitlines() == [REFUSAL], f"{name}: the layout says why: {out!r}")
            if size is not None:
                # The screen of the mode that was started, also when the layout refused it.
                check(os.path.exists(snap) and png_size(snap) == size,
                      f"{name}: a snapshot of the {size} screen "
                      f"({png_size(snap) if os.path.exists(snap) else 'none'})")

    if failures:
        print(f"{len(failures)} check(s) failed")
        sys.exit(1)


if __name__ == "__main__":
    main()

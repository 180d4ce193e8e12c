"""The display-mode word of the command line on the real program, headless."""
import os

import pytest

import run_gasbox as u


run = u.run_one_frame


def png_size(path):
    if not os.path.exists(path):
        return None
    img = u.read_png(path)
    return (img.width, img.height)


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


@pytest.mark.parametrize("adapter, args, want, size", CASES,
                         ids=[f"{a}-{'_'.join(w) or 'none'}" for a, w, _, _ in CASES])
def test_mode_word(adapter, args, want, size, tmp_path):
    name = f"{adapter} {' '.join(args) or '(no argument)'}"
    tmp = str(tmp_path)
    snap = os.path.join(tmp, "snap.png")
    code, out, err = run(u.gasbox(), tmp, args, {"GASBOX_ADAPTER": adapter, "GASBOX_SNAPSHOT": snap})
    u.check(code == want, f"{name}: exit code {want} (got {code}; {out!r} {err!r})")
    u.check("ОШИБКА" not in out, f"{name}: no fatal-error line")
    u.check("Runtime error" not in out, f"{name}: no run-time error")
    if want == 1:
        lines = out.splitlines()
        u.check(len(lines) == 1 and lines[0].strip() != "",
              f"{name}: one line, the graphics library's message: {out!r}")
    if want == 2:
        # The layout's own line, not a fatal error.
        u.check(out.splitlines() == [REFUSAL], f"{name}: the layout says why: {out!r}")
    if size is not None:
        # The screen of the mode that was started, also when the layout refused it.
        u.check(png_size(snap) == size,
              f"{name}: a snapshot of the {size} screen ({png_size(snap) or 'none'})")

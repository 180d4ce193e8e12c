"""Start-up with FONTS.FNT missing, short, or longer than the font: run-time stops 2 and 100."""
import os
import shutil

import pytest

FONT_BYTES = 3584

import run_gasbox as u


run = u.run_one_frame
check = u.check


@pytest.fixture
def alone(tmp_path):
    """A copy of the program with no font beside it, and an empty directory to run it from:
    (its folder, the working folder, the program)."""
    bindir = tmp_path / "bin"
    work = tmp_path / "work"
    bindir.mkdir()
    work.mkdir()
    binary = str(bindir / "gasbox")
    shutil.copy2(u.gasbox(), binary)
    return str(bindir), str(work), binary


def real_font():
    with open(os.path.join(u.source_dir(), "data", "FONTS.FNT"), "rb") as f:
        return f.read()


def test_missing_font(alone):
    bindir, work, binary = alone
    data_dir = u.installed_data_dir()
    installed = data_dir is not None and os.path.isfile(os.path.join(data_dir, "FONTS.FNT"))
    code, out, err = run(binary, work)
    if installed:
        print(f"the missing-font case left out: a font is installed in {data_dir}")
        check(code == 0, f"the installed font is found (got {code}; {out!r} {err!r})")
        return
    check(code == 2, f"missing font: exit code 2 (got {code}; {out!r} {err!r})")
    lines = out.splitlines()
    line = lines[-1] if lines else ""
    check(len(lines) == 1 and line.startswith("Runtime error 2 at ") and
          line.endswith("."), f"missing font: the one run-time line {out!r}")
    check("FONTS.FNT" in line and "current directory" in line and bindir in line,
          f"missing font: the line names the places looked in: {line!r}")
    if data_dir is not None:
        check(data_dir in line, f"missing font: the line names {data_dir}: {line!r}")


@pytest.mark.parametrize("size", [0, 100, FONT_BYTES - 1])
def test_short_font_stops_with_100(alone, size):
    _, work, binary = alone
    with open(os.path.join(work, "FONTS.FNT"), "wb") as f:
        f.write(bytes(range(256)) * (size // 256) + bytes(size % 256))
    code, out, err = run(binary, work)
    check(code == 100, f"{size}-byte font: exit code 100 (got {code}; {err!r})")
    check(out.startswith("Runtime error 100 at ") and out.rstrip().endswith("."),
          f"{size}-byte font: the run-time line {out!r}")


def test_longer_font_is_accepted(alone):
    # The real font with a tail: accepted, the program runs its frame and ends.
    _, work, binary = alone
    with open(os.path.join(work, "FONTS.FNT"), "wb") as f:
        f.write(real_font() + b"\xff" * 1000)
    code, out, err = run(binary, work)
    check(code == 0, f"longer font: accepted, exit code 0 (got {code}; {out!r} {err!r})")


def test_font_beside_the_program_and_the_current_directory_first(alone):
    bindir, work, binary = alone
    # The real font beside the program, none in the current directory: found there.
    shutil.copy2(os.path.join(u.source_dir(), "data", "FONTS.FNT"),
                 os.path.join(bindir, "FONTS.FNT"))
    code, out, err = run(binary, work)
    check(code == 0, f"font beside the program: found (got {code}; {out!r} {err!r})")

    # The current directory comes first: a short font there wins over the good one.
    with open(os.path.join(work, "FONTS.FNT"), "wb") as f:
        f.write(real_font()[:FONT_BYTES // 2])
    code, out, err = run(binary, work)
    check(code == 100, f"short font in the current directory wins (got {code})")

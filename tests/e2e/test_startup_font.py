"""Start-up with FONTS.FNT missing, short, or longer than the font: run-time stops 2 and 100."""
import os
import shutil
import sys
import tempfile

FONT_BYTES = 3584


sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2e_util as u  # noqa: E402


run = u.run_one_frame


failures = []


def check(cond, what):
    print(("ok   " if cond else "FAIL ") + what)
    if not cond:
        failures.append(what)


def main():
    source = u.gasbox()
    font = os.path.join(os.environ["GASBOX_SOURCE_DIR"], "data", "FONTS.FNT")
    with tempfile.TemporaryDirectory() as tmp:
        # A copy of the program with no font beside it, run from an empty directory.
        bindir = os.path.join(tmp, "bin")
        work = os.path.join(tmp, "work")
        os.makedirs(bindir)
        os.makedirs(work)
        binary = os.path.join(bindir, "gasbox")
        shutil.copy2(source, binary)

        data_dir = u.installed_data_dir()
        installed = data_dir is not None and os.path.isfile(os.path.join(data_dir, "FONTS.FNT"))
        code, out, err = run(binary, work)
        if installed:
            print(f"skipped the missing-font case: a font is installed in {data_dir}")
            check(code == 0, f"the installed font is found (got {code}; {out!r} {err!r})")
        else:
            check(code == 2, f"missing font: exit code 2 (got {code}; {out!r} {err!r})")
            lines = out.splitlines()
            line = lines[-1] if lines else ""
            check(len(lines) == 1 and line.startswith("Runtime error 2 at ") and
                  line.endswith("."), f"missing font: the one run-time line {out!r}")
            check("FONTS.FNT" in line and "current directory" in line and bindir in line,
                  f"missing font: the line names the places looked in: {line!r}")
            if data_dir is not None:
                check(data_dir in line, f"missing font: the line names {data_dir}: {line!r}")

        for size in (0, 100, FONT_BYTES - 1):
            with open(os.path.join(work, "FONTS.FNT"), "wb") as f:
                f.write(bytes(range(256)) * (size // 256) + bytes(size % 256))
            code, out, err = run(binary, work)
            check(code == 100, f"{size}-byte font: exit code 100 (got {code}; {err!r})")
            check(out.startswith("Runtime error 100 at ") and out.rstrip().endswith("."),
                  f"{size}-byte font: the run-time line {out!r}")

        # The real font with a tail: accepted, the program runs its frame and ends.
        with open(font, "rb") as f:
            data = f.read()
        with open(os.path.join(work, "FONTS.FNT"), "wb") as f:
            f.write(data + b"\xff" * 1000)
        code, out, err = run(binary, work)
        check(code == 0, f"longer font: accepted, exit code 0 (got {code}; {out!r} {err!r})")

        # The real font beside the program, none in the current directory: found there.
        os.remove(os.path.join(work, "FONTS.FNT"))
        shutil.copy2(font, os.path.join(bindir, "FONTS.FNT"))
        code, out, err = run(binary, work)
        check(code == 0, f"font beside the program: found (got {code}; {out!r} {err!r})")

        # The current directory comes first: a short font there wins over the good one.
        with open(os.path.join(work, "FONTS.FNT"), "wb") as f:
            f.write(data[:FONT_BYTES // 2])
        code, out, err = run(binary, work)
        check(code == 100, f"short font in the current directory wins (got {code})")

    if failures:
        print(f"{len(failures)} check(s) failed")
        sys.exit(1)


if __name__ == "__main__":
    main()

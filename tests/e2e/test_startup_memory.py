"""The table's edit window on a heap too small to save what lies under it: fatal error 10.

The heap is shrunk with GASBOX_HEAP; the smallest heap the start-up fits in is found by
bisection, so the test needs no knowledge of how much the start-up takes. With that heap, Tab
opens the edit window and its background cannot be saved.
"""
import os
import struct
import subprocess
import sys
import tempfile

MESSAGE = "ОШИБКА: Нет памяти для окна переднего плана"


def gasbox_binary():
    path = os.path.join(os.environ.get("GASBOX_BIN_DIR", ""), "gasbox")
    if not os.path.isfile(path):
        print(f"gasbox not built at {path!r}")
        sys.exit(1)
    return path


def run(binary, cwd, extra_env):
    env = {k: v for k, v in os.environ.items() if not k.startswith("GASBOX_")}
    env.update({"GASBOX_DISPLAY": "headless", "LANG": "C.UTF-8"})
    env.update(extra_env)
    p = subprocess.run([binary], cwd=cwd, env=env, capture_output=True, timeout=120)
    return p.returncode, p.stdout.decode("utf-8", "replace"), p.stderr.decode("utf-8", "replace")


failures = []


def check(cond, what):
    print(("ok   " if cond else "FAIL ") + what)
    if not cond:
        failures.append(what)


def main():
    binary = gasbox_binary()
    with tempfile.TemporaryDirectory() as tmp:
        tab = os.path.join(tmp, "tab.dem")
        with open(tab, "wb") as f:
            f.write(struct.pack("<IH", 0, 9))  # Tab at the first key test
        # Without Tab nothing saves a background; ends after its frame.
        idle = {"GASBOX_FRAMES": "1"}
        edit = {"GASBOX_PLAYBACK": tab}

        # With the whole heap the edit window opens, and the replay ends in the editor.
        code, out, err = run(binary, tmp, edit)
        check(code == 0 and "ОШИБКА" not in out,
              f"full heap: Tab edits, exit 0 (got {code}; {out!r} {err!r})")

        lo, hi = 0, 400 * 1024  # lo fails at start-up, hi starts
        code, out, _ = run(binary, tmp, {**idle, "GASBOX_HEAP": str(lo)})
        check(code == 203, f"empty heap: start-up stops with 203 (got {code}; {out!r})")
        while hi - lo > 1:
            mid = (lo + hi) // 2
            code, _, _ = run(binary, tmp, {**idle, "GASBOX_HEAP": str(mid)})
            if code == 203:
                lo = mid
            else:
                hi = mid
        print(f"start-up needs a heap of {hi} bytes")

        code, out, err = run(binary, tmp, {**edit, "GASBOX_HEAP": str(hi)})
        check(code == 10, f"tight heap: Tab ends with exit code 10 (got {code}; {out!r} {err!r})")
        check(out.splitlines()[-1:] == [MESSAGE], f"tight heap: the fatal line: {out!r}")

        # A few kilobytes more are enough for the cell's image.
        code, out, err = run(binary, tmp, {**edit, "GASBOX_HEAP": str(hi + 4096)})
        check(code == 0 and "ОШИБКА" not in out,
              f"heap 4 KiB above: the edit window opens (got {code}; {out!r})")

    if failures:
        print(f"{len(failures)} check(s) failed")
        sys.exit(1)


if __name__ == "__main__":
    main()

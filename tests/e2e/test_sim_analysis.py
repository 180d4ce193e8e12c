"""gasbox-sim as an instrument: its histograms, statistics lines, pressure balances, plots,
progress line, and what it refuses or reports when its input or its output is bad.

Every refusal must come before the run: a bad argument on a run of 10^9 frames ends at once
with exit code 2, one line on stderr and nothing on stdout.
"""
import csv
import io
import math
import os
import pty
import re
import signal
import subprocess
import sys
import time

import pytest

import run_gasbox as u

QUANTITIES = ["vx", "vy", "speed", "height", "energy"]
FINAL = re.compile(r"^events=\d+ frames=\d+ time=\S+ energy_drift=\S+ collisions=\d+$")


sim = u.run_sim


stats_of = u.sim_stats


def read_histograms(path):
    with open(path, newline="") as f:
        rows = list(csv.DictReader(f))
    return rows


def check_refusals(work):
    unwritable = os.path.join(work, "no-such-dir", "x")
    cases = [
        (["--bins", "0"], "--bins must be 1..10000"),
        (["--skip", "10", "--frames", "10"], "leaves no frame to sample"),
        (["--skip", "11", "--frames", "10"], "leaves no frame to sample"),
        # Good arguments, but no place for the output: exit code 1, still before the run.
        (["--histograms", unwritable + ".csv"], "cannot write --histograms", 1),
        (["--plot", unwritable + ".png"], "cannot write --plot", 1),
        (["--plot", os.path.join(work, "p.jpg")], "must end in .png or .svg"),
        (["--n", "25", "--radius", "127.99"], "fits up to R = 20.83333"),
        (["--n", "1", "--radius", "127.9"], "fits up to R = 63.50000"),
        (["--radius", "0x10"], "a decimal number is needed"),
        (["--gravity", "nan"], "a decimal number is needed"),
        (["--frames", "1e3"], "a decimal integer is needed"),
        (["--every"], "needs a value"),
        (["--bogus", "1"], "unknown option '--bogus'"),
    ]
    for args, says, *code in cases:
        code = code[0] if code else 2
        t0 = time.monotonic()
        # A billion frames would run for hours: an answer at once means nothing ran.
        r = sim(["--frames", "1000000000"] + args, cwd=work, timeout=30)
        took = time.monotonic() - t0
        lines = r.stderr.splitlines()
        u.check(r.code == code, "%s: exit code %d" % (args, code), r)
        u.check(len(lines) == 1 and lines[0].startswith("gasbox-sim: ") and says in lines[0],
                "%s: one line saying %r" % (args, says), r.stderr)
        u.check(r.stdout == "", "%s: no states written" % args, r.stdout[:200])
        u.check(took < 10, "%s: refused before running (%.1f s)" % (args, took))
    u.check(not os.path.exists(os.path.join(work, "p.jpg")), "no picture left for a bad suffix")
    # Numbers that are numbers: a subnormal pull, and a radius right at the grid's limit.
    r = sim(["--gravity", "1e-320", "--frames", "3", "--n", "25", "--radius", "20.83333"])
    u.check(r.code == 0, "a subnormal gravity and R at the limit run", r)


def check_histograms(work):
    h = os.path.join(work, "h.csv")
    frames, skip, bins, n = 3000, 500, 17, 5
    plain = sim(["--frames", frames])
    r = sim(["--frames", frames, "--skip", skip, "--bins", bins, "--histograms", h])
    u.check(r.code == 0, "histogram run", r)
    u.check(r.stdout == plain.stdout, "the states are the same with the analysis on")
    lines = r.stderr.splitlines()
    u.check(FINAL.match(lines[-1]) is not None, "the final line is last and unchanged", lines[-3:])
    u.check(lines[-1] == plain.stderr.splitlines()[-1], "the final line as without the analysis")
    st = stats_of(r.stderr)
    rows = read_histograms(h)
    u.check(list(rows[0].keys()) == ["quantity", "lo", "hi", "count", "density", "maxwell",
                                     "finite_n"], "CSV columns", list(rows[0].keys()))
    for q in QUANTITIES:
        mine = [row for row in rows if row["quantity"] == q]
        u.check(len(mine) == bins, "%s: %d bins" % (q, bins), len(mine))
        total = sum(float(x["density"]) * (float(x["hi"]) - float(x["lo"])) for x in mine)
        u.check(abs(total - 1) < 1e-6, "%s: densities sum to 1 over the bins" % q, total)
        finite = sum(float(x["finite_n"]) * (float(x["hi"]) - float(x["lo"])) for x in mine)
        u.check(abs(finite - 1) < 1e-6, "%s: the finite-n law too" % q, finite)
        counts = sum(int(x["count"]) for x in mine)
        u.check(counts == n * (frames - skip), "%s: one sample per disk and frame" % q, counts)
        u.check(st.get(q, {}).get("samples") == str(n * (frames - skip)),
                "%s: statistics line" % q, st.get(q))
        for k in ("ks_maxwell", "ks_finite_n"):
            v = float(st[q][k])
            u.check(0 <= v <= 1, "%s: %s is a distance" % (q, k), v)
    u.check("energy_ratio" in st and "pressure" in st and "pressure_balance" in st,
            "moment and pressure lines", sorted(st))

    # With one disk there is no finite-n law to compare with: the column is empty, and said so.
    r = sim(["--n", 1, "--frames", 200, "--histograms", h])
    rows = read_histograms(h)
    u.check(r.code == 0 and all(row["finite_n"] == "" for row in rows),
            "one disk: no finite-n column", r)
    u.check("not ergodic" in r.stderr and "ks_finite_n=n/a" in r.stderr,
            "one disk: said why", r.stderr)


def check_balances():
    # Under gravity: the side walls push alike, and the floor holds up the gas's weight.
    for args in (["--n", 5, "--gravity", 1], ["--n", 25, "--radius", 5, "--gravity", 1],
                 ["--n", 12, "--radius", 8, "--gravity", 0.3]):
        r = sim(args + ["--frames", 60000, "--skip", 2000, "--every", 0])
        u.check(r.code == 0, "%s: runs" % args, r)
        b = stats_of(r.stderr)["pressure_balance"]
        p = stats_of(r.stderr)["pressure"]
        side, side_err = float(b["left_minus_right"]), float(b["side_error"])
        vert = float(b["bottom_minus_top_times_width_minus_ng"])
        vert_err = float(b["vertical_error"])
        u.check(side_err > 0 and abs(side) < 4 * side_err,
                "%s: left = right within the error" % args, (side, side_err))
        u.check(vert_err > 0 and abs(vert) < 4 * vert_err,
                "%s: (bottom - top) x width = n g within the error" % args, (vert, vert_err))
        # The balance is not trivially met: the floor takes far more than the ceiling.
        u.check(float(p["bottom"]) > float(p["top"]), "%s: the floor pushes harder" % args, p)


def is_png(path):
    try:
        return u.read_png(path).width > 100
    except (OSError, pytest.fail.Exception):
        return False


def check_plots(work):
    png = os.path.join(work, "dist.png")
    svg = os.path.join(work, "dist.svg")
    r = sim(["--n", 5, "--radius", 15, "--gravity", 0, "--frames", 4000, "--every", 0,
             "--plot", png])
    u.check(r.code == 0 and is_png(png), "a PNG picture", r)
    h = os.path.join(work, "for_svg.csv")
    r = sim(["--frames", 2000, "--every", 0, "--plot", svg, "--histograms", h])
    with open(svg) as f:
        text = f.read()
    u.check(r.code == 0 and "<svg" in text, "an SVG picture", r)
    # The script alone on a saved CSV, as a person would run it.
    again = os.path.join(work, "again.png")
    script = os.path.join(u.source_dir(), "tools", "plot_histograms.py")
    python = "/usr/bin/python3" if os.path.exists("/usr/bin/python3") else sys.executable
    p = subprocess.run([python, script, h, again], capture_output=True, text=True)
    u.check(p.returncode == 0 and is_png(again), "the plot script on a saved CSV", p.stderr)


def check_output_faults():
    # A full disk: reported, not a success.
    with open("/dev/full", "w") as full:
        p = subprocess.run([u.gasbox_sim(), "--frames", "1000"], stdout=full,
                           stderr=subprocess.PIPE, text=True, timeout=60)
    u.check(p.returncode != 0 and "cannot write the states" in p.stderr, "/dev/full", p.stderr)
    # Standard output closed.
    p = subprocess.run([u.gasbox_sim(), "--frames", "10"], stdout=subprocess.DEVNULL,
                       stderr=subprocess.PIPE, text=True, timeout=60,
                       preexec_fn=lambda: os.close(1))
    u.check(p.returncode != 0 and "standard output is closed" in p.stderr, ">&-", p.stderr)
    # A reader that goes away, with SIGPIPE ignored: the run ends at once, not after 10^8
    # frames.
    t0 = time.monotonic()
    p = subprocess.Popen([u.gasbox_sim(), "--frames", "100000000"], stdout=subprocess.PIPE,
                         stderr=subprocess.PIPE, restore_signals=False,
                         preexec_fn=lambda: signal.signal(signal.SIGPIPE, signal.SIG_IGN))
    p.stdout.readline()
    p.stdout.close()
    try:
        err = p.communicate(timeout=20)[1].decode()
    except subprocess.TimeoutExpired:
        p.kill()
        u.fail("the run went on after its reader left")
    u.check(p.returncode != 0 and "cannot write the states" in err,
            "closed pipe: reported and ended (%.1f s)" % (time.monotonic() - t0), err)


def check_progress():
    args = [u.gasbox_sim(), "--n", 25, "--radius", 5, "--frames", 2000000, "--every", 0]
    master, slave = pty.openpty()
    env = dict(os.environ, TERM="xterm")
    p = subprocess.Popen([str(a) for a in args], stdout=subprocess.DEVNULL, stderr=slave,
                         env=env)
    os.close(slave)
    data = b""
    while True:
        try:
            chunk = os.read(master, 4096)
        except OSError:
            break
        if not chunk:
            break
        data += chunk
    p.wait()
    os.close(master)
    text = data.decode(errors="replace")
    u.check(p.returncode == 0, "progress run", text[-500:])
    u.check(re.search(r"\rgasbox-sim: frame \d+ of 2000000, .* million events/s, .* left", text)
            is not None, "a progress line on a terminal", text[:300])
    tail = text.replace("\r\n", "\n").split("\x1b[K")[-1]
    u.check(text.count("\r\x1b[K") >= 1 and FINAL.match(tail.strip().splitlines()[-1]),
            "the line is cleared and the final line stays last", tail[-300:])
    r = sim(args[1:])
    u.check("\r" not in r.stderr and "million events" not in r.stderr,
            "nothing extra when stderr is not a terminal", r.stderr[:300])


def check_help():
    r = sim(["--help"])
    u.check(r.code == 0, "--help exits 0", r)
    for word in ("--n", "--radius", "--gravity", "--frame-time", "--frames", "--every",
                 "--histograms", "--plot", "--skip", "--bins", "frame,disk,x,y,vx,vy",
                 "quantity,lo,hi,count,density,maxwell,finite_n", "default 40", "20.83333"):
        u.check(word in r.stdout, "--help mentions %s" % word, r.stdout)
    u.check("events=" not in r.stderr, "--help runs nothing", r.stderr)


@pytest.mark.parametrize("part", [check_refusals, check_histograms, check_plots],
                         ids=["refusals", "histograms", "plots"])
def test_with_files(part):
    part(u.work_dir("sim_analysis_" + part.__name__))


@pytest.mark.parametrize("part", [check_balances, check_output_faults, check_progress, check_help],
                         ids=["balances", "output_faults", "progress", "help"])
def test_without_files(part):
    part()

"""gasbox-sim on its two engines: the exact gas of the program for 1..25 disks in its box, the
many-disk gas for any n, box, packing, periodic or walled, seed and temperature. Small runs
only; the long physics measurements are in tests/e2e/test_long_sim_many.py.
"""
import csv
import re
import time

import pytest

import run_gasbox as u

FINAL = re.compile(r"^events=(\d+) frames=(\d+) time=(\S+) energy_drift=(\S+) collisions=(\d+)$")


sim = u.run_sim


stats_of = u.sim_stats


def test_the_exact_engine_is_kept_for_the_program_s_gas():
    plain = sim(["--n", 5, "--frames", 30])
    chosen = sim(["--n", 5, "--frames", 30, "--engine", "exact"])
    assert plain.code == 0 and (plain.stdout, plain.stderr) == (chosen.stdout, chosen.stderr)
    # Disk 1 starts in column 2, row 1 of the grid of 2R + 1 = 41, moving with (1, 1/2).
    assert plain.stdout.splitlines()[1] == "0,1,62,21,1,0.5"
    m = FINAL.match(plain.stderr.splitlines()[-1])
    assert m and int(m.group(5)) > 0
    # One disk and point disks never collide.
    for args in (["--n", 1], ["--n", 25, "--radius", 0]):
        r = sim(args + ["--frames", 200, "--every", 0])
        assert FINAL.match(r.stderr.splitlines()[-1]).group(5) == "0", r.stderr


@pytest.mark.parametrize("args,says", [
    (["--engine", "exact", "--periodic"], "--periodic needs --engine many"),
    (["--engine", "exact", "--packing", "0.3"], "--packing needs --engine many"),
    (["--engine", "exact", "--n", 26], "--n must be 1..25 with --engine exact"),
    (["--engine", "fast"], "--engine must be exact or many"),
    (["--n", 1000001], "--n must be 1..1000000"),
    (["--periodic", "--gravity", 1], "--gravity must be 0 with --periodic"),
    (["--n", 100, "--kT", 1, "--energy", 2], "give --kT or --energy, not both"),
    (["--packing", 0.3, "--box-side", 100], "not both"),
    (["--n", 100, "--packing", 0.95], "--packing must be above 0 and below 0.9069"),
    (["--n", 100, "--kT", 0], "--kT must be above 0"),
    (["--n", 100, "--energy", -1], "--energy must be above 0"),
    (["--n", 100, "--radius", 0], "--radius must be above 0"),
    (["--n", 100, "--box", 100], "--box needs a width and a height"),
    (["--n", 100, "--seed", -1], "--seed must not be negative"),
    (["--n", 2000], "the disks do not fit in the box"),
    (["--n", 400, "--radius", 1, "--box-side", 4, "--periodic"], "cannot start"),
])
def test_contradictions_and_impossible_starts_are_refused(args, says):
    t0 = time.monotonic()
    r = sim(["--frames", 10 ** 9] + args, timeout=30)
    lines = r.stderr.splitlines()
    assert r.code == 2 and r.stdout == "", r
    assert len(lines) == 1 and lines[0].startswith("gasbox-sim: ") and says in lines[0], r.stderr
    assert time.monotonic() - t0 < 10


RUNS = {
    "periodic": ["--n", 400, "--radius", 1, "--packing", 0.3, "--periodic"],
    "walls": ["--n", 400, "--radius", 1, "--packing", 0.3, "--gravity", 0],
    "gravity": ["--n", 300, "--radius", 1, "--box", 120, 60, "--gravity", 0.05],
    "energy": ["--n", 30, "--radius", 2, "--box-side", 80, "--energy", 45, "--gravity", 0],
}


@pytest.mark.parametrize("name", sorted(RUNS))
def test_many_disk_runs_report_the_same_lines(tmp_path, name):
    frames, skip = 300, 100
    h = tmp_path / "h.csv"
    r = sim(RUNS[name] + ["--frames", frames, "--skip", skip, "--histograms", h], timeout=60)
    assert r.code == 0, r
    assert r.stdout == "", "no states unless --every asks"
    st = stats_of(r.stderr)
    n = int(RUNS[name][1])
    m = FINAL.match(r.stderr.splitlines()[-1])
    assert m and int(m.group(2)) == frames and int(m.group(5)) > 0, r.stderr
    assert abs(float(m.group(4))) < 1e-12
    assert st["contacts"]["closer_than_2r_1e-9"] == "0"
    assert float(st["contacts"]["closest_over_2r"]) >= 1 - 1e-9
    for q in ("vx", "height"):
        assert st[q]["samples"] == str(n * (frames - skip))
    with open(h, newline="") as f:
        counts = sum(int(row["count"]) for row in csv.DictReader(f) if row["quantity"] == "vx")
    assert counts == n * (frames - skip)
    p = st["pressure"]
    if name == "energy":
        # Kinetic energy 45 shared by 30 disks: kT = 1.5.
        assert float(st["temperature"]["kT"]) == pytest.approx(1.5, rel=1e-9)
    if "--gravity" in RUNS[name] and float(RUNS[name][RUNS[name].index("--gravity") + 1]) > 0:
        b = st["pressure_balance"]
        assert abs(float(b["bottom_minus_top_times_width_minus_ng"])) < 4 * float(
            b["vertical_error"]), b
        assert float(p["bottom"]) > float(p["top"])
    elif name != "energy":
        z, err = float(p["Z"]), float(p["Z_err"])
        # A small gas near its equation of state (walls: their own layers, so looser).
        slack = 0.02 if name == "periodic" else 0.1
        assert 0 < err < 0.05 and abs(z - float(p["Z_luding"])) < 4 * err + slack * z, p
    if name == "walls":
        for w in ("left", "right", "bottom", "top"):
            assert float(p[w + "_err"]) > 0


def test_the_seed_makes_the_run():
    base = ["--n", 200, "--radius", 1, "--packing", 0.2, "--periodic", "--frames", 20,
            "--every", 20]
    a, b, c = sim(base + ["--seed", 7]), sim(base + ["--seed", 7]), sim(base + ["--seed", 8])
    assert a.code == b.code == c.code == 0
    assert (a.stdout, a.stderr) == (b.stdout, b.stderr)
    assert a.stdout != c.stdout
    rows = a.stdout.splitlines()
    assert rows[0] == "frame,disk,x,y,vx,vy" and len(rows) == 1 + 2 * 200
    assert rows[-1].startswith("20,200,")


def test_help_names_the_engines_options():
    text = sim(["--help"]).stdout
    for word in ("--engine", "--box-side", "--box W H", "--packing", "--periodic", "--seed",
                 "--kT", "--energy", "collisions=", "Z_err="):
        assert word in text, word

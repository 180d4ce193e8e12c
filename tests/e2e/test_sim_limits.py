"""gasbox-sim at the edges of what its numbers mean: starts that could never end a frame, boxes
and packings that cannot hold the disks and the value to blame, sparse gases, huge ones, frames
too short to measure in, runs too short to collide, and a run ended by a signal.
"""
import csv
import os
import re
import signal
import subprocess
import sys
import time

import pytest

import run_gasbox as u

sim = u.run_sim
stats_of = u.sim_stats


@pytest.mark.parametrize("args,says", [
    # A side of exactly 2R with walls: the disk bounces between them at no elapsed time.
    (["--engine", "many", "--n", 1, "--radius", 1, "--box", 2, 2],
     "--box 2 2 leaves disks of R = 1 no room to move between its walls: each side must be"
     " above 2R = 2"),
    (["--n", 1, "--radius", 1, "--box", 100, 2, "--gravity", 0, "--frame-time", 1e-9],
     "--box 100 2 leaves disks of R = 1 no room"),
    (["--n", 2, "--radius", 1, "--box", 4, 2], "--box 4 2 leaves disks of R = 1 no room"),
    # Frames that would take more events than a run can do.
    (["--engine", "many", "--n", 1000, "--radius", 1, "--kT", 1e150],
     "--kT 1e+150 is too hot for frames of time 1.5: a frame would take about"),
    (["--engine", "many", "--n", 1000, "--radius", 1, "--energy", 1e300],
     "--energy 1e+300 is too much for frames of time 1.5"),
    (["--engine", "many", "--n", 1000, "--radius", 1, "--frame-time", 1e300],
     "--frame-time 1e+300 is too long: a frame would take about"),
    # The box is what overflows, not the start's ordinary energy.
    (["--box", 1e154, 1e154, "--periodic", "--n", 10],
     "the box 1e+154 x 1e+154 of --box is too large"),
    (["--packing", 1e-300, "--n", 1000], "the box of --packing 1e-300 (side"),
    (["--packing", 1e-300, "--n", 1000, "--periodic"], "the box of --packing 1e-300 (side"),
    # The program's radius, never given, is what does not fit.
    (["--n", 1000], "R = 20 is the exact gas's own: --radius sets it"),
    (["--n", 100, "--packing", 0], "--packing must be above 0"),
    # Where the lattice start stops, whatever a closer packing could hold.
    (["--n", 4, "--radius", 1, "--box", 4.5, 4.5],
     "the lattice start holds 4 disks in it up to R = 0.9"),
    (["--n", 10000, "--radius", 1, "--packing", 0.905],
     "the lattice start holds 10000 disks up to packing 0.8960"),
])
def test_starts_the_run_could_not_carry_are_refused_naming_the_value(args, says):
    t0 = time.monotonic()
    r = sim(["--frames", 1] + args, timeout=30)
    lines = r.stderr.splitlines()
    assert r.code == 2 and r.stdout == "", r
    assert len(lines) == 1 and lines[0].startswith("gasbox-sim: ") and says in lines[0], r.stderr
    assert "the start's kinetic energy" not in lines[0]
    assert time.monotonic() - t0 < 10


def test_the_packing_limit_of_the_help_and_the_man_page_is_the_lattice_s():
    # The man page's figures are what the start holds: just below each runs, just above is
    # refused with that limit.
    with open(os.path.join(u.source_dir(), "packaging", "gasbox-sim.1")) as f:
        page = f.read()
    for n, limit in ((1000, "0.8727"), (10000, "0.8960"), (1000000, "0.9052")):
        assert limit in page, limit
        below = sim(["--n", n, "--radius", 1, "--packing", float(limit) - 2e-4, "--frames", 0],
                    timeout=60)
        assert below.code == 0, below.stderr
        above = sim(["--n", n, "--radius", 1, "--packing", float(limit) + 2e-4, "--frames", 0],
                    timeout=60)
        assert above.code == 2 and "up to packing " + limit in above.stderr, above.stderr


@pytest.mark.parametrize("args,closest", [
    # Ten disks in a row along a channel, 98 / 9 apart: over five diameters.
    (["--n", 10, "--radius", 1, "--box", 100, 2.0000001, "--kT", 1e-300], 98 / 9 / 2),
    (["--engine", "many", "--n", 2, "--radius", 1, "--box", 300, 300, "--kT", 1e-300], None),
    (["--n", 100, "--radius", 1], None),
])
def test_the_closest_pair_of_a_sparse_gas_is_found(args, closest):
    r = sim(args + ["--frames", 2], timeout=30)
    assert r.code == 0, r.stderr
    c = stats_of(r.stderr)["contacts"]
    over = float(c["closest_over_2r"])
    assert 1 < over < 1e3, c
    if closest is not None:
        assert over == pytest.approx(closest, rel=1e-6)


def test_many_disk_histograms_cover_the_spread_of_the_law(tmp_path):
    # 10^5 disks share 10^5 kT: one could reach |vx| = 447, but the bins cover a few standard
    # deviations, and the rare values beyond are counted apart.
    h = tmp_path / "h.csv"
    r = sim(["--n", 100000, "--radius", 1, "--packing", 0.3, "--periodic", "--frames", 2,
             "--histograms", h], timeout=60)
    assert r.code == 0, r.stderr
    st = stats_of(r.stderr)
    with open(h, newline="") as f:
        rows = list(csv.DictReader(f))
    for q in ("vx", "vy", "speed", "energy"):
        counts = [int(row["count"]) for row in rows if row["quantity"] == q]
        assert len(counts) == 40
        assert sum(1 for c in counts if c > 0) >= 20, (q, counts)
        assert sum(counts) + int(st[q]["outside"]) == int(st[q]["samples"]) == 200000
        assert float(st[q]["ks_maxwell"]) < 0.02, st[q]
    vx = [row for row in rows if row["quantity"] == "vx"]
    assert -8 < float(vx[0]["lo"]) < -4 and 4 < float(vx[-1]["hi"]) < 8


def test_the_exact_gas_keeps_its_ranges_and_counts_nothing_apart(tmp_path):
    h = tmp_path / "h.csv"
    r = sim(["--frames", 20, "--every", 0, "--histograms", h])
    assert r.code == 0 and "outside=" not in r.stderr
    with open(h, newline="") as f:
        vx = [row for row in csv.DictReader(f) if row["quantity"] == "vx"]
    # All the energy above the ground in one disk: 80.375 of the program's start.
    assert float(vx[-1]["hi"]) == pytest.approx((2 * 80.375) ** 0.5, rel=1e-9)


@pytest.mark.parametrize("args", [
    ["--n", 100, "--radius", 1, "--gravity", 0],
    ["--n", 100, "--radius", 1, "--gravity", 0, "--periodic"],
    ["--n", 5],
])
def test_frames_too_short_to_divide_by_give_no_infinite_pressure(args):
    r = sim(args + ["--frame-time", 4.9e-324, "--frames", 3, "--every", 0])
    assert r.code == 0, r.stderr
    assert not re.search(r"=-?inf\b", r.stderr), r.stderr


def test_a_run_without_a_collision_measures_no_z():
    # The lattice's nearest disks 0.044 apart, at speeds of a few units: a frame of 1e-4 ends
    # before any of them meet.
    r = sim(["--n", 100000, "--radius", 1, "--packing", 0.5, "--periodic", "--frames", 1,
             "--frame-time", 1e-4], timeout=120)
    assert r.code == 0, r.stderr
    st = stats_of(r.stderr)
    assert r.stderr.splitlines()[-1].endswith(" collisions=0"), "the lattice collided"
    p = st["pressure"]
    assert p["Z"] == "n/a" and p["Z_err"] == "n/a" and p["P"] == "n/a", p
    assert p["Z_henderson"] == "4.125"
    assert "note: no collision in the sampled frames: no Z measured" in r.stderr
    # One that collides still measures it.
    r = sim(["--n", 1000, "--radius", 1, "--packing", 0.5, "--periodic", "--frames", 20])
    assert float(stats_of(r.stderr)["pressure"]["Z"]) > 2


@pytest.mark.parametrize("sig", [signal.SIGINT, signal.SIGTERM])
def test_a_signal_ends_the_states_on_a_whole_line_and_says_so(tmp_path, sig):
    states = tmp_path / "states.csv"
    argv = [u.gasbox_sim(), "--n", 100000, "--radius", 1, "--packing", 0.3, "--periodic",
            "--every", 10, "--frames", 10 ** 6, "--frame-time", 0.05]
    with open(states, "w") as out:
        p = subprocess.Popen([str(a) for a in argv], stdout=out, stderr=subprocess.PIPE,
                             text=True)
        # Well into the states, the stream's buffers filled and written many times over.
        deadline = time.monotonic() + 60
        while os.path.getsize(states) < 3_000_000 and time.monotonic() < deadline:
            time.sleep(0.05)
        p.send_signal(sig)
        _, err = p.communicate(timeout=60)
    assert p.returncode == -sig
    data = states.read_text()
    assert data.endswith("\n")
    rows = data.splitlines()
    assert rows[0] == "frame,disk,x,y,vx,vy"
    assert all(len(row.split(",")) == 6 for row in rows[1:])
    # Whole frames: the last row is the last disk of a frame that --every writes.
    last = rows[-1].split(",")
    assert last[1] == "100000" and int(last[0]) % 10 == 0
    name = "SIGINT" if sig == signal.SIGINT else "SIGTERM"
    assert re.match(r"^gasbox-sim: interrupted by %s after frame \d+ of 1000000: the states end"
                    r" on a whole line, with frame %s;" % (name, last[0]), err), err


if __name__ == "__main__":
    sys.exit(pytest.main([__file__, "-q"]))

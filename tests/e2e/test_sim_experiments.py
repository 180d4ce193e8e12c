"""gasbox-sim's experiments on the many-disk gas: kinds of disks, the divider, walls at a
temperature, pistons, the starts, time run backwards, the per-frame series. The runs without
them write what they always wrote, byte for byte.
"""
import csv
import hashlib
import io

import pytest

import run_gasbox as u

sim = u.run_sim


# The states of runs that use none of the experiments, as the code before them wrote them.
@pytest.mark.parametrize("args,digest", [
    ("--n 25 --radius 5 --frames 40 --every 4",
     "4088d23e64500c7a7819b2befdf683078af78937694baadbe00b9f98b8d60123"),
    ("--engine many --n 1000 --packing 0.3 --frames 20 --every 5",
     "bed7ba59e96283f1b67f045cdeb26814cce9fa26298b74e9ed4dd10ff0b470e3"),
    ("--engine many --n 500 --packing 0.2 --frames 20 --every 10 --gravity 0.5",
     "4840538f273395bc13dcd23ffa2cbed1dc38c831a548007d7929d750b6e9a51f"),
    ("--engine many --n 300 --packing 0.4 --periodic --frames 30 --every 10",
     "402d86ef4a7f8fad756c2657ac4f01dd7545ddbf76642915bbfbc754542f5d60"),
])
def test_runs_without_experiments_write_the_same_bytes(args, digest):
    r = sim(args.split())
    assert r.code == 0, r
    assert hashlib.sha256(r.stdout_bytes).hexdigest() == digest


@pytest.mark.parametrize("args,says", [
    (["--species", "10:1:1,10:2:1", "--n", 20], "--species gives each kind's count"),
    (["--species", "10:1:1", "--radius", 2], "--species gives each kind's count"),
    (["--species", "10:1"], "COUNT:MASS:RADIUS"),
    (["--species", "0:1:1"], "at least one disk"),
    (["--species", "10:-1:1"], "above 0"),
    (["--hole", 2], "--hole needs --divider"),
    (["--remove-divider-at", 5], "--remove-divider-at needs --divider"),
    (["--divider", "--periodic"], "a periodic box has no walls"),
    (["--thermal", "left:1", "--periodic"], "a periodic box has no walls"),
    (["--divider", "--gravity", 1], "--divider needs --gravity 0"),
    (["--thermal", "middle:1"], "WALL:T"),
    (["--thermal", "left:0"], "above 0"),
    (["--thermal", "all:1", "--thermal", "top:2"], "two temperatures"),
    (["--piston", "left:1:5"], "WALL:SPEED:FROM:TO"),
    (["--piston", "left:1:5:5"], "0 <= FROM < TO"),
    (["--piston", "left:1:0:10", "--piston", "left:-1:5:20"], "twice in the same frames"),
    (["--piston", "top:1:500:600", "--frames", 100], "after the run's 100 frames"),
    (["--start", "cold"], "equilibrium, equal-speed"),
    (["--start", "hot-cold"], "needs --hot-cold"),
    (["--hot-cold", "2:1"], "needs --start hot-cold"),
    (["--series", "s.csv", "--engine", "exact"], "needs --engine many"),
    (["--divider=1"], "takes no value"),
])
def test_contradictions_are_refused(args, says, tmp_path):
    r = sim(["--n", 100] * (not any(a in ("--species", "--n") for a in map(str, args)))
            + args, cwd=str(tmp_path))
    assert r.code == 2, r
    assert says in r.stderr, r.stderr


def test_two_kinds_write_a_kind_column_and_a_series_that_keeps_the_account(tmp_path):
    series = tmp_path / "s.csv"
    r = sim(["--species", "200:1:1,100:4:1.5", "--packing", 0.2, "--thermal", "left:2",
             "--piston", "right:0.2:0:20", "--piston", "right:-0.2:20:40", "--frames", 40,
             "--frame-time", 0.5, "--every", 40, "--series", series])
    assert r.code == 0, r
    rows = list(csv.DictReader(io.StringIO(r.stdout)))
    assert list(rows[0].keys()) == ["frame", "disk", "kind", "x", "y", "vx", "vy"]
    assert sorted({row["kind"] for row in rows}) == ["0", "1"]
    with open(series) as f:
        lines = list(csv.DictReader(f))
    assert len(lines) == 41
    assert list(lines[0].keys()) == (
        "frame,time,energy,work,heat,width,height,kT,kT_0,kT_1,p_left,p_right,p_bottom,p_top,"
        "H,H_eq,left_0,left_1").split(",")
    e0 = float(lines[0]["energy"])
    for row in lines:
        account = e0 + float(row["work"]) + float(row["heat"])
        assert abs(float(row["energy"]) - account) <= 1e-9 * abs(account), row
    assert float(lines[-1]["heat"]) > 0 and float(lines[20]["work"]) != 0
    stats = u.sim_stats(r.stderr)
    assert int(stats["contacts"]["closer_than_ri_rj_1e-9"]) == 0


def test_one_kind_writes_no_kind_column():
    r = sim(["--engine", "many", "--n", 50, "--packing", 0.1, "--frames", 2, "--every", 1,
             "--start", "equal-speed"])
    assert r.code == 0, r
    assert r.stdout.splitlines()[0] == "frame,disk,x,y,vx,vy"


def test_the_exact_gas_reversed_runs_back_to_its_start():
    r = sim(["--n", 25, "--radius", 5, "--frames", 20, "--reverse-at", 10, "--every", 20])
    assert r.code == 0, r
    rows = list(csv.DictReader(io.StringIO(r.stdout)))
    start = {row["disk"]: row for row in rows if row["frame"] == "0"}
    for row in rows:
        if row["frame"] == "20":
            s = start[row["disk"]]
            assert abs(float(row["x"]) - float(s["x"])) < 1e-6
            assert abs(float(row["y"]) - float(s["y"])) < 1e-6


def test_a_piston_that_would_pass_close_packing_stops_and_says_so():
    r = sim(["--engine", "many", "--n", 300, "--radius", 1, "--packing", 0.3,
             "--piston", "left:2:0:200",
             "--frames", 200, "--frame-time", 0.5])
    assert r.code == 0, r
    assert "the left wall stopped at" in r.stderr
    assert int(u.sim_stats(r.stderr)["contacts"]["closer_than_ri_rj_1e-9"]) == 0


def test_a_frame_that_would_never_end_is_cut_short_and_told():
    # A frame of some 3e7 events: under the refusal before the run (1e9), over the guard (1e6).
    r = sim(["--engine", "many", "--n", 100, "--radius", 1, "--packing", 0.1,
             "--frame-time", "1e6", "--frames", 2], timeout=60)
    assert r.code == 0, r
    assert "frames cut short by the event guards: 2" in r.stderr


@pytest.mark.parametrize("box", [["2", "10"], ["10", "2"]])
def test_walls_two_radii_apart_are_refused(box):
    r = sim(["--engine", "many", "--n", 1, "--radius", 1, "--box"] + box + ["--frames", 1])
    assert r.code == 2, r
    assert "no room to move" in r.stderr


def test_two_kinds_from_one_speed_share_the_energy_and_each_follows_its_own_maxwell_law():
    r = sim(["--species", "500:1:1,500:4:1", "--periodic", "--packing", 0.2,
             "--start", "equal-speed", "--frames", 200, "--frame-time", 5, "--skip", 40])
    assert r.code == 0, r
    kinds = {line.split(":")[0]: dict(kv.split("=") for kv in line.split()[1:])
             for line in r.stderr.splitlines() if line.startswith("kind_")}
    light, heavy = kinds["kind_0"], kinds["kind_1"]
    # Equal speeds gave the heavy kind four times the light kind's energy; by the end they
    # share it (one frame's kT per kind: within a few per cent of each other).
    assert abs(float(light["kT"]) - float(heavy["kT"])) < 0.15
    for kind in (light, heavy):
        assert float(kind["ks_speed_maxwell"]) < 0.01, kind

"""gasbox-sim's report of a many-disk gas of kinds, and of a box whose walls move: each kind's
histograms against the laws of its own mass, the pressure from the masses and the box as it is
at each hit. A gas of one kind reports what it always reported, byte for byte.
"""
import csv
import hashlib
import math

import pytest

import run_gasbox as u

sim = u.run_sim


def kind_lines(stderr):
    """{(quantity, kind): {key: value}} of the per-kind statistics lines."""
    out = {}
    for line in stderr.splitlines():
        name, _, rest = line.partition(": ")
        fields = dict(kv.split("=", 1) for kv in rest.split() if "=" in kv)
        if "kind" in fields:
            out[(name, int(fields["kind"]))] = fields
    return out


def histogram_rows(path):
    with open(path) as f:
        return list(csv.DictReader(f))


def mean_of(rows, kind, quantity):
    rows = [r for r in rows if r["kind"] == str(kind) and r["quantity"] == quantity]
    count = sum(int(r["count"]) for r in rows)
    return sum(int(r["count"]) * (float(r["lo"]) + float(r["hi"])) / 2 for r in rows) / count


# The histograms of one kind, as the code before kinds wrote them.
@pytest.mark.parametrize("args,digest", [
    ("--engine many --n 1000 --packing 0.3 --frames 40 --skip 10",
     "381b27d23b6448c264af379b70d5ea4622adb22b607d1ceacea0481bcbfb68e3"),
    ("--engine many --n 500 --packing 0.3 --periodic --frames 40 --skip 10",
     "17505e5f8c8c559cdbee9603c23a04fd47b2523fadead27853626c5fc9e5cd01"),
    ("--engine many --n 400 --packing 0.2 --gravity 0.5 --frames 40",
     "b75fe3e2e31db742436a5722a50e3fb3eba9ebe987bff665d1ceb0ada1d182cb"),
])
def test_one_kind_writes_the_histograms_it_always_wrote(args, digest, tmp_path):
    h = tmp_path / "h.csv"
    r = sim(args.split() + ["--every", 0, "--histograms", h])
    assert r.code == 0, r
    assert hashlib.sha256(h.read_bytes()).hexdigest() == digest


def test_two_masses_from_one_speed_each_follow_the_maxwell_law_of_their_own_mass(tmp_path):
    h = tmp_path / "h.csv"
    r = sim(["--species", "2000:1:1,2000:4:1", "--periodic", "--packing", 0.2,
             "--start", "equal-speed", "--frames", 400, "--frame-time", 2, "--skip", 100,
             "--every", 0, "--histograms", h])
    assert r.code == 0, r
    lines = kind_lines(r.stderr)
    for kind, mass in ((0, "1"), (1, "4")):
        assert lines[("speed", kind)]["mass"] == mass
        assert float(lines[("speed", kind)]["ks_maxwell"]) <= 0.01, lines[("speed", kind)]
        assert float(lines[("energy", kind)]["ks_maxwell"]) <= 0.01
        assert lines[("speed", kind)]["ks_finite_n"] == "n/a"
    rows = histogram_rows(h)
    assert list(rows[0].keys())[:2] == ["kind", "quantity"]
    assert {r["kind"] for r in rows} == {"0", "1"}
    # Equal temperatures: the heavy kind's mean speed half the light kind's.
    ratio = mean_of(rows, 1, "speed") / mean_of(rows, 0, "speed")
    assert abs(ratio - 0.5) < 0.01, ratio
    stats = u.sim_stats(r.stderr)
    assert abs(float(stats["temperature"]["kT_0"]) - float(stats["temperature"]["kT_1"])) < 0.02
    # The mixture's kT is the mean of a disk's m v^2 / 2: the energy stays what it started at.
    assert abs(float(stats["temperature"]["kT"]) - 1) < 1e-6


def test_each_kind_model_is_its_own_law_and_a_heavier_kind_lies_lower(tmp_path):
    h = tmp_path / "h.csv"
    r = sim(["--species", "1000:1:1,1000:4:1", "--packing", 0.02, "--gravity", 0.002,
             "--frames", 6000, "--frame-time", 4, "--skip", 2000, "--every", 0,
             "--histograms", h])
    assert r.code == 0, r
    rows = histogram_rows(h)
    slopes = {}
    for kind, mass in ((0, 1), (1, 4)):
        kT = float(u.sim_stats(r.stderr)["temperature"]["kT_%d" % kind])
        speed = [x for x in rows if x["kind"] == str(kind) and x["quantity"] == "speed"]
        # The model of a speed bin: Rayleigh of variance kT / m, averaged over the bin (kT as
            # the line gives it, to six digits).
        for x in speed[:20]:
            lo, hi = float(x["lo"]), float(x["hi"])
            law = (math.exp(-mass * lo * lo / (2 * kT)) - math.exp(-mass * hi * hi / (2 * kT)))
            assert float(x["maxwell"]) == pytest.approx(law / (hi - lo), rel=1e-4)
        heights = [x for x in rows if x["kind"] == str(kind) and x["quantity"] == "height"]
        # The barometric model: the density falls as exp(-m g h / kT).
        a, b = heights[0], heights[10]
        drop = math.log(float(b["maxwell"]) / float(a["maxwell"]))
        span = float(b["lo"]) - float(a["lo"])
        assert drop == pytest.approx(-mass * 0.002 * span / kT, rel=1e-4)
        # What the disks did: the slope of the log of the seen density.
        seen = [x for x in heights if int(x["count"]) > 100]
        xs = [(float(x["lo"]) + float(x["hi"])) / 2 for x in seen]
        ys = [math.log(float(x["density"])) for x in seen]
        mx, my = sum(xs) / len(xs), sum(ys) / len(ys)
        slopes[kind] = (sum((x - mx) * (y - my) for x, y in zip(xs, ys))
                        / sum((x - mx) ** 2 for x in xs))
    # Four times the mass, four times the fall (the gas sloshes slowly: within a quarter).
    assert 3 < slopes[1] / slopes[0] < 5, slopes


def series_averages(path, skip, radius):
    """Each wall's pressure of the series over the sampled frames, time-weighted, over the
    contact line (the side less two radii) as the statistics lines take it; and the ideal
    value N kT / A of each frame's box, the centres' area."""
    rows = histogram_rows(path)
    walls = {w: 0.0 for w in ("left", "right", "bottom", "top")}
    ideal = time = 0.0
    n = None
    for prev, row in zip(rows, rows[1:]):
        if int(row["frame"]) <= skip:
            continue
        span = float(row["time"]) - float(prev["time"])
        w, h = float(row["width"]), float(row["height"])
        for wall in walls:
            side = h if wall in ("left", "right") else w
            walls[wall] += float(row["p_" + wall]) * span * side / (side - 2 * radius)
        wm = (w + float(prev["width"])) / 2
        hm = (h + float(prev["height"])) / 2
        ideal += float(row["kT"]) / ((wm - 2 * radius) * (hm - 2 * radius)) * span
        time += span
    return {w: v / time for w, v in walls.items()}, ideal / time


def test_a_moving_wall_and_two_masses_give_the_pressure_the_series_gives(tmp_path):
    series = tmp_path / "s.csv"
    r = sim(["--species", "600:1:1,600:4:1", "--packing", 0.15,
             "--piston", "right:0.05:20:120", "--frames", 160, "--frame-time", 1,
             "--skip", 20, "--series", series, "--every", 0])
    assert r.code == 0, r
    p = u.sim_stats(r.stderr)["pressure"]
    walls, ideal = series_averages(series, 20, 1.0)
    for wall, value in walls.items():
        # The series takes the box at each frame's end, the lines at each hit.
        assert float(p[wall]) == pytest.approx(value, rel=2e-4), wall
    assert float(p["ideal"]) == pytest.approx(1200 * ideal, rel=1e-4)
    # The packing the box came to, on average: above the start's.
    assert float(p["packing"]) > 0.15
    assert float(p["Z"]) == pytest.approx(float(p["P"]) / float(p["ideal"]), rel=1e-5)
    # A slow piston keeps the gas near equilibrium: the hard-disk law at the packing of the
    # moment holds.
    assert abs(float(p["Z"]) - float(p["Z_henderson"])) < 4 * float(p["Z_err"]) + 0.02


@pytest.mark.parametrize("periodic", [False, True])
def test_two_radii_have_a_packing_but_no_one_radius_law(periodic):
    r = sim(["--species", "800:1:1,400:4:2", "--packing", 0.2, "--frames", 100, "--skip", 20,
             "--every", 0] + (["--periodic"] if periodic else []))
    assert r.code == 0, r
    p = u.sim_stats(r.stderr)["pressure"]
    for key in ("henderson", "luding", "Z_henderson", "Z_luding"):
        assert p[key] == "n/a", p
    assert "laws are of disks of one radius: none for radii 1, 2" in r.stderr
    # --packing sets the share the disks of both radii cover.
    assert float(p["packing"]) == pytest.approx(0.2, rel=1e-3)
    assert math.isfinite(float(p["Z"])) and float(p["Z"]) > 1


def test_a_picture_of_two_kinds_is_refused_before_the_run(tmp_path):
    r = sim(["--species", "100:1:1,100:4:1", "--packing", 0.2, "--frames", 10,
             "--plot", tmp_path / "p.png"])
    assert r.code == 2, r
    assert "--plot draws the histograms of one kind" in r.stderr
    assert not (tmp_path / "p.png").exists()


@pytest.mark.parametrize("experiment", [["--thermal", "all:2"], ["--piston", "top:0.05:0:50"]])
def test_walls_that_change_the_energy_have_no_finite_n_law(experiment):
    r = sim(["--engine", "many", "--n", 500, "--radius", 1, "--packing", 0.2, "--frames", 100,
             "--skip", 50, "--every", 0] + experiment)
    assert r.code == 0, r
    stats = u.sim_stats(r.stderr)
    assert stats["speed"]["ks_finite_n"] == "n/a"
    assert "no finite-n law: walls that move or keep a temperature" in r.stderr
    # The walls' pressure is still measured, against the hard-disk law of the packing.
    assert float(stats["pressure"]["Z"]) == pytest.approx(
        float(stats["pressure"]["Z_henderson"]), abs=6 * float(stats["pressure"]["Z_err"]))

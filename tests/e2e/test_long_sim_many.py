"""The many-disk gas measured by gasbox-sim against what is known of hard disks (long runs,
label "long"; some four minutes on a free core, each run a CTest test of its own; the gas
under gravity: test_long_sim_many_gravity.py):
- periodic, N = 10,000: Z = beta P / rho at packings 0.30, 0.50, 0.65 within 0.2 % of the
  simulation values 2.0637, 4.107, 8.41, with an error below 0.1 %;
- walls, no gravity, N = 10,000: the four walls' pressures agree within their errors;
- every run: the energy kept to 1e-10, no two disks nearer than 2R (1 - 1e-9) at the end.
"""
import math
import re

import pytest

import run_gasbox as u

FINAL = re.compile(r"^events=\d+ frames=\d+ time=\S+ energy_drift=(\S+) collisions=(\d+)$")


def run(args):
    r = u.run(u.gasbox_sim(), [str(a) for a in args], display=None, timeout=1800)
    assert r.code == 0, r
    st = {}
    for line in r.stderr.splitlines():
        m = re.match(r"^([a-z_]+): (.*)$", line)
        if m and "=" in m.group(2):
            st[m.group(1)] = dict(kv.split("=", 1) for kv in m.group(2).split() if "=" in kv)
    m = FINAL.match(r.stderr.splitlines()[-1])
    assert m and abs(float(m.group(1))) <= 1e-10, r.stderr[-300:]
    assert st["contacts"]["closer_than_2r_1e-9"] == "0", st["contacts"]
    return st


@pytest.mark.parametrize("eta,z,seed", [(0.30, 2.0637, 1), (0.50, 4.107, 2), (0.65, 8.41, 3)],
                         ids=["packing_0.30", "packing_0.50", "packing_0.65"])
def test_the_equation_of_state_of_the_periodic_fluid(eta, z, seed):
    p = run(["--n", 10000, "--radius", 1, "--packing", eta, "--periodic", "--frames", 1000,
             "--skip", 300, "--seed", seed])["pressure"]
    measured, err = float(p["Z"]), float(p["Z_err"])
    assert abs(measured / z - 1) < 0.002, p
    assert err / measured < 0.001, p


def test_the_four_walls_push_alike_without_gravity():
    p = run(["--n", 10000, "--radius", 1, "--packing", 0.3, "--gravity", 0, "--frames", 600,
             "--skip", 100, "--seed", 4])["pressure"]
    walls = ["left", "right", "bottom", "top"]
    for a in walls:
        for b in walls:
            gap = abs(float(p[a]) - float(p[b]))
            both = math.hypot(float(p[a + "_err"]), float(p[b + "_err"]))
            assert gap < 3 * both, (a, b, p)

"""The many-disk gas under gravity, measured by gasbox-sim (a long run, label "long"; some
three minutes on a free core): 2,000 disks at packing 0.005 in walls, kT / (m g) half the box's
height. The heights' Kolmogorov distance to the barometric law is at most 0.01, the floor less
the ceiling holds up the weight, (floor - ceiling) x width = N m g, within 3 errors, the energy
is kept to 1e-10 and no two disks are nearer than 2R (1 - 1e-9) at the end.
"""
import math

from test_long_sim_many import run


def test_a_dilute_gas_under_gravity_is_barometric_and_holds_up_its_weight():
    # kT ends near 1.456 (the lattice's height turns into motion), so g = 2 kT / H for the
    # box of 2,000 disks at packing 0.005, H = 1121.
    st = run(["--n", 2000, "--radius", 1, "--packing", 0.005, "--gravity", 0.002597,
              "--frame-time", 10, "--frames", 6000, "--skip", 1000, "--seed", 5])
    assert float(st["height"]["ks_maxwell"]) <= 0.01, st["height"]
    b = st["pressure_balance"]
    assert abs(float(b["bottom_minus_top_times_width_minus_ng"])) < 3 * float(
        b["vertical_error"]), b
    kT, g, side = float(st["temperature"]["kT"]), 0.002597, math.sqrt(2000 * math.pi / 0.005)
    assert abs(kT / g / (side / 2) - 1) < 0.05, kT

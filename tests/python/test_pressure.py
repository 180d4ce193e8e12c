"""The equation of state from the many-disk gas, as README's example measures it with
gasbox-sim: 10^4 disks in a periodic box at packing 0.5, Z from the collisions' virial, the
same number from both."""

import subprocess

import pytest

import gasbox
from conftest import SIM


def test_z_at_packing_half_is_the_hard_disk_fluids():
    # gasbox-sim measures the same run meanwhile.
    sim = subprocess.Popen([SIM, "--n", "10000", "--radius", "1", "--packing", "0.5",
                            "--periodic", "--frames", "1000", "--skip", "300"],
                           stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    gas = gasbox.ManyGas(n=10000, radius=1, packing=0.5, periodic=True)
    p = gas.measure_pressure(700, skip=300)
    _, err = sim.communicate(timeout=300)
    assert sim.returncode == 0, err
    assert p.method == "virial" and p.frames == 700
    assert p.packing == pytest.approx(0.5)
    # Simulations give 4.107 here (Luding's law 4.1035, Henderson's 4.125).
    assert abs(p.z - 4.107) < 0.003 * 4.107, p
    assert 0 < p.z_error < 0.003
    assert p.z_luding == pytest.approx(4.1035, abs=1e-4)
    assert p.p == pytest.approx(p.z * p.ideal)
    assert p.kT == pytest.approx(1.0, rel=1e-9)
    line = next(l for l in err.splitlines() if l.startswith("pressure: virial"))
    fields = dict(f.split("=") for f in line.split()[2:])
    assert "%.6g" % p.z == fields["Z"] and "%.6g" % p.z_error == fields["Z_err"]
    assert "%.6g" % p.p == fields["P"] and "%.6g" % p.z_henderson == fields["Z_henderson"]

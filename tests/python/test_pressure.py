"""The equation of state from the many-disk gas, as README's example measures it with
gasbox-sim: 10^4 disks in a periodic box at packing 0.5, Z from the collisions' virial."""

import pytest

import gasbox


def test_z_at_packing_half_is_the_hard_disk_fluids():
    gas = gasbox.ManyGas(n=10000, radius=1, packing=0.5, periodic=True)
    p = gas.measure_pressure(700, skip=300)
    assert p.method == "virial" and p.frames == 700
    assert p.packing == pytest.approx(0.5)
    # Simulations give 4.107 here (Luding's law 4.1035, Henderson's 4.125).
    assert abs(p.z - 4.107) < 0.003 * 4.107, p
    assert 0 < p.z_error < 0.003
    assert p.z_luding == pytest.approx(4.1035, abs=1e-4)
    assert p.p == pytest.approx(p.z * p.ideal)
    assert p.kT == pytest.approx(1.0, rel=1e-9)

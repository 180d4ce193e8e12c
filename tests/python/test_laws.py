"""The laws from Python: numbers and arrays in, in kind out; densities that integrate to their
distribution functions; the finite-n law tending to Maxwell's; the words of a refusal."""

import math

import numpy as np
import pytest

import gasbox


def integral(f, lo, hi, points=20001):
    x = np.linspace(lo, hi, points)
    return np.trapz(f(x), x)


@pytest.mark.parametrize("quantity,lo,hi", [("vx", -1.5, 0.7), ("speed", 0.2, 2.5),
                                            ("energy", 0.1, 3.0)])
def test_maxwell_density_integrates_to_its_cdf(quantity, lo, hi):
    kT = 1.7
    got = integral(lambda x: gasbox.maxwell_pdf(x, kT, quantity), lo, hi)
    want = gasbox.maxwell_cdf(hi, kT, quantity) - gasbox.maxwell_cdf(lo, kT, quantity)
    assert got == pytest.approx(want, rel=1e-7)


def test_functions_answer_in_kind():
    assert isinstance(gasbox.maxwell_cdf(0.0), float) and gasbox.maxwell_cdf(0.0) == 0.5
    grid = np.zeros((3, 4))
    assert gasbox.maxwell_cdf(grid).shape == (3, 4)
    assert gasbox.henderson_z([0.1, 0.5]).shape == (2,)
    assert gasbox.henderson_z(0.0) == 1.0 and gasbox.luding_z(0.0) == 1.0
    # Luding's correction lowers Henderson's where the fluid is dense.
    eta = np.linspace(0.1, 0.7, 7)
    assert (gasbox.luding_z(eta) < gasbox.henderson_z(eta)).all()
    assert gasbox.maxwell_pdf(0.0, 2.0) == pytest.approx(1 / math.sqrt(2 * math.pi * 2.0),
                                                         rel=1e-8)


def test_barometric_law_falls_off_with_height():
    laws = gasbox.Laws(n=25, radius=3, gravity=2, box=256, energy=5000)
    kT = 4.0
    y = np.array([10.0, 30.0])
    ratio = laws.barometric_pdf(y[1], kT) / laws.barometric_pdf(y[0], kT)
    assert ratio == pytest.approx(math.exp(-2 * 20 / kT), rel=1e-6)
    lo, hi = laws.floor_line, laws.ceiling_line
    assert (lo, hi) == (3.0, 253.0)
    assert laws.barometric_cdf(lo, kT) == 0 and laws.barometric_cdf(hi, kT) == 1
    assert laws.maxwell_cdf("height", 50.0, kT) == laws.barometric_cdf(50.0, kT)


def test_finite_n_law_of_many_disks_is_maxwells():
    # Without gravity: E = n kT shared by n disks; at large n one component is Maxwellian.
    kT = 1.3
    x = np.linspace(-4, 4, 81)
    few = gasbox.Laws(n=5, radius=1, gravity=0, energy=5 * kT)
    many = gasbox.Laws(n=5000, radius=1, gravity=0, energy=5000 * kT)
    maxwell = gasbox.maxwell_cdf(x, kT)
    far = np.abs(few.finite_n_cdf("vx", x) - maxwell).max()
    near = np.abs(many.finite_n_cdf("vx", x) - maxwell).max()
    assert near < 1e-3 < far
    assert few.finite_n_energy_ratio == pytest.approx(2 * 5 / 6)
    assert integral(lambda v: few.finite_n_pdf("vx", v), *few.range("vx")) == pytest.approx(1,
                                                                                          rel=1e-6)
    edges = np.linspace(-2, 2, 9)
    dens = few.finite_n_density("vx", edges)
    cdf = few.finite_n_cdf("vx", edges)
    assert np.allclose(dens * np.diff(edges), np.diff(cdf), rtol=1e-12, atol=0)


def test_a_gas_knows_its_laws():
    gas = gasbox.ExactGas(n=25, radius=5, gravity=0)
    laws = gas.laws()
    assert laws.has_finite_n and laws.finite_n_reason == ""
    assert laws.energy_above_ground == pytest.approx(gas.energy)
    periodic = gasbox.ManyGas(n=1000, radius=1, packing=0.3, periodic=True).laws()
    assert not periodic.has_finite_n and periodic.finite_n_reason
    assert np.isnan(periodic.finite_n_cdf("vx", 0.0))


def test_closest_pair_from_positions_alone():
    # Two corners of the box are neighbours through its periodic edges only.
    pts = np.array([[0.5, 5.0], [3.0, 5.0], [9.6, 5.0]])
    over, closer = gasbox.closest_pair(pts, 1.0, (10, 10))
    assert over == pytest.approx(2.5 / 2) and closer == 0
    over, closer = gasbox.closest_pair(pts, 1.0, (10, 10), periodic=True)
    assert over == pytest.approx(0.9 / 2) and closer == 1
    gas = gasbox.ManyGas(n=3000, radius=1, packing=0.6, periodic=True)
    gas.run(20)
    over, closer = gasbox.closest_pair(gas.positions, 1.0, gas.box, periodic=True)
    assert over >= 1 - 1e-9 and closer == 0


@pytest.mark.parametrize("call,words", [
    (lambda: gasbox.maxwell_cdf(0.0, 1.0, "vz"), "quantity must be one of vx, vy, speed, "
                                                 "height, energy, not 'vz'"),
    (lambda: gasbox.maxwell_cdf(0.0, 1.0, "height"), "barometric law of a box"),
    (lambda: gasbox.maxwell_pdf(0.0, -1.0), "kT must be finite and above 0"),
    (lambda: gasbox.Laws().maxwell_density("vx", [0.0], 1.0), "edges must be"),
    (lambda: gasbox.incomplete_beta(1.5, 1, 1), "x must be in 0..1"),
    (lambda: gasbox.Sampler(gasbox.Laws(), bins=0), "bins must be at least 1"),
    (lambda: gasbox.Sampler(gasbox.Laws()).excess_kurtosis("speed"), "'vx' or 'vy'"),
    (lambda: gasbox.Sampler(gasbox.Laws()).add([1.0, 2.0], [1.0], [1.0]), "one length"),
    (lambda: gasbox.closest_pair(np.zeros(4), 1, (5, 5)), "(n, 2) array"),
], ids=["quantity", "height", "kT", "edges", "beta", "bins", "kurtosis", "lengths", "shape"])
def test_refusals_are_value_errors(call, words):
    with pytest.raises(ValueError) as e:
        call()
    assert words in str(e.value)

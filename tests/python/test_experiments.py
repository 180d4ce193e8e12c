"""The many-disk gas's experiments from Python: pistons, heat baths, kinds, the divider, time
turned round, the per-frame series (gasbox-sim's --series, number for number), and the start
checks in gasbox-sim's words."""

import csv
import io

import numpy as np
import pytest

import gasbox


def test_a_pistons_work_is_the_energy_it_gives():
    gas = gasbox.ManyGas(n=400, radius=1, box=(60, 60), gravity=0, seed=5)
    e0 = gas.energy
    frame_work = []
    for f in range(60):
        # In, then out again: the work given, then some of it taken back.
        if f in (0, 40):
            gas.set_wall_speed("right", 0.05 if f == 0 else -0.02)
        gas.advance()
        frame_work.append(gas.last_frame.work)
    assert gas.width == pytest.approx(60 - 40 * 1.5 * 0.05 + 20 * 1.5 * 0.02)
    assert gas.work > 0 and gas.heat == 0 and min(frame_work[40:]) < 0
    assert abs(gas.energy - e0 - gas.work) <= 1e-9 * abs(e0)
    assert sum(frame_work) == pytest.approx(gas.work, rel=1e-12)


def test_a_heat_bath_brings_the_gas_to_its_temperature_and_the_account_holds():
    gas = gasbox.ManyGas(n=300, radius=1, box=(50, 50), gravity=0, seed=2)
    assert gas.wall_temperature("left") is None
    gas.set_wall_temperature("all", 2.5)
    assert gas.wall_temperature("top") == 2.5
    e0 = gas.energy
    gas.run(300)
    kT = []
    for _ in range(200):
        gas.advance()
        kT.append(gas.kT)
    assert np.mean(kT) == pytest.approx(2.5, rel=0.05)
    assert gas.heat > 0 and gas.work == 0
    assert abs(gas.energy - e0 - gas.heat) <= 1e-9 * abs(gas.energy)
    gas.set_wall_temperature("all", None)
    assert gas.wall_temperature("left") is None


def test_two_kinds_from_one_speed_share_the_energy_equally():
    gas = gasbox.ManyGas(species=[(400, 1, 1), (400, 4, 1)], box=(80, 80), start="equal-speed",
                         seed=3)
    assert gas.kind_names == ["A", "B"] and gas.kind_count == 2
    assert list(np.bincount(gas.kinds)) == [400, 400]
    assert set(gas.masses[gas.kinds == 1]) == {4.0}
    # One speed for every disk: kinetic energy in the ratio of the masses.
    assert gas.kT_of(1) / gas.kT_of(0) == pytest.approx(4)
    gas.run(200)
    ratio = []
    for _ in range(100):
        gas.advance()
        ratio.append(gas.kT_of(1) / gas.kT_of(0))
    assert np.mean(ratio) == pytest.approx(1, abs=0.08)
    assert np.allclose(gas.kT_kinds, [gas.kT_of(0), gas.kT_of(1)])


@pytest.mark.parametrize("make", [
    lambda: gasbox.ManyGas(n=300, radius=1, box=(80, 80), gravity=0, frame_time=0.5, seed=4),
    lambda: gasbox.ExactGas(n=10, radius=5, gravity=1),
], ids=["many", "exact"])
def test_reverse_brings_the_gas_back(make):
    gas = make()
    x0, v0 = np.array(gas.positions), np.array(gas.velocities)
    gas.run(10)
    assert np.abs(gas.positions - x0).max() > 1
    gas.reverse()
    gas.run(10)
    assert np.abs(gas.positions - x0).max() < 1e-6
    # Disks that started against a wall meet it again just as the run ends: their normal
    # component may be reflected already.
    width, height = gas.box
    r = np.asarray(gas.radii)[:, None]
    free = ((x0 - r > 1e-6) & (np.array([width, height]) - x0 - r > 1e-6)).all(axis=1)
    assert free.sum() > gas.n // 2
    assert np.abs(gas.velocities[free] + v0[free]).max() < 1e-6
    assert np.allclose(np.hypot(*gas.velocities.T), np.hypot(*v0.T), atol=1e-6)


def test_the_divider_is_refused_in_the_engines_words(sim):
    gas = gasbox.ManyGas(n=400, radius=1, box=(60, 60), divider=True, hole=4, seed=1)
    assert gas.divider and gas.gravity == 0
    gas.remove_divider()
    assert not gas.divider
    refused = None
    for _ in range(50):
        gas.advance()
        try:
            gas.put_divider()
        except ValueError as e:
            refused = str(e)
            break
        gas.remove_divider()
    assert refused == "the divider cannot be put back while a disk straddles it"
    with pytest.raises(ValueError, match="the gas has no divider"):
        gasbox.ManyGas(n=100, radius=1, box=(60, 60)).remove_divider()
    # A hole as wide as the box: the engine's refusal, as gasbox-sim says it.
    code, _, err = sim("--n", 100, "--radius", 1, "--box", 60, 60, "--divider", "--hole", 60,
                       "--frames", 1)
    with pytest.raises(ValueError) as e:
        gasbox.ManyGas(n=100, radius=1, box=(60, 60), divider=True, hole=60)
    words = str(e.value).split(" (")[0]
    assert code == 2 and words.endswith("a hole narrower than the box") and words in err


def test_the_series_is_gasbox_sims_number_for_number(sim, tmp_path):
    path = tmp_path / "series.csv"
    code, _, err = sim("--species", "300:1:1,300:4:1.5", "--box", 80, 80, "--start",
                       "equal-speed", "--thermal", "left:2", "--piston", "right:0.05:0:20",
                       "--reverse-at", 30, "--frames", 40, "--series", path)
    assert code == 0, err
    with open(path) as f:
        rows = list(csv.DictReader(f))
    gas = gasbox.ManyGas(species=[(300, 1, 1), (300, 4, 1.5)], box=(80, 80),
                         start="equal-speed")
    gas.set_wall_temperature("left", 2)
    ours = [gas.series()]
    for f in range(1, 41):
        # gasbox-sim sets a listed piston's speed before every frame.
        gas.set_wall_speed("right", 0.05 if f <= 20 else 0.0)
        if f - 1 == 30:
            gas.reverse()
        gas.advance()
        ours.append(gas.series())
    assert len(rows) == len(ours) == 41
    assert list(rows[0]) == list(ours[0])
    for theirs, mine in zip(rows, ours):
        for column, text in theirs.items():
            if text == "":
                assert np.isnan(mine[column]), column
            else:
                assert float(text) == mine[column], (mine["frame"], column)
    assert rows[-1]["work"] != "0"


def sim_words(err):
    """gasbox-sim's refusal with its options spelled as the module's arguments."""
    line = err.strip().splitlines()[-1].removeprefix("gasbox-sim: ")
    for option, argument in (("--box-side/--box", "box"), ("--frame-time", "frame_time"),
                             ("--", "")):
        line = line.replace(option, argument)
    return line


CHECKS = [
    (["--n", 1000001], gasbox.ManyGas, dict(n=1000001)),
    (["--n", 100, "--packing", 0.95], gasbox.ManyGas, dict(n=100, packing=0.95)),
    (["--n", 100, "--packing", 0.3, "--box", 50, 50], gasbox.ManyGas,
     dict(n=100, packing=0.3, box=(50, 50))),
    (["--n", 100, "--radius", 0], gasbox.ManyGas, dict(n=100, radius=0)),
    (["--n", 100, "--periodic", "--gravity", 1], gasbox.ManyGas,
     dict(n=100, periodic=True, gravity=1)),
    (["--n", 100, "--kT", 1, "--energy", 3], gasbox.ManyGas, dict(n=100, kT=1, energy=3)),
    (["--n", 100, "--kT", 0], gasbox.ManyGas, dict(n=100, kT=0)),
    (["--n", 100, "--energy", -1], gasbox.ManyGas, dict(n=100, energy=-1)),
    (["--n", 1000, "--radius", 1, "--kT", 1e150], gasbox.ManyGas, dict(n=1000, radius=1, kT=1e150)),
    (["--n", 1000, "--radius", 1, "--energy", 1e300], gasbox.ManyGas,
     dict(n=1000, radius=1, energy=1e300)),
    (["--n", 1000, "--radius", 1, "--frame-time", 1e300], gasbox.ManyGas,
     dict(n=1000, radius=1, frame_time=1e300)),
    (["--n", 1000, "--radius", 1, "--packing", 0.3, "--gravity", 1e300], gasbox.ManyGas,
     dict(n=1000, radius=1, packing=0.3, gravity=1e300)),
    (["--n", 0], gasbox.ExactGas, dict(n=0)),
    (["--radius", 30], gasbox.ExactGas, dict(radius=30)),
    (["--radius", -1], gasbox.ExactGas, dict(radius=-1)),
    (["--gravity", 1e306], gasbox.ExactGas, dict(gravity=1e306)),
]


@pytest.mark.parametrize("args,make,kwargs", CHECKS,
                         ids=["-".join(map(str, a)).replace("--", "") for a, _, _ in CHECKS])
def test_the_start_checks_are_gasbox_sims(sim, args, make, kwargs):
    code, _, err = sim(*args, "--frames", 2, "--every", 0)
    assert code == 2
    with pytest.raises(ValueError) as e:
        make(**kwargs)
    # The exact gas's count says where more disks go.
    assert str(e.value).removesuffix(" for the exact gas (ManyGas takes more)") == sim_words(err)


def test_room_to_move_is_gasbox_sims():
    with pytest.raises(ValueError) as e:
        gasbox.ManyGas(n=4, radius=2, box=(3, 3))
    assert str(e.value) == ("box (3, 3) leaves disks of R = 2 no room to move between its "
                            "walls: each side must be above 2R = 4")


def test_room_to_move_words_follow_the_box(sim):
    code, _, err = sim("--n", 4, "--radius", 2, "--box", 3, 3, "--frames", 1)
    assert code == 2
    with pytest.raises(ValueError) as e:
        gasbox.ManyGas(n=4, radius=2, box=(3, 3))
    assert str(e.value).split(" leaves ")[1] == sim_words(err).split(" leaves ")[1]


def test_experiment_arguments_are_checked():
    with pytest.raises(ValueError, match="give it or n/radius, not both"):
        gasbox.ManyGas(n=10, species=[(10, 1, 1)])
    with pytest.raises(ValueError, match="start must be equilibrium"):
        gasbox.ManyGas(n=100, radius=1, start="warm")
    with pytest.raises(ValueError, match="needs hot_cold"):
        gasbox.ManyGas(n=100, radius=1, start="hot-cold")
    with pytest.raises(ValueError, match="hole needs divider"):
        gasbox.ManyGas(n=100, radius=1, hole=3)
    periodic = gasbox.ManyGas(n=500, radius=1, packing=0.3, periodic=True)
    with pytest.raises(ValueError, match="needs walls"):
        periodic.set_wall_speed("left", 0.1)
    with pytest.raises(ValueError, match="wall must be"):
        gasbox.ManyGas(n=100, radius=1).set_wall_temperature("front", 1)
    hot = gasbox.ManyGas(n=400, radius=1, box=(60, 60), start="hot-cold", hot_cold=(3, 0.5))
    row = hot.series()
    assert row["kT"] == pytest.approx((3 + 0.5) / 2, rel=0.2)

"""The engines from Python: the exact gas frame for frame as gasbox-sim, the same measurements
as gasbox-sim's through the same laws, the arrays as views, runs that let other threads go and
stop at Ctrl-C, the errors in the engines' words."""

import csv
import io
import os
import signal
import subprocess
import sys
import textwrap
import threading
import time

import numpy as np
import pytest

import gasbox
from conftest import last_line_fields

# (n, radius, gravity, frame_time, frames, every): the program's start, the Maxwell demo's gas,
# and three large disks pulled upwards with a short frame.
STARTS = [
    (5, 20.0, 1.0, 1.5, 300, 50),
    (25, 5.0, 0.0, 1.5, 600, 100),
    (3, 30.0, -2.5, 0.7, 400, 40),
]


def sim_states(out):
    """gasbox-sim's CSV: {frame: (positions, velocities)}, the reals read back to their bits."""
    frames = {}
    for row in csv.DictReader(io.StringIO(out)):
        frames.setdefault(int(row["frame"]), []).append(
            [float(row[k]) for k in ("x", "y", "vx", "vy")])
    return {f: (np.array(r)[:, :2], np.array(r)[:, 2:]) for f, r in frames.items()}


@pytest.mark.parametrize("n,radius,gravity,frame_time,frames,every", STARTS,
                         ids=["program", "maxwell-demo", "pulled-up"])
def test_exact_gas_is_gasbox_sims_bit_for_bit(sim, n, radius, gravity, frame_time, frames,
                                              every):
    code, out, err = sim("--n", n, "--radius", radius, "--gravity", gravity, "--frame-time",
                         frame_time, "--frames", frames, "--every", every)
    assert code == 0, err
    expected = sim_states(out)
    gas = gasbox.ExactGas(n=n, radius=radius, gravity=gravity, frame_time=frame_time)
    for frame in range(0, frames + 1, every):
        if frame > 0:
            gas.run(every)
        pos, vel = expected[frame]
        # Exact equality of doubles: the CSV's 17 digits read back to the same bits.
        assert np.array_equal(gas.positions, pos), "positions differ at frame %d" % frame
        assert np.array_equal(gas.velocities, vel), "velocities differ at frame %d" % frame
    end = last_line_fields(err)
    assert gas.events == int(end["events"])
    assert gas.collisions == int(end["collisions"])
    assert gas.time == float(end["time"])


def test_pressure_is_gasbox_sims_through_the_same_laws(sim):
    # The same hits into the same accumulators: gasbox-sim's pressure line to its 6 digits.
    code, _, err = sim("--n", 25, "--radius", 5, "--gravity", 0, "--frames", 3000, "--every", 0)
    assert code == 0, err
    line = next(l for l in err.splitlines() if l.startswith("pressure: left="))
    fields = dict(f.split("=") for f in line.split()[1:])
    gas = gasbox.ExactGas(n=25, radius=5, gravity=0)
    p = gas.measure_pressure(3000)
    for i, wall in enumerate(("left", "right", "bottom", "top")):
        assert "%.6g" % p.walls[i] == fields[wall]
    assert "%.6g" % p.ideal == fields["ideal"]
    assert "%.6g" % (p.ideal * p.z_henderson) == fields["hard_disks"]


def test_sampler_writes_gasbox_sims_histograms(sim, tmp_path):
    path = tmp_path / "h.csv"
    code, _, err = sim("--n", 25, "--radius", 5, "--gravity", 0, "--frames", 2000, "--every",
                       0, "--skip", 100, "--histograms", path)
    assert code == 0, err
    gas = gasbox.ExactGas(n=25, radius=5, gravity=0)
    sampler = gasbox.Sampler(gas, bins=40)
    for frame in range(1, 2001):
        gas.advance()
        if frame > 100:
            sampler.add(gas)
    assert sampler.csv() == path.read_text()
    vx = next(l for l in err.splitlines() if l.startswith("vx:"))
    ks = dict(f.split("=") for f in vx.split()[1:])
    assert "%.6g" % sampler.ks("vx")["maxwell"] == ks["ks_maxwell"]
    assert "%.6g" % sampler.ks("vx")["finite_n"] == ks["ks_finite_n"]
    h = sampler.histogram("height")
    assert h["count"].sum() == sampler.samples == 25 * 1900
    assert np.allclose((h["density"] * (h["hi"] - h["lo"])).sum(), 1.0)


def test_many_gas_is_gasbox_sims_many_disk_gas(sim):
    code, out, err = sim("--n", 400, "--radius", 2, "--box", 150, 120, "--gravity", 0.2,
                         "--seed", 7, "--kT", 2, "--frames", 30, "--every", 30)
    assert code == 0, err
    gas = gasbox.ManyGas(n=400, radius=2, box=(150, 120), gravity=0.2, seed=7, kT=2)
    start = sim_states(out)[0]
    assert np.array_equal(gas.positions, start[0]) and np.array_equal(gas.velocities, start[1])
    gas.run(30)
    pos, vel = sim_states(out)[30]
    assert np.array_equal(gas.positions, pos) and np.array_equal(gas.velocities, vel)
    end = last_line_fields(err)
    assert (gas.events, gas.collisions) == (int(end["events"]), int(end["collisions"]))


def test_many_gas_sampler_writes_gasbox_sims_histograms(sim, tmp_path):
    path = tmp_path / "many.csv"
    code, _, err = sim("--n", 1000, "--radius", 1, "--box", 200, 300, "--gravity", 0.1,
                       "--frames", 60, "--skip", 20, "--histograms", path)
    assert code == 0, err
    gas = gasbox.ManyGas(n=1000, radius=1, box=(200, 300), gravity=0.1)
    gas.run(20)
    sampler = gasbox.Sampler(gas)
    for _ in range(40):
        gas.advance()
        sampler.add(gas)
    assert sampler.csv() == path.read_text()


def test_frames_count_the_walls_momentum():
    # Under gravity the floor takes n g of momentum per time more than the ceiling.
    gas = gasbox.ExactGas(n=10, radius=3, gravity=2)
    gas.run(200)
    totals = np.zeros(4)
    for _ in range(300):
        gas.advance()
        f = gas.last_frame
        assert f.elapsed == 1.5 and f.work == 0 and f.heat == 0
        totals += f.impulses
    p = gas.measure_pressure(20000)
    assert abs(p.vertical_balance) < 5 * p.vertical_balance_error
    assert abs(p.side_balance) < 5 * p.side_balance_error
    assert np.isnan(p.z)
    assert (totals >= 0).all() and totals[2] > totals[3]
    assert gas.work == 0 and gas.heat == 0


def test_exact_arrays_are_read_only_views_of_the_engine():
    gas = gasbox.ExactGas(n=7, radius=10, gravity=0)
    pos, vel = gas.positions, gas.velocities
    for a in (pos, vel, gas.radii, gas.kinds, gas.masses):
        assert not a.flags.writeable and not a.flags.owndata
        with pytest.raises(ValueError, match="read-only"):
            a[0] = 1
    assert pos.shape == vel.shape == (7, 2)
    # No copy: the same memory at every read, and what it shows moves with the gas.
    assert gas.positions.__array_interface__["data"][0] == pos.__array_interface__["data"][0]
    assert np.shares_memory(pos, gas.positions)
    before = np.array(pos)
    gas.run(5)
    assert not np.array_equal(pos, before) and np.array_equal(pos, gas.positions)
    assert gas.radii.strides == (0,) and (gas.radii == 10).all()
    assert (gas.kinds == 0).all() and gas.kind_names == ["disk"]
    # The view keeps the gas alive.
    view = gasbox.ExactGas(n=3, radius=5).positions
    assert view.base is not None and view[0, 1] == 6.0


def test_many_arrays_are_one_copy_per_frame():
    gas = gasbox.ManyGas(n=2000, radius=1, packing=0.3, periodic=True)
    first = gas.positions
    # One copy a frame: every read until the next advance sees the same memory.
    address = first.__array_interface__["data"][0]
    assert gas.positions.__array_interface__["data"][0] == address
    assert np.shares_memory(first, gas.positions) and first.base is gas.positions.base
    assert first.shape == (2000, 2) and first.strides == (8, 8 * 2000)
    assert not first.flags.writeable and not first.base.flags.writeable
    with pytest.raises(ValueError, match="read-only"):
        first[0, 0] = 0
    gas.advance()
    second = gas.positions
    assert not np.shares_memory(first, second)
    assert not np.array_equal(first, second)


def test_collision_callback_sees_every_collision():
    gas = gasbox.ExactGas(n=25, radius=5, gravity=0)
    seen = []
    gas.on_collision = lambda a, b: seen.append((a, b))
    gas.run(100)
    assert len(seen) == gas.collisions > 0
    assert all(0 <= a < 25 and 0 <= b < 25 and a != b for a, b in seen)

    def fails(a, b):
        raise RuntimeError("stop here")
    gas.on_collision = fails
    frame = gas.frame
    with pytest.raises(RuntimeError, match="stop here"):
        gas.run(1000)
    # Raised after the frame the first collision happened in, the gas whole.
    assert gas.frame > frame and gas.time == pytest.approx(gas.frame * 1.5)
    gas.on_collision = None
    gas.run(10)


def test_run_lets_other_threads_go():
    gas = gasbox.ExactGas(n=25, radius=5, gravity=0)
    done = threading.Event()

    def work():
        gas.run(100000)
        done.set()
    t = threading.Thread(target=work)
    t.start()
    spins = 0
    while not done.is_set():
        spins += 1
    t.join()
    assert spins > 1000
    assert gas.frame == 100000


def test_ctrl_c_stops_a_run_between_frames():
    script = textwrap.dedent("""
        import gasbox, sys
        gas = gasbox.ManyGas(n=20000, radius=1, packing=0.4, periodic=True, frame_time=0.05)
        print("running", flush=True)
        try:
            gas.run(10**9)
        except KeyboardInterrupt:
            frames = gas.frame
            assert frames < 10**9 and gas.time > 0
            gas.run(2)
            assert gas.frame == frames + 2
            print("interrupted", frames, flush=True)
    """)
    p = subprocess.Popen([sys.executable, "-c", script], stdout=subprocess.PIPE, text=True,
                         env=dict(os.environ))
    assert p.stdout.readline().strip() == "running"
    time.sleep(1.0)
    p.send_signal(signal.SIGINT)
    out, _ = p.communicate(timeout=30)
    assert p.returncode == 0 and out.startswith("interrupted"), out


ERRORS = [
    (gasbox.ExactGas, dict(n=0), "n must be 1..25"),
    (gasbox.ExactGas, dict(n=26), "n must be 1..25"),
    (gasbox.ExactGas, dict(radius=-1), "radius must not be negative"),
    (gasbox.ExactGas, dict(n=5, radius=30), "radius 30 is too large: the starting grid of 5 "
                                            "disks fits up to R = 25.10000"),
    (gasbox.ExactGas, dict(frame_time=-1), "frame_time must be finite and not negative"),
    (gasbox.ExactGas, dict(gravity=float("inf")), "gravity must be a finite number"),
    # The checks gasbox-sim makes before the engine's (laws/start_checks), then the engine's.
    (gasbox.ManyGas, dict(n=0), "n must be 1..1000000"),
    (gasbox.ManyGas, dict(n=1000001), "n must be 1..1000000"),
    (gasbox.ManyGas, dict(n=100, radius=0), "radius must be above 0 for the many-disk gas"),
    (gasbox.ManyGas, dict(n=100, packing=1.5), "packing must be above 0 and below 0.9069"),
    (gasbox.ManyGas, dict(n=100, box=(300, -1)), "the box sides (or the packing) cannot make"),
    (gasbox.ManyGas, dict(n=100, radius=1, packing=0.3, periodic=True, gravity=1),
     "a periodic box has no floor: gravity must be 0 with periodic"),
    (gasbox.ManyGas, dict(n=100, radius=1, kT=-1), "kT must be above 0"),
    (gasbox.ManyGas, dict(n=100, radius=1, kT=0), "kT must be above 0"),
    (gasbox.ManyGas, dict(n=100, radius=1, frame_time=-1), "the frame time must be finite"),
    (gasbox.ManyGas, dict(n=100, radius=1, box=(50, 50), packing=0.2), "not both"),
    (gasbox.ManyGas, dict(n=100, radius=1, kT=1, energy=5), "give kT or energy, not both"),
    (gasbox.ManyGas, dict(n=100, radius=1, seed=-1), "seed must not be negative"),
    (gasbox.ManyGas, dict(n=1000, radius=1, packing=0.3, energy=1e308),
     "the start's kinetic energy inf is too large"),
]


@pytest.mark.parametrize("make,kwargs,words", ERRORS,
                         ids=["%s-%s" % (m.__name__, "-".join(k)) for m, k, _ in ERRORS])
def test_refusals_are_value_errors(make, kwargs, words):
    with pytest.raises(ValueError) as e:
        make(**kwargs)
    assert words in str(e.value)


@pytest.mark.parametrize("args,kwargs", [
    (["--n", 10000, "--radius", 2, "--box", 100, 100], dict(n=10000, radius=2, box=(100, 100))),
    (["--n", 2, "--radius", 0.1, "--box", 0.5, 0.5, "--periodic"],
     dict(n=2, radius=0.1, box=(0.5, 0.5), periodic=True)),
], ids=["too-dense", "box-too-small"])
def test_many_gas_refuses_in_gasbox_sims_words(sim, args, kwargs):
    # Where gasbox-sim hands the start to the engine, both say the engine's words.
    code, _, err = sim(*args, "--frames", 1)
    assert code == 2
    with pytest.raises(ValueError) as e:
        gasbox.ManyGas(**kwargs)
    words = str(e.value).split(" (")[0]
    assert words.startswith("the many-disk gas cannot start: ") and words in err


def test_setters_use_the_engines_checks():
    gas = gasbox.ExactGas()
    with pytest.raises(ValueError, match="frame_time"):
        gas.frame_time = -1
    with pytest.raises(ValueError, match="gravity"):
        gas.gravity = float("nan")
    gas.gravity = 0
    gas.run(3)
    many = gasbox.ManyGas(n=500, radius=1, packing=0.3, periodic=True)
    with pytest.raises(ValueError, match="0 in a periodic box"):
        many.gravity = 1
    with pytest.raises(ValueError, match="frames must not be negative"):
        many.run(-1)

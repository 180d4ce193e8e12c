"""Trajectories written by the module read back through python3-gsd in the schema of GSD's
particle tools: N, the 2-d box, the positions (centred on the box), the kinds, the steps."""

import numpy as np
import pytest

import gasbox

gsd_hoomd = pytest.importorskip("gsd.hoomd", reason="python3-gsd: bash scripts/deps.sh test")


@pytest.mark.parametrize("make", [
    lambda: gasbox.ManyGas(n=600, radius=2, box=(200, 150), gravity=0.5, seed=3),
    lambda: gasbox.ExactGas(n=25, radius=5, gravity=1),
], ids=["many", "exact"])
def test_written_frames_read_back(tmp_path, make):
    gas = make()
    path = tmp_path / "gas.gsd"
    written = gasbox.write_gsd(path, gas, frames=23, every=5)
    assert written == 5 and gas.frame == 23
    width, height = gas.box
    with gsd_hoomd.open(name=str(path), mode="rb") as traj:
        assert len(traj) == 5
        assert [f.configuration.step for f in traj] == [0, 5, 10, 15, 20]
        for f in traj:
            assert f.particles.N == gas.n
            assert f.configuration.dimensions == 2
            assert np.array_equal(f.configuration.box, np.float32([width, height, 0, 0, 0, 0]))
            assert f.particles.types == ["disk"]
            assert (f.particles.typeid == 0).all()
            assert np.allclose(f.particles.diameter, 2 * gas.radius)
            assert (f.particles.position[:, 2] == 0).all()
            half = np.array([width, height]) / 2
            assert (np.abs(f.particles.position[:, :2]) <= half + 1e-4).all()
        first = traj[0]
        assert first.log["gasbox/time"][0] == 0.0
    # The last frame written is frame 20: run a copy of the start to it and compare.
    again = make()
    again.run(20)
    last = gsd_hoomd.open(name=str(path), mode="rb")[-1]
    centred = again.positions - np.array([width, height]) / 2
    assert np.array_equal(last.particles.position[:, :2], centred.astype(np.float32))
    assert np.array_equal(last.particles.velocity[:, :2], again.velocities.astype(np.float32))


def test_writer_appends_frames_as_asked(tmp_path):
    gas = gasbox.ExactGas()
    path = tmp_path / "w.gsd"
    with gasbox.GSDWriter(path, gas) as out:
        for _ in range(3):
            gas.run(2)
            out.write()
    with gsd_hoomd.open(name=str(path), mode="rb") as traj:
        assert [f.configuration.step for f in traj] == [2, 4, 6]
    with pytest.raises(ValueError, match="every must be at least 1"):
        gasbox.write_gsd(path, gas, frames=3, every=0)


def test_kinds_are_written_as_types(tmp_path):
    gas = gasbox.ManyGas(species=[(200, 1, 1), (100, 4, 2)], box=(80, 80), seed=2)
    path = tmp_path / "kinds.gsd"
    gasbox.write_gsd(path, gas, frames=4, every=2)
    with gsd_hoomd.open(name=str(path), mode="rb") as traj:
        for f in traj:
            assert f.particles.types == ["A", "B"]
            assert np.array_equal(f.particles.typeid, gas.kinds)
            assert np.bincount(f.particles.typeid).tolist() == [200, 100]
            assert np.array_equal(f.particles.diameter, np.float32([2, 4])[gas.kinds])
            assert np.array_equal(f.particles.mass, np.float32([1, 4])[gas.kinds])

"""gasbox-sim --xyz: the states of the frames --every chooses as extended XYZ, read back here
by a parser of this test's own and compared with the CSV of the same run.
"""
import os
import re
import shlex
import sys

import pytest

import run_gasbox as u

sim = u.run_sim


def read_xyz(path):
    """[(keys, [(species, x, y, z, vx, vy, vz), ...]), ...] of an extended XYZ file: a count
    line, a line of key=value pairs (values may be quoted), then count atom lines whose columns
    the Properties key names."""
    with open(path) as f:
        lines = f.read().split("\n")
    assert lines[-1] == "", "the file ends on a whole line"
    lines.pop()
    frames, at = [], 0
    while at < len(lines):
        count = int(lines[at])
        keys = dict(pair.split("=", 1) for pair in shlex.split(lines[at + 1]))
        props = keys["Properties"].split(":")
        columns = []
        for name, kind, width in zip(props[0::3], props[1::3], props[2::3]):
            columns += [(name, kind)] * int(width)
        atoms = []
        for line in lines[at + 2:at + 2 + count]:
            fields = line.split()
            assert len(fields) == len(columns), line
            atoms.append(tuple(v if kind == "S" else float(v)
                               for v, (_, kind) in zip(fields, columns)))
        assert len(atoms) == count
        frames.append((keys, atoms))
        at += 2 + count
    return frames


def csv_frames(stdout):
    frames = {}
    for row in stdout.splitlines()[1:]:
        f, _, x, y, vx, vy = row.split(",")
        frames.setdefault(int(f), []).append(tuple(float(v) for v in (x, y, vx, vy)))
    return frames


@pytest.mark.parametrize("args,box", [
    (["--n", 7, "--frames", 9, "--every", 3], (256, 256)),
    (["--n", 300, "--radius", 1, "--box", 120, 60, "--gravity", 0.05, "--frames", 4, "--every", 2],
     (120, 60)),
    (["--n", 200, "--radius", 1, "--packing", 0.2, "--periodic", "--frames", 3, "--every", 1],
     None),
])
def test_the_xyz_frames_are_the_csv_s(tmp_path, args, box):
    path = tmp_path / "gas.xyz"
    with_xyz = sim(args + ["--xyz", path])
    plain = sim(args)
    assert with_xyz.code == plain.code == 0, with_xyz.stderr
    # The states go to the file instead of standard output; the report is the same.
    assert with_xyz.stdout == ""
    assert with_xyz.stderr == plain.stderr
    frames = read_xyz(path)
    want = csv_frames(plain.stdout)
    assert len(frames) == len(want)
    final = re.search(r"\btime=(\S+)", plain.stderr.splitlines()[-1]).group(1)
    for (keys, atoms), number in zip(frames, sorted(want)):
        lattice = [float(v) for v in keys["Lattice"].split()]
        w, h = lattice[0], lattice[4]
        assert lattice[1:4] == [0, 0, 0] and lattice[5:8] == [0, 0, 0] and lattice[8] == 1
        if box is not None:
            assert (w, h) == box
        assert keys["Properties"] == "species:S:1:pos:R:3:velo:R:3"
        assert [(a[1], a[2], a[4], a[5]) for a in atoms] == want[number]
        assert all(a[0] == "D" and a[3] == 0 and a[6] == 0 for a in atoms)
        assert all(0 <= a[1] <= w and 0 <= a[2] <= h for a in atoms)
    assert float(frames[0][0]["Time"]) == 0
    assert frames[-1][0]["Time"] == final


@pytest.mark.parametrize("args,says", [
    (["--xyz", "g.xyz", "--every", 0], "--xyz writes the frames --every K chooses"),
    (["--n", 100, "--xyz", "g.xyz"], "--xyz writes the frames --every K chooses"),
    (["--xyz", "g.csv", "--histograms", "g.csv"], "--xyz and --histograms name the same file"),
    (["--xyz="], "--xyz needs a file name"),
])
def test_xyz_refusals(tmp_path, args, says):
    r = sim(args, cwd=tmp_path)
    assert r.code == 2 and says in r.stderr, r.stderr
    assert os.listdir(tmp_path) == []


def test_xyz_is_in_the_help_and_the_man_page():
    assert "--xyz FILE" in sim(["--help"]).stdout
    with open(os.path.join(u.source_dir(), "packaging", "gasbox-sim.1")) as f:
        assert "\\-\\-xyz" in f.read()


if __name__ == "__main__":
    sys.exit(pytest.main([__file__, "-q"]))

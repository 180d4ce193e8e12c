"""Trajectories of a gas as GSD files (python3-gsd), in the schema GSD's particle tools read.

Each frame is one GSD frame: configuration/box = [W, H, 0, 0, 0, 0] with dimensions = 2 (a
two-dimensional box has Lz = 0), configuration/step the gas's frame number,
particles/position the centres with z = 0, particles/velocity with vz = 0,
particles/types the kinds' names, particles/typeid, particles/diameter 2R, particles/mass;
log/gasbox/time and log/gasbox/events the gas's counters.

GSD boxes are centred on the origin, the gas's box has its corner there: positions are written
less half the box, (x - W/2, y - H/2, 0). Add half the box back to read the gas's own
coordinates.
"""

import numpy as np


def _gsd_hoomd():
    try:
        import gsd.hoomd
    except ImportError as e:  # pragma: no cover - depends on the machine
        raise ImportError(
            "GSD output needs the gsd package (Debian: apt-get install python3-gsd)") from e
    return gsd.hoomd


class GSDWriter:
    """Writes frames of a gas to a GSD file.

    >>> with gasbox.GSDWriter("gas.gsd", gas) as out:
    ...     for _ in range(100):
    ...         gas.run(10)
    ...         out.write()

    mode is GSD's: "wb" makes the file anew, "ab" appends to one of the same gas.
    """

    def __init__(self, path, gas, mode="wb"):
        self._hoomd = _gsd_hoomd()
        self.gas = gas
        self._file = self._hoomd.open(name=str(path), mode=mode)

    def write(self):
        """Appends the gas as it is now as one frame."""
        gas = self.gas
        hoomd = self._hoomd
        frame = hoomd.Frame() if hasattr(hoomd, "Frame") else hoomd.Snapshot()
        width, height = gas.box
        n = gas.n
        frame.configuration.step = int(gas.frame)
        frame.configuration.dimensions = 2
        frame.configuration.box = np.array([width, height, 0, 0, 0, 0], dtype=np.float32)
        position = np.zeros((n, 3), dtype=np.float32)
        position[:, :2] = gas.positions - np.array([width / 2, height / 2])
        velocity = np.zeros((n, 3), dtype=np.float32)
        velocity[:, :2] = gas.velocities
        frame.particles.N = n
        frame.particles.types = list(gas.kind_names)
        frame.particles.typeid = np.asarray(gas.kinds, dtype=np.uint32)
        frame.particles.position = position
        frame.particles.velocity = velocity
        frame.particles.diameter = (2 * np.asarray(gas.radii)).astype(np.float32)
        frame.particles.mass = np.asarray(gas.masses, dtype=np.float32)
        frame.log["gasbox/time"] = np.array([gas.time], dtype=np.float64)
        frame.log["gasbox/events"] = np.array([gas.events], dtype=np.uint64)
        self._file.append(frame)

    def close(self):
        """Closes the file; the frames written are complete."""
        if self._file is not None:
            self._file.close()
            self._file = None

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
        return False


def write_gsd(path, gas, frames, every=1):
    """Writes the gas now (the first frame), then runs it `frames` frames and writes every
    `every`-th: 1 + frames // every GSD frames, as gasbox-sim's --every prints its states.
    Returns the number of frames written."""
    if frames < 0:
        raise ValueError("frames must not be negative")
    if every < 1:
        raise ValueError("every must be at least 1")
    written = 0
    with GSDWriter(path, gas) as out:
        out.write()
        written += 1
        done = 0
        while done + every <= frames:
            gas.run(every)
            done += every
            out.write()
            written += 1
        if done < frames:
            gas.run(frames - done)
    return written

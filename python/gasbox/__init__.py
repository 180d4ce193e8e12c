"""gasbox: hard disks in a box, moved exactly from event to event, with the laws they follow.

The engines of gasbox-sim, for numpy and matplotlib:

ExactGas(n=5, radius=20, gravity=1, frame_time=1.5)
    The program's gas of 1 to 25 disks in the 256 x 256 box, its frames gasbox-sim's bit for
    bit. positions, velocities, masses, radii and kinds are read-only numpy views of the
    engine's own rows (no copy).
ManyGas(n, radius=20, box=None, packing=None, periodic=False, gravity=None, frame_time=1.5,
        seed=1, kT=None, energy=None, *, species=None, start="equilibrium", hot_cold=None,
        divider=False, hole=None)
    The many-disk gas (10^3 to 10^6 disks), with gasbox-sim's options and its checks. Its
    positions and velocities are read-only copies, made at the first read after an advance
    (the engine keeps its disks in an order of its own); later reads are views of that copy.
    Its experiments: kinds of disks (species=[(count, mass, radius), ...]), starts away from
    equilibrium, a divider with a hole; between frames set_wall_speed(wall, u) (a piston),
    set_wall_temperature(wall, T) (a heat bath; None: elastic), remove_divider(),
    put_divider(), reverse(); work, heat, width, height, kT_of(kind), and series(), the row of
    gasbox-sim's --series.

Both: run(frames) (lets other threads run; Ctrl-C stops it between frames), advance(),
time, events, collisions, energy, reverse(), last_frame (a Frame: the wall impulses, collisions, work and
heat of the last frame), measure_pressure(frames, skip) (a Pressure, with errors and the
hard-disk equations of state), on_collision (a callback), laws().

The laws and the analysis, gasbox-sim's own functions over numpy arrays:
maxwell_cdf, maxwell_pdf, henderson_z, luding_z, hard_disk_adiabat, incomplete_beta,
closest_pair;
Laws(...) (Maxwell, barometric and the finite-n law of a gas: *_cdf, *_pdf, *_density);
Sampler(gas or laws, bins) (histograms with their Kolmogorov distances and moments).

Trajectories: write_gsd(path, gas, frames, every) and GSDWriter (python3-gsd), in the schema of
GSD's particle tools.

    >>> import gasbox
    >>> gas = gasbox.ExactGas(n=25, radius=5, gravity=0)
    >>> gas.run(1000)
    >>> gas.positions.shape
    (25, 2)
"""

from ._gasbox import (  # noqa: F401
    ExactGas,
    Frame,
    Gas,
    Laws,
    ManyGas,
    Pressure,
    Sampler,
    __version__,
    closest_pair,
    hard_disk_adiabat,
    henderson_z,
    incomplete_beta,
    luding_z,
    maxwell_cdf,
    maxwell_pdf,
)
from .trajectory import GSDWriter, write_gsd  # noqa: F401

__all__ = [
    "ExactGas",
    "ManyGas",
    "Gas",
    "Frame",
    "Pressure",
    "Laws",
    "Sampler",
    "maxwell_cdf",
    "maxwell_pdf",
    "henderson_z",
    "hard_disk_adiabat",
    "luding_z",
    "incomplete_beta",
    "closest_pair",
    "GSDWriter",
    "write_gsd",
    "__version__",
]

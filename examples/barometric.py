"""The barometric law: a dilute gas of many disks under gravity, the heights of their centres
against exp(-g h / kT) at the temperature they reach.

    PYTHONPATH=build/release/python /usr/bin/python3 examples/barometric.py [out.png]
"""

import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402

import gasbox  # noqa: E402

out = sys.argv[1] if len(sys.argv) > 1 else "barometric.png"
g = 0.02
# Small disks: at the floor they cover under 1 % of it, so they are close to an ideal gas (at
# R = 0.5 the crowding there is seen: the Kolmogorov distance goes from 0.003 to 0.016).
gas = gasbox.ManyGas(n=2000, radius=0.25, box=(400, 400), gravity=g, kT=1, seed=5)
gas.run(6000)  # the disks fall from the lattice filling the box and share the energy it gives
sampler = gasbox.Sampler(gas, bins=50)
for _ in range(1500):
    gas.run(2)
    sampler.add(gas)

laws, kT = sampler.laws, sampler.temperature
h = sampler.histogram("height")
fig, ax = plt.subplots(figsize=(7, 4.5))
ax.stairs(h["density"], np.append(h["lo"], h["hi"][-1]), color="0.6", fill=True,
          label="2000 disks, %d samples" % sampler.samples)
# Inside the floor and ceiling lines, where the density is the law's.
y = np.linspace(laws.floor_line, h["hi"][-1], 402)[1:-1]
ax.plot(y, laws.barometric_pdf(y, kT), "C0",
        label="barometric, kT = %.3g: scale height kT/g = %.0f" % (kT, kT / g))
ax.set_yscale("log")
ax.set_xlabel("height of the centre")
ax.set_ylabel("probability density")
ks = sampler.ks("height")
ax.set_title("heights under g = %g: KS distance %.4f to the barometric law" % (g, ks["maxwell"]))
ax.legend()
fig.tight_layout()
fig.savefig(out, dpi=110)
print("wrote", out)

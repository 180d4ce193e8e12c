"""25 disks without gravity: one disk's vx and kinetic energy against Maxwell's law and the
exact law of 25 disks sharing their energy (laws/finite_n_law.md).

    PYTHONPATH=build/release/python /usr/bin/python3 examples/maxwell_finite_n.py [out.png]
"""

import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402

import gasbox  # noqa: E402

out = sys.argv[1] if len(sys.argv) > 1 else "maxwell_finite_n.png"
gas = gasbox.ExactGas(n=25, radius=5, gravity=0)
gas.run(1000)  # from the starting grid to equilibrium
# Fine bins: a disk's vx and energy may reach all the energy of the 25.
sampler = gasbox.Sampler(gas, bins=300)
for _ in range(200000):
    gas.advance()
    sampler.add(gas)

laws, kT = sampler.laws, sampler.temperature
fig, axes = plt.subplots(1, 2, figsize=(11, 4.2))
for ax, q, label in ((axes[0], "vx", "$v_x$"), (axes[1], "energy", "kinetic energy $\\epsilon$")):
    h = sampler.histogram(q)
    lo, hi = sampler.range(q)
    ax.stairs(h["density"], np.append(h["lo"], h["hi"][-1]), color="0.6", fill=True,
              label="25 disks, %d samples" % sampler.samples)
    x = np.linspace(lo, hi, 600)
    ax.plot(x, laws.maxwell_pdf(q, x, kT), "C0", label="Maxwell, kT = %.3g" % kT)
    ax.plot(x, laws.finite_n_pdf(q, x), "C3--", label="exact law of n = 25")
    ks = sampler.ks(q)
    ax.set_title("%s: KS distance %.4f to Maxwell, %.4f to n = 25"
                 % (q, ks["maxwell"], ks["finite_n"]), fontsize=10)
    ax.set_xlabel(label)
    ax.set_ylabel("probability density")
    ax.legend(fontsize=8)
axes[0].set_xlim(-4.5 * np.sqrt(kT), 4.5 * np.sqrt(kT))
axes[1].set_yscale("log")
axes[1].set_xlim(0, 8 * kT)
axes[1].set_ylim(1e-5, 2 / kT)
fig.suptitle("<e^2>/<e>^2 = %.4f (n = 25: %.4f, Maxwell: 2)"
             % (sampler.energy_ratio, laws.finite_n_energy_ratio), fontsize=10)
fig.tight_layout()
fig.savefig(out, dpi=110)
print("wrote", out)

"""The hard-disk equation of state: Z = P A / (N kT) of the many-disk gas in a periodic box,
from the collisions' virial, at packings 0.1 to 0.7, against Henderson's and Luding's laws.

    PYTHONPATH=build/release/python /usr/bin/python3 examples/equation_of_state.py [out.png]
"""

import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402

import gasbox  # noqa: E402

out = sys.argv[1] if len(sys.argv) > 1 else "equation_of_state.png"
packings = np.round(np.arange(0.1, 0.71, 0.05), 2)
z, err = [], []
for eta in packings:
    gas = gasbox.ManyGas(n=4000, radius=1, packing=eta, periodic=True, seed=11)
    p = gas.measure_pressure(400, skip=200)
    z.append(p.z)
    err.append(p.z_error)
    print("packing %.2f: Z = %.4f +- %.4f (Henderson %.4f, Luding %.4f)"
          % (eta, p.z, p.z_error, p.z_henderson, p.z_luding))

eta = np.linspace(0.0, 0.72, 300)
fig, (top, bottom) = plt.subplots(2, 1, figsize=(7, 6.5), sharex=True,
                                  gridspec_kw={"height_ratios": [3, 1.3]})
top.plot(eta, gasbox.henderson_z(eta), "C0", label="Henderson")
top.plot(eta, gasbox.luding_z(eta), "C3--", label="Luding")
top.errorbar(packings, z, yerr=err, fmt="ko", ms=4, label="4000 disks, periodic (virial)")
top.set_ylabel("Z = PA / NkT")
top.legend()
top.set_title("hard disks: the equation of state")
# Luding's law is of the fluid, which ends near 0.70: there the disks begin to order.
top.annotate("ordering near 0.70", (packings[-1], z[-1]), (0.5, 9),
             arrowprops=dict(arrowstyle="->", color="0.4"), fontsize=9, color="0.3")
fluid = packings <= 0.651
bottom.axhline(0, color="0.6", lw=0.8)
bottom.errorbar(packings[fluid], np.array(z)[fluid] / gasbox.luding_z(packings[fluid]) - 1,
                yerr=np.array(err)[fluid] / gasbox.luding_z(packings[fluid]), fmt="ko", ms=4)
bottom.set_title("the fluid, up to 0.65", fontsize=9)
bottom.set_ylabel("Z / Z_Luding - 1")
bottom.set_xlabel("packing fraction")
fig.tight_layout()
fig.savefig(out, dpi=110)
print("wrote", out)

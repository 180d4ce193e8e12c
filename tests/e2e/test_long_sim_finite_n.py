"""Five disks without gravity follow the exact law of five disks sharing their energy, not
Maxwell's: over 400,000 frames the Kolmogorov distance of vx and of the speed to the finite-n
law is well below the distance to Maxwell, and <e^2>/<e>^2 is within 1 % of 2n/(n + 1) = 5/3
(Maxwell: 2). A long run: label "long".
"""
import re

import run_gasbox as u


def test_five_disks_follow_the_finite_n_law():
    n = 5
    r = u.run(u.gasbox_sim(), ["--n", n, "--radius", 15, "--gravity", 0, "--frames", 400000,
                               "--skip", 1000, "--every", 0], display=None, timeout=600)
    u.check(r.code == 0, "the run", r)
    stats = {}
    for line in r.stderr.splitlines():
        m = re.match(r"^([a-z_]+): (.*)$", line)
        if m:
            stats[m.group(1)] = dict(kv.split("=", 1) for kv in m.group(2).split() if "=" in kv)
    for q in ("vx", "speed"):
        s = stats[q]
        maxwell, finite = float(s["ks_maxwell"]), float(s["ks_finite_n"])
        u.check(finite < maxwell / 2, "%s: finite-n law far nearer than Maxwell" % q, s)
    ratio = float(stats["energy_ratio"]["mean_e2_over_mean_e_squared"])
    expected = 2 * n / (n + 1)
    u.check(abs(ratio / expected - 1) < 0.01, "<e^2>/<e>^2 within 1 %% of %.4f" % expected, ratio)
    print(r.stderr)

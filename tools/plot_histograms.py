#!/usr/bin/python3
"""Draws the histograms of gasbox-sim (--histograms FILE) against their laws.

    plot_histograms.py HIST.csv OUT.png|OUT.svg [--title TEXT] [--ks vx=A,B ...] [--text LINE ...]
    plot_histograms.py --check

One panel per quantity: the sampled density as steps, the Maxwell (for heights the
barometric) curve and the finite-n curve, with their Kolmogorov distances in the legend.
--ks gives the distances gasbox-sim measured (A to Maxwell, B to the finite-n law, "nan" for
none); without it they are taken from the bins of the CSV, which is coarser. --text lines
go in a panel of their own (gasbox-sim gives its moments and pressures there). --check only
tells whether matplotlib can be loaded (exit 0) or not (exit 3).
"""

import argparse
import csv
import math
import sys

LABELS = {
    "vx": ("$v_x$", "velocity component $v_x$"),
    "vy": ("$v_y$", "velocity component $v_y$"),
    "speed": ("$|v|$", "speed of one disk"),
    "height": ("$y$", "height of the centre"),
    "energy": (r"$\varepsilon$", "kinetic energy of one disk"),
}
ORDER = ["vx", "vy", "speed", "height", "energy"]


def load_matplotlib():
    try:
        import matplotlib
    except ImportError as e:
        # Say which Python looked: the first python3 on PATH is often not Debian's.
        raise ImportError("%s cannot load matplotlib (%s); on Debian: apt-get install "
                          "python3-matplotlib, and run this script with /usr/bin/python3"
                          % (sys.executable, e)) from e
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt
    return plt


def read_csv(path):
    data = {}
    with open(path, newline="") as f:
        rows = csv.DictReader(f)
        need = ["quantity", "lo", "hi", "count", "density", "maxwell", "finite_n"]
        if rows.fieldnames != need:
            raise ValueError("%s: expected the columns %s" % (path, ",".join(need)))
        for row in rows:
            q = data.setdefault(row["quantity"], {"lo": [], "hi": [], "density": [],
                                                  "maxwell": [], "finite_n": []})
            for key in ("lo", "hi", "density", "maxwell"):
                q[key].append(float(row[key]))
            q["finite_n"].append(float(row["finite_n"]) if row["finite_n"] else math.nan)
    if not data:
        raise ValueError("%s: no rows" % path)
    return data


def ks_from_bins(q, column):
    """Largest gap between the sampled and the model distribution at the bin edges."""
    worst, sample, model = 0.0, 0.0, 0.0
    for lo, hi, d, m in zip(q["lo"], q["hi"], q["density"], q[column]):
        if math.isnan(m):
            return math.nan
        sample += d * (hi - lo)
        model += m * (hi - lo)
        worst = max(worst, abs(sample - model))
    return worst


def shown_span(q, edges):
    """The bins are spread over all a disk could reach; the picture shows where the run and
    the laws are: the sampled bins and those where a law has at least 1/1000 of its peak."""
    marks = []
    for column in ("density", "maxwell", "finite_n"):
        values = [0.0 if math.isnan(v) else v for v in q[column]]
        peak = max(values) if values else 0.0
        if peak > 0:
            limit = peak * (1e-9 if column == "density" else 1e-3)
            marks += [k for k, v in enumerate(values) if v > limit]
    if not marks:
        return edges[0], edges[-1]
    lo, hi = max(min(marks) - 1, 0), min(max(marks) + 2, len(edges) - 1)
    return edges[lo], edges[hi]


def parse_ks(items):
    out = {}
    for item in items or []:
        name, _, values = item.partition("=")
        a, _, b = values.partition(",")
        out[name] = (float(a), float(b) if b else math.nan)
    return out


def distance_text(value):
    return "n/a" if math.isnan(value) else "%.4f" % value


def plot(data, out, title, ks, text):
    plt = load_matplotlib()
    names = [n for n in ORDER if n in data] + [n for n in data if n not in ORDER]
    cols = 3
    panels = len(names) + (1 if text else 0)
    rows = (panels + cols - 1) // cols
    fig, axes = plt.subplots(rows, cols, figsize=(4.4 * cols, 3.5 * rows), squeeze=False)
    for ax in axes.flat[len(names):]:
        ax.axis("off")
    if text:
        axes.flat[len(names)].text(0.02, 0.98, "\n".join(text), va="top", ha="left",
                                   fontsize=8.5, transform=axes.flat[len(names)].transAxes,
                                   wrap=True)
    for ax, name in zip(axes.flat, names):
        q = data[name]
        edges = q["lo"] + [q["hi"][-1]]
        centres = [(lo + hi) / 2 for lo, hi in zip(q["lo"], q["hi"])]
        symbol, what = LABELS.get(name, (name, name))
        if name in ks:
            d_max, d_fin = ks[name]
            source = ""
        else:
            d_max, d_fin = ks_from_bins(q, "maxwell"), ks_from_bins(q, "finite_n")
            source = " (bins)"
        ax.stairs(q["density"], edges, color="black", linewidth=1.2, label="run")
        model = "barometric" if name == "height" else "Maxwell"
        ax.plot(centres, q["maxwell"], color="tab:red", linewidth=1.4,
                label="%s, D = %s%s" % (model, distance_text(d_max), source))
        if not all(math.isnan(v) for v in q["finite_n"]):
            ax.plot(centres, q["finite_n"], color="tab:blue", linewidth=1.4, linestyle="--",
                    label="finite n, D = %s%s" % (distance_text(d_fin), source))
        ax.set_xlabel(symbol)
        ax.set_ylabel("density")
        ax.set_title(what, fontsize=10)
        ax.set_xlim(*shown_span(q, edges))
        ax.set_ylim(bottom=0)
        ax.legend(fontsize=7.5, loc="best", frameon=False)
    if title:
        fig.suptitle(title, fontsize=11)
    fig.tight_layout()
    fig.savefig(out, dpi=90)
    plt.close(fig)


def main(argv):
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    p.add_argument("csv", nargs="?")
    p.add_argument("out", nargs="?")
    p.add_argument("--title", default="")
    p.add_argument("--ks", action="append", metavar="NAME=A,B")
    p.add_argument("--text", action="append", metavar="LINE", default=[])
    p.add_argument("--check", action="store_true")
    a = p.parse_args(argv)
    if a.check:
        try:
            load_matplotlib()
        except ImportError as e:
            print("plot_histograms: %s" % e, file=sys.stderr)
            return 3
        return 0
    if not a.csv or not a.out:
        p.error("a CSV file and an output file (.png or .svg) are needed")
    if not a.out.lower().endswith((".png", ".svg")):
        p.error("the output must end in .png or .svg: %s" % a.out)
    try:
        data = read_csv(a.csv)
        plot(data, a.out, a.title, parse_ks(a.ks), a.text)
    except (OSError, ValueError, ImportError) as e:
        print("plot_histograms: %s" % e, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

/*
 * Measures Boltzmann's H of a set of velocities on a square grid, and the same sum for a Maxwell
 * law, so that on one grid both carry the same binning error and can be compared. Disks of several
 * masses are first rescaled to a common spread. The closed forms at the end give wall pressure and
 * the entropy of hard disks.
 */
#include "laws/entropy.h"

#include <cmath>
#include <vector>

namespace gasbox::laws {

double boltzmannH(const double* vx, const double* vy, std::size_t n, const VelocityGrid& grid) {
    if (n == 0 || grid.cells < 1 || !(grid.half > 0)) return 0.0;
    const int c = grid.cells;
    const double step = 2 * grid.half / c;
    std::vector<std::size_t> count(static_cast<std::size_t>(c) * c, 0);
    for (std::size_t i = 0; i < n; ++i) {
        // Floor before the cast: with half 6 and 40 cells, -6.1 gives -1 and is skipped below,
        // where truncation would put it in cell 0.
        const double a = std::floor((vx[i] + grid.half) / step);
        const double b = std::floor((vy[i] + grid.half) / step);
        // Skipped velocities still count in n, so the shares then sum to less than 1.
        if (!(a >= 0 && a < c && b >= 0 && b < c)) continue;
        ++count[static_cast<std::size_t>(b) * c + static_cast<std::size_t>(a)];
    }
    double h = 0;
    const double area = step * step;
    for (std::size_t k : count) {
        // p ln p tends to 0 with p, while log(0) would turn the sum into NaN.
        if (k == 0) continue;
        const double p = static_cast<double>(k) / static_cast<double>(n);
        h += p * std::log(p / area);
    }
    return h;
}

double boltzmannHMaxwell(double kT, const VelocityGrid& grid) {
    if (!(kT > 0) || grid.cells < 1 || !(grid.half > 0)) return 0.0;
    const int c = grid.cells;
    const double step = 2 * grid.half / c;
    const double scale = std::sqrt(2 * kT);
    // Each axis's share of a cell; a cell's share is the product.
    std::vector<double> share(static_cast<std::size_t>(c));
    for (int k = 0; k < c; ++k) {
        const double lo = -grid.half + k * step, hi = lo + step;
        // The chance that a unit-mass component, of variance kT, falls between lo and hi.
        share[static_cast<std::size_t>(k)] = 0.5 * (std::erf(hi / scale) - std::erf(lo / scale));
    }
    double h = 0;
    const double area = step * step;
    for (double a : share)
        for (double b : share) {
            const double p = a * b;
            if (p > 0) h += p * std::log(p / area);
        }
    return h;
}

VelocityGrid seriesGrid(double hottest) {
    VelocityGrid grid;
    grid.half = 6 * std::sqrt(hottest);
    grid.cells = 40;
    return grid;
}

// Overwrites vx and vy with sqrt(m) v, whose variance is kT for every kind: at kT = 1 a mass of 4
// spreads by 0.5, scaled to 1. Each kind[i] must be below kinds, as it indexes unchecked.
KindsFrame kindsFrame(const double* x, double* vx, double* vy, const uint8_t* kind, std::size_t n,
                      const double* mass, std::size_t kinds, double middle,
                      const VelocityGrid& grid) {
    KindsFrame f;
    f.count.assign(kinds, 0);
    f.left.assign(kinds, 0);
    for (std::size_t i = 0; i < n; ++i) {
        const uint8_t k = kind[i];
        ++f.count[k];
        if (x[i] < middle) ++f.left[k];
        const double scale = std::sqrt(mass[k]);
        vx[i] *= scale;
        vy[i] *= scale;
    }
    f.h = boltzmannH(vx, vy, n, grid);
    return f;
}

double wallPressure(double impulse, double length, double span) {
    return impulse / (length * span);
}

// The integral of (Z - 1) / eta from 0 to eta, with Z from hardDiskCompressibility: the entropy
// per disk, in units of k, lost against an ideal gas. Needs eta < 1.
double hardDiskExcessEntropy(double eta) {
    return 9 * eta / (8 * (1 - eta)) - 0.875 * std::log1p(-eta);
}

// Stays constant in a slow change without heat; at eta near 0, doubling the area halves kT.
double hardDiskAdiabat(double kT, double area, double eta) {
    return kT * area * std::exp(-hardDiskExcessEntropy(eta));
}

}  // namespace gasbox::laws

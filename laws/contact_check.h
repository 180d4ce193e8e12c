#pragma once
// An independent look at the disks at the end of a run: how close the nearest two centres are,
// however far apart, from the positions alone (grids of its own, not the engine's lists).

#include <cstddef>
#include <cstdint>

namespace gasbox::laws {

struct Closest {
    double overContact = 0.0;  // the nearest centres' distance over 2R (inf for one disk)
    uint64_t closer = 0;       // pairs nearer than 2R (1 - tolerance)
};

// Centres in [0, width] x [0, height]; a periodic box measures to the nearest image.
Closest closestPair(const double* x, const double* y, size_t n, double radius, double width,
                    double height, bool periodic, double tolerance);

// Disks of their own radii between walls (any positions): the nearest pair's distance over
// R_i + R_j, and the pairs nearer than (R_i + R_j)(1 - tolerance).
Closest closestPairRadii(const double* x, const double* y, const double* radius, size_t n,
                         double tolerance);

}  // namespace gasbox::laws

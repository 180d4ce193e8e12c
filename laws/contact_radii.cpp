/*
 * Finds the closest pair among disks of unequal radii by sorting the centres into a sparse hash
 * grid and measuring each disk against those in its own and the eight surrounding cells. Distances
 * are plain differences, with no periodic images.
 */
#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <vector>

#include "laws/contact_check.h"

namespace gasbox::laws {

Closest closestPairRadii(const double* x, const double* y, const double* radius, size_t n,
                         double tolerance) {
    Closest out;
    out.overContact = std::numeric_limits<double>::infinity();
    if (n < 2) return out;
    double largest = 0, xMin = x[0], yMin = y[0];
    for (size_t i = 0; i < n; ++i) {
        largest = std::max(largest, radius[i]);
        xMin = std::min(xMin, x[i]);
        yMin = std::min(yMin, y[i]);
    }
    // With no positive radius the cells would have no width, so the result stays at infinity and
    // zero pairs.
    if (!(largest > 0)) return out;
    // Cells 2 R_max wide, from the lowest centres: a pair in contact lies in one cell or two
    // neighbours.
    const double side = 2 * largest;
    // The mask keeps a negative b, such as the -1 looked up below row 0, from flipping the bits
    // that hold a.
    const auto key = [](int64_t a, int64_t b) { return (a << 32) ^ (b & 0xFFFFFFFF); };
    std::unordered_map<int64_t, std::vector<uint32_t>> cells;
    std::vector<int64_t> cx(n), cy(n);
    for (size_t i = 0; i < n; ++i) {
        cx[i] = static_cast<int64_t>(std::floor((x[i] - xMin) / side));
        cy[i] = static_cast<int64_t>(std::floor((y[i] - yMin) / side));
        cells[key(cx[i], cy[i])].push_back(static_cast<uint32_t>(i));
    }
    double nearest = std::numeric_limits<double>::infinity();
    for (size_t i = 0; i < n; ++i) {
        for (int64_t oy = -1; oy <= 1; ++oy)
            for (int64_t ox = -1; ox <= 1; ++ox) {
                const auto it = cells.find(key(cx[i] + ox, cy[i] + oy));
                if (it == cells.end()) continue;
                for (uint32_t j : it->second) {
                    // The nine cells show a pair from both its disks and a disk to itself; taking
                    // only the higher index counts each pair once.
                    if (j <= i) continue;
                    const double dx = x[j] - x[i], dy = y[j] - y[i];
                    const double contact = radius[i] + radius[j];
                    const double d = std::sqrt(dx * dx + dy * dy);
                    nearest = std::min(nearest, d / contact);
                    // Radii 1 and 3 with tolerance 0.01: a distance of 3.9 is under 3.96 and
                    // counts, with a ratio of 0.975.
                    if (d < contact * (1 - tolerance)) ++out.closer;
                }
            }
    }
    out.overContact = nearest;
    return out;
}

}  // namespace gasbox::laws

#include "laws/contact_check.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace gasbox::laws {

Closest closestPair(const double* x, const double* y, size_t n, double radius, double width,
                    double height, bool periodic, double tolerance) {
    Closest out;
    out.overContact = std::numeric_limits<double>::infinity();
    const double contact = 2 * radius;
    if (n < 2 || !(contact > 0)) return out;
    // Cells at least 2R wide: a pair nearer than 2R lies in one cell or two neighbours.
    const auto cellsAlong = [&](double side) {
        const double c = std::floor(side / contact);
        return static_cast<long>(std::clamp(c, 1.0, 4096.0));
    };
    const long cx = cellsAlong(width), cy = cellsAlong(height);
    const auto cellOf = [](double v, double side, long cells) {
        long c = static_cast<long>(std::floor(v / side * static_cast<double>(cells)));
        return std::clamp(c, 0L, cells - 1);
    };
    std::vector<uint32_t> start(static_cast<size_t>(cx * cy) + 1, 0), order(n);
    std::vector<long> cell(n);
    for (size_t i = 0; i < n; ++i) {
        cell[i] = cellOf(y[i], height, cy) * cx + cellOf(x[i], width, cx);
        ++start[static_cast<size_t>(cell[i]) + 1];
    }
    for (size_t c = 1; c < start.size(); ++c) start[c] += start[c - 1];
    std::vector<uint32_t> fill(start.begin(), start.end() - 1);
    for (size_t i = 0; i < n; ++i)
        order[fill[static_cast<size_t>(cell[i])]++] = static_cast<uint32_t>(i);

    double nearest2 = std::numeric_limits<double>::infinity();
    const double limit2 = contact * (1 - tolerance) * contact * (1 - tolerance);
    const auto pair = [&](uint32_t i, uint32_t j) {
        double dx = x[j] - x[i], dy = y[j] - y[i];
        if (periodic) {
            dx -= width * std::round(dx / width);
            dy -= height * std::round(dy / height);
        }
        const double d2 = dx * dx + dy * dy;
        nearest2 = std::min(nearest2, d2);
        if (d2 < limit2) ++out.closer;
    };
    if (periodic && (cx < 3 || cy < 3)) {
        // Too few cells to tell the neighbours apart: every pair.
        for (uint32_t i = 0; i < n; ++i)
            for (uint32_t j = i + 1; j < n; ++j) pair(i, j);
        out.overContact = std::sqrt(nearest2) / contact;
        return out;
    }
    for (long gy = 0; gy < cy; ++gy) {
        for (long gx = 0; gx < cx; ++gx) {
            const long c = gy * cx + gx;
            // This cell with itself, then with the neighbours ahead of it (each pair once).
            for (uint32_t a = start[static_cast<size_t>(c)]; a < start[static_cast<size_t>(c) + 1];
                 ++a)
                for (uint32_t b = a + 1; b < start[static_cast<size_t>(c) + 1]; ++b)
                    pair(order[a], order[b]);
            const long ahead[4][2] = {{1, 0}, {-1, 1}, {0, 1}, {1, 1}};
            long seen[4];
            int seenCount = 0;
            for (const auto& d : ahead) {
                long nx = gx + d[0], ny = gy + d[1];
                if (periodic) {
                    nx = (nx + cx) % cx;
                    ny = (ny + cy) % cy;
                } else if (nx < 0 || nx >= cx || ny >= cy) {
                    continue;
                }
                const long other = ny * cx + nx;
                // Few cells along a side make a neighbour the cell itself or one seen already.
                if (other == c || std::find(seen, seen + seenCount, other) != seen + seenCount)
                    continue;
                seen[seenCount++] = other;
                for (uint32_t a = start[static_cast<size_t>(c)];
                     a < start[static_cast<size_t>(c) + 1]; ++a)
                    for (uint32_t b = start[static_cast<size_t>(other)];
                         b < start[static_cast<size_t>(other) + 1]; ++b)
                        pair(order[a], order[b]);
            }
        }
    }
    out.overContact = std::sqrt(nearest2) / contact;
    return out;
}

}  // namespace gasbox::laws

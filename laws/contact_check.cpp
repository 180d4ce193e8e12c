#include "laws/contact_check.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace gasbox::laws {

namespace {

constexpr double FAR = std::numeric_limits<double>::infinity();

struct Scan {
    double nearest2 = FAR;  // of the pairs looked at
    uint64_t closer = 0;
    // Every pair nearer than this was looked at (FAR: every pair).
    double reach = FAR;
};

// The pairs in one cell or two neighbouring cells of a grid whose cells are at least `cell`
// wide.
Scan scanCells(const double* x, const double* y, size_t n, double width, double height,
               bool periodic, double cell, double limit2) {
    Scan out;
    // Within a few cells a disk: more cells would be empty ones to walk through.
    const double most = 4.0 * static_cast<double>(n) + 16;
    const auto cellsAlong = [&](double side) {
        const double c = std::floor(side / cell);
        return static_cast<long>(std::clamp(c, 1.0, most));
    };
    long cx = cellsAlong(width), cy = cellsAlong(height);
    while (static_cast<double>(cx) * static_cast<double>(cy) > most) (cx > cy ? cx : cy) /= 2;
    const auto cellOf = [](double v, double side, long cells) {
        long c = static_cast<long>(std::floor(v / side * static_cast<double>(cells)));
        return std::clamp(c, 0L, cells - 1);
    };
    const auto pair = [&](uint32_t i, uint32_t j) {
        double dx = x[j] - x[i], dy = y[j] - y[i];
        if (periodic) {
            dx -= width * std::round(dx / width);
            dy -= height * std::round(dy / height);
        }
        const double d2 = dx * dx + dy * dy;
        out.nearest2 = std::min(out.nearest2, d2);
        if (d2 < limit2) ++out.closer;
    };
    if (periodic && (cx < 3 || cy < 3)) {
        // Too few cells to tell the neighbours apart: every pair.
        for (uint32_t i = 0; i < n; ++i)
            for (uint32_t j = i + 1; j < n; ++j) pair(i, j);
        return out;
    }
    // Along a side of one cell (walls) every pair is a neighbour.
    const auto reachAlong = [&](double side, long cells) {
        return !periodic && cells == 1 ? FAR : side / static_cast<double>(cells);
    };
    out.reach = std::min(reachAlong(width, cx), reachAlong(height, cy));

    std::vector<uint32_t> start(static_cast<size_t>(cx * cy) + 1, 0), order(n);
    std::vector<long> cellIndex(n);
    for (size_t i = 0; i < n; ++i) {
        cellIndex[i] = cellOf(y[i], height, cy) * cx + cellOf(x[i], width, cx);
        ++start[static_cast<size_t>(cellIndex[i]) + 1];
    }
    for (size_t c = 1; c < start.size(); ++c) start[c] += start[c - 1];
    std::vector<uint32_t> fill(start.begin(), start.end() - 1);
    for (size_t i = 0; i < n; ++i)
        order[fill[static_cast<size_t>(cellIndex[i])]++] = static_cast<uint32_t>(i);

    for (long gy = 0; gy < cy; ++gy) {
        for (long gx = 0; gx < cx; ++gx) {
            const long c = gy * cx + gx;
            const uint32_t from = start[static_cast<size_t>(c)],
                           to = start[static_cast<size_t>(c) + 1];
            if (from == to) continue;
            // This cell with itself, then with the neighbours ahead of it (each pair once).
            for (uint32_t a = from; a < to; ++a)
                for (uint32_t b = a + 1; b < to; ++b) pair(order[a], order[b]);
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
                for (uint32_t a = from; a < to; ++a)
                    for (uint32_t b = start[static_cast<size_t>(other)];
                         b < start[static_cast<size_t>(other) + 1]; ++b)
                        pair(order[a], order[b]);
            }
        }
    }
    return out;
}

}  // namespace

Closest closestPair(const double* x, const double* y, size_t n, double radius, double width,
                    double height, bool periodic, double tolerance) {
    Closest out;
    out.overContact = FAR;
    const double contact = 2 * radius;
    if (n < 2 || !(contact > 0)) return out;
    const double limit2 = contact * (1 - tolerance) * contact * (1 - tolerance);
    // Cells at least 2R wide: a pair nearer than 2R lies in one cell or two neighbours, so the
    // first grid counts them all.
    Scan scan = scanCells(x, y, n, width, height, periodic, contact, limit2);
    out.closer = scan.closer;
    // The nearest pair is the one found once it is nearer than every pair the grid could have
    // missed (a margin for the round-off of the cells' edges); else coarser cells look further.
    double cell = contact;
    double nearest2 = scan.nearest2;
    while (!(nearest2 <= 0.998 * scan.reach * scan.reach) && std::isfinite(scan.reach)) {
        const double spread = std::sqrt(width * height / static_cast<double>(n));
        cell = std::max(2 * cell, std::isfinite(nearest2) ? std::sqrt(nearest2) : spread);
        scan = scanCells(x, y, n, width, height, periodic, cell, limit2);
        nearest2 = std::min(nearest2, scan.nearest2);
    }
    out.overContact = std::sqrt(nearest2) / contact;
    return out;
}

}  // namespace gasbox::laws

#include "sim/many/lattice.h"

#include <cmath>
#include <limits>

namespace gasbox::many {

namespace {

struct Shape {
    uint64_t columns = 0, rows = 0;
    double stepX = 0.0, stepY = 0.0;
    double spacing = 0.0;
};

// Rows alternate by half a step. The closest centres are next in a row, in the next row, two
// rows on, or (periodic, odd row count) across the seam where two unshifted rows meet.
Shape shapeFor(uint64_t columns, uint64_t rows, double radius, double width, double height,
               bool periodic) {
    constexpr double far = std::numeric_limits<double>::infinity();
    Shape s;
    s.columns = columns;
    s.rows = rows;
    double spacing = far;
    if (periodic) {
        s.stepX = width / static_cast<double>(columns);
        s.stepY = height / static_cast<double>(rows);
        spacing = std::fmin(spacing, columns >= 2 ? s.stepX : width);
        if (rows >= 2) {
            spacing = std::fmin(spacing, std::hypot(s.stepX / 2, s.stepY));
            if (rows % 2 == 1) spacing = std::fmin(spacing, s.stepY);
            if (rows >= 3) spacing = std::fmin(spacing, 2 * s.stepY);
        } else {
            spacing = std::fmin(spacing, height);
        }
    } else {
        const double spanX = width - 2 * radius;
        const double spanY = height - 2 * radius;
        const double shift = rows >= 2 ? 0.5 : 0.0;
        const double cellsX = static_cast<double>(columns - 1) + shift;
        s.stepX = cellsX > 0 ? spanX / cellsX : 0.0;
        s.stepY = rows >= 2 ? spanY / static_cast<double>(rows - 1) : 0.0;
        if (columns >= 2) spacing = std::fmin(spacing, s.stepX);
        if (rows >= 2) spacing = std::fmin(spacing, std::hypot(s.stepX / 2, s.stepY));
        if (rows >= 3) spacing = std::fmin(spacing, 2 * s.stepY);
    }
    s.spacing = spacing;
    return s;
}

}  // namespace

LatticeSites triangularLattice(uint32_t n, double radius, double width, double height,
                               bool periodic) {
    LatticeSites out;
    if (n == 0) return out;
    Shape best;
    best.spacing = -1.0;
    for (uint64_t rows = 1; rows <= n; ++rows) {
        const uint64_t columns = (n + rows - 1) / rows;
        // Every row count down to one column: beyond it the rows only repeat this shape.
        const Shape s = shapeFor(columns, rows, radius, width, height, periodic);
        const bool wider = s.spacing > best.spacing;
        const bool asWideFewer =
            s.spacing == best.spacing && s.columns * s.rows < best.columns * best.rows;
        if (wider || asWideFewer) best = s;
        if (columns == 1) break;
    }
    const uint64_t sites = best.columns * best.rows;
    out.x.resize(n);
    out.y.resize(n);
    out.spacing = best.spacing;
    for (uint64_t k = 0; k < n; ++k) {
        const uint64_t site = k * sites / n;
        const uint64_t row = site / best.columns;
        const uint64_t column = site % best.columns;
        const double shift = (row % 2 == 1) ? 0.5 : 0.0;
        double x, y;
        if (periodic) {
            x = (static_cast<double>(column) + shift + 0.25) * best.stepX;
            y = (static_cast<double>(row) + 0.5) * best.stepY;
        } else {
            x = best.columns == 1 && best.rows == 1
                    ? width / 2
                    : radius + (static_cast<double>(column) + shift) * best.stepX;
            y = best.rows == 1 ? height / 2 : radius + static_cast<double>(row) * best.stepY;
        }
        out.x[k] = x;
        out.y[k] = y;
    }
    return out;
}

}  // namespace gasbox::many

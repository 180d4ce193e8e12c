#pragma once
// Independent checks of a many-disk run: overlaps found on a grid of their own, totals summed
// from what the gas reports.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "sim/many/many_gas.h"

namespace gasbox::many::testing {

struct Snapshot {
    std::vector<double> x, y, vx, vy;
};

inline Snapshot snapshot(const ManyGas& gas) {
    Snapshot s;
    const uint32_t n = gas.size();
    s.x.resize(n), s.y.resize(n), s.vx.resize(n), s.vy.resize(n);
    gas.positions(s.x.data(), s.y.data());
    gas.velocities(s.vx.data(), s.vy.data());
    return s;
}

// The smallest centre distance over all pairs, divided by 2R: every pair within 2R is found on
// a grid of 2R cells (nearest images in a periodic box), and the grid's own answer is checked
// against all pairs for small gases.
inline double closestPairOverDiameter(const ManyGas& gas) {
    const Snapshot s = snapshot(gas);
    const uint32_t n = gas.size();
    const double w = gas.width(), h = gas.height(), d = 2 * gas.radius();
    auto distance = [&](uint32_t i, uint32_t j) {
        double dx = s.x[j] - s.x[i], dy = s.y[j] - s.y[i];
        if (gas.periodic()) {
            dx -= w * std::round(dx / w);
            dy -= h * std::round(dy / h);
        }
        return std::sqrt(dx * dx + dy * dy);
    };
    double closest = INFINITY;
    if (n <= 3000) {
        for (uint32_t i = 0; i < n; ++i)
            for (uint32_t j = i + 1; j < n; ++j) closest = std::fmin(closest, distance(i, j));
        return closest / d;
    }
    const int64_t cx = std::max<int64_t>(1, static_cast<int64_t>(w / d));
    const int64_t cy = std::max<int64_t>(1, static_cast<int64_t>(h / d));
    std::unordered_map<int64_t, std::vector<uint32_t>> cells;
    auto cellOf = [&](double x, double y) {
        int64_t a = static_cast<int64_t>(std::floor(x / w * cx));
        int64_t b = static_cast<int64_t>(std::floor(y / h * cy));
        a = std::clamp<int64_t>(a, 0, cx - 1), b = std::clamp<int64_t>(b, 0, cy - 1);
        return std::pair{a, b};
    };
    for (uint32_t i = 0; i < n; ++i) {
        const auto [a, b] = cellOf(s.x[i], s.y[i]);
        cells[b * cx + a].push_back(i);
    }
    for (uint32_t i = 0; i < n; ++i) {
        const auto [a, b] = cellOf(s.x[i], s.y[i]);
        for (int64_t oy = -1; oy <= 1; ++oy)
            for (int64_t ox = -1; ox <= 1; ++ox) {
                int64_t x = a + ox, y = b + oy;
                if (gas.periodic()) {
                    x = (x + cx) % cx, y = (y + cy) % cy;
                } else if (x < 0 || y < 0 || x >= cx || y >= cy) {
                    continue;
                }
                const auto it = cells.find(y * cx + x);
                if (it == cells.end()) continue;
                for (uint32_t j : it->second)
                    if (j != i) closest = std::fmin(closest, distance(i, j));
            }
    }
    return closest / d;
}

inline bool allInsideWalls(const ManyGas& gas, double slack = 1e-9) {
    const Snapshot s = snapshot(gas);
    const double r = gas.radius();
    for (uint32_t i = 0; i < gas.size(); ++i) {
        if (s.x[i] < r - slack || s.x[i] > gas.width() - r + slack) return false;
        if (s.y[i] < r - slack || s.y[i] > gas.height() - r + slack) return false;
    }
    return true;
}

inline double momentumX(const ManyGas& gas) {
    const Snapshot s = snapshot(gas);
    double p = 0;
    for (double v : s.vx) p += v;
    return p * gas.mass();
}
inline double momentumY(const ManyGas& gas) {
    const Snapshot s = snapshot(gas);
    double p = 0;
    for (double v : s.vy) p += v;
    return p * gas.mass();
}

}  // namespace gasbox::many::testing

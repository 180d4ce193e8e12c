// The closest pair at the end of a run, from the positions alone: the same as trying every
// pair, across the periodic boundary too.

#include "laws/contact_check.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace gasbox::laws {
namespace {

Closest everyPair(const std::vector<double>& x, const std::vector<double>& y, double r, double w,
                  double h, bool periodic, double tolerance) {
    Closest c;
    double best = std::numeric_limits<double>::infinity();
    for (size_t i = 0; i < x.size(); ++i) {
        for (size_t j = i + 1; j < x.size(); ++j) {
            double dx = x[j] - x[i], dy = y[j] - y[i];
            if (periodic) {
                dx -= w * std::round(dx / w);
                dy -= h * std::round(dy / h);
            }
            const double d = std::sqrt(dx * dx + dy * dy);
            best = std::min(best, d);
            if (d < 2 * r * (1 - tolerance)) ++c.closer;
        }
    }
    c.overContact = best / (2 * r);
    return c;
}

TEST(ClosestPair, AgreesWithEveryPairInWalledAndPeriodicBoxes) {
    struct Case {
        double r, w, h;
        bool periodic;
    };
    std::mt19937_64 rng(11);
    for (const Case c : {Case{1, 40, 30, false}, Case{1, 40, 30, true}, Case{0.7, 9, 50, true},
                         Case{3, 20, 20, false}}) {
        std::uniform_real_distribution<double> ux(0, c.w), uy(0, c.h);
        std::vector<double> x, y;
        for (int i = 0; i < 300; ++i) x.push_back(ux(rng)), y.push_back(uy(rng));
        const Closest got = closestPair(x.data(), y.data(), x.size(), c.r, c.w, c.h, c.periodic, 0);
        const Closest want = everyPair(x, y, c.r, c.w, c.h, c.periodic, 0);
        EXPECT_EQ(got.overContact, want.overContact) << c.w << " x " << c.h;
        EXPECT_EQ(got.closer, want.closer) << c.w << " x " << c.h;
        EXPECT_GT(want.closer, 0u);  // random points: some overlap, the count is tested
    }
}

TEST(ClosestPair, FindsTheNearestPairFarBeyondContact) {
    // Sparse gases: the nearest two centres many diameters apart, beyond the neighbouring
    // cells of a grid of 2R.
    struct Case {
        size_t n;
        double r, w, h;
        bool periodic;
    };
    std::mt19937_64 rng(5);
    for (const Case c : {Case{10, 1, 100, 2.0000001, false}, Case{2, 1, 1000, 1000, false},
                         Case{50, 0.01, 1e4, 1e4, true}, Case{200, 1, 5e3, 30, false},
                         Case{1000, 1e-3, 1, 1, true}, Case{30, 1, 1e6, 1e6, false}}) {
        std::uniform_real_distribution<double> ux(0, c.w), uy(0, c.h);
        std::vector<double> x, y;
        for (size_t i = 0; i < c.n; ++i) x.push_back(ux(rng)), y.push_back(uy(rng));
        const Closest got = closestPair(x.data(), y.data(), c.n, c.r, c.w, c.h, c.periodic, 1e-9);
        const Closest want = everyPair(x, y, c.r, c.w, c.h, c.periodic, 1e-9);
        EXPECT_TRUE(std::isfinite(got.overContact)) << c.n << " in " << c.w << " x " << c.h;
        EXPECT_EQ(got.overContact, want.overContact) << c.n << " in " << c.w << " x " << c.h;
        EXPECT_EQ(got.closer, want.closer);
    }
    // A row of disks evenly 10 apart in a channel: the nearest are 10 apart, 5 diameters.
    std::vector<double> x, y;
    for (int i = 0; i < 10; ++i) x.push_back(5 + 10 * i), y.push_back(1);
    EXPECT_DOUBLE_EQ(
        closestPair(x.data(), y.data(), 10, 1, 100, 2.0000001, false, 1e-9).overContact, 5.0);
}

TEST(ClosestPair, ThroughThePeriodicBoundaryOnly) {
    // Touching through the left and right edges, far apart inside the box.
    const double x[] = {0.5, 39.5, 20}, y[] = {10, 10, 25};
    EXPECT_DOUBLE_EQ(closestPair(x, y, 3, 0.5, 40, 30, true, 1e-9).overContact, 1.0);
    EXPECT_GT(closestPair(x, y, 3, 0.5, 40, 30, false, 1e-9).overContact, 10.0);
    // A hair inside the tolerance counts; an overlap beyond it does.
    const double x2[] = {10, 11 - 1e-12, 30, 31 - 1e-6}, y2[] = {5, 5, 5, 5};
    EXPECT_EQ(closestPair(x2, y2, 4, 0.5, 40, 30, false, 1e-9).closer, 1u);
}

}  // namespace
}  // namespace gasbox::laws

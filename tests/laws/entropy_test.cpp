// Boltzmann's H on a grid, the hard-disk adiabat, and the closest pair of disks of their own
// radii.
#include "laws/entropy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "laws/contact_check.h"
#include "laws/distributions.h"

namespace gasbox::laws {
namespace {

TEST(BoltzmannH, GaussianSamplesComeToMaxwellsValueAndAJetLiesFarAbove) {
    std::mt19937_64 random(5);
    const double kT = 2.0;
    std::normal_distribution<double> component(0.0, std::sqrt(kT));
    const std::size_t n = 400000;
    std::vector<double> vx(n), vy(n);
    for (std::size_t i = 0; i < n; ++i) vx[i] = component(random), vy[i] = component(random);
    const VelocityGrid grid{6 * std::sqrt(kT), 40};
    const double equilibrium = boltzmannHMaxwell(kT, grid);
    // The continuous law's value, -ln(2 pi kT) - 1, less what the cells smooth away.
    EXPECT_NEAR(equilibrium, -std::log(2 * std::numbers::pi * kT) - 1, 0.01);
    // Sampling lifts H by about the occupied cells over 2n.
    EXPECT_NEAR(boltzmannH(vx.data(), vy.data(), n, grid), equilibrium, 2e-3);
    // Every disk at one speed: far from equilibrium, H well above.
    for (std::size_t i = 0; i < n; ++i) {
        const double angle = 2 * std::numbers::pi * static_cast<double>(i) / n;
        vx[i] = std::sqrt(2 * kT) * std::cos(angle), vy[i] = std::sqrt(2 * kT) * std::sin(angle);
    }
    EXPECT_GT(boltzmannH(vx.data(), vy.data(), n, grid), equilibrium + 1.0);
}

TEST(HardDiskAdiabat, TheExcessEntropyIsTheIntegralOfHendersonsZ) {
    for (double eta : {0.005, 0.1, 0.3, 0.6}) {
        // Midpoint rule over (Z - 1) / eta'.
        const int steps = 200000;
        double sum = 0;
        for (int k = 0; k < steps; ++k) {
            const double e = eta * (k + 0.5) / steps;
            sum += (hardDiskCompressibility(e) - 1) / e;
        }
        EXPECT_NEAR(hardDiskExcessEntropy(eta), sum * eta / steps, 1e-8) << eta;
    }
    // An ideal gas's limit: kT A.
    EXPECT_NEAR(hardDiskAdiabat(2.0, 100.0, 1e-12), 200.0, 1e-9);
}

TEST(ClosestPairRadii, AgreesWithEveryPair) {
    std::mt19937_64 random(9);
    std::uniform_real_distribution<double> at(-50.0, 150.0), size(0.5, 3.0);
    const std::size_t n = 600;
    std::vector<double> x(n), y(n), r(n);
    for (std::size_t i = 0; i < n; ++i) x[i] = at(random), y[i] = at(random), r[i] = size(random);
    double nearest = INFINITY;
    uint64_t closer = 0;
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j) {
            const double d = std::hypot(x[j] - x[i], y[j] - y[i]), c = r[i] + r[j];
            nearest = std::fmin(nearest, d / c);
            closer += d < c * (1 - 1e-9) ? 1 : 0;
        }
    const Closest found = closestPairRadii(x.data(), y.data(), r.data(), n, 1e-9);
    EXPECT_EQ(found.closer, closer);
    ASSERT_GT(closer, 0u);
    // The nearest pair overlaps, so it lies within the cells searched.
    EXPECT_DOUBLE_EQ(found.overContact, nearest);
}

}  // namespace
}  // namespace gasbox::laws

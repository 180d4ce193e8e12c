// What gasbox-sim reports of a run: each of the gas's walls lands on its own pressure, per unit
// time and unit length of the contact line; and the hard-disk equation of state it compares with.

#include "cli/run_analysis.h"

#include <gtest/gtest.h>

#include <cmath>

#include "sim/gas.h"

namespace gasbox::cli {
namespace {

TEST(RunAnalysis, EachWallOfTheGasTakesItsOwnImpulse) {
    struct Case {
        int16_t gasWall;
        Wall wall;
    };
    for (const Case c : {Case{WALL_LEFT, LEFT}, Case{WALL_RIGHT, RIGHT}, Case{WALL_BOTTOM, BOTTOM},
                         Case{WALL_TOP, TOP}}) {
        GasSetup setup;
        setup.n = 1;
        setup.radius = 20;
        setup.gravity = 0;
        setup.energy = 0.5;
        RunAnalysis a(setup, 10, 64);
        const double y[] = {100}, vx[] = {1}, vy[] = {0};
        for (int f = 0; f < 64; ++f) {
            a.wallHit(c.gasWall, 3.0, -3.0);  // an impulse of 6 every frame of time 2
            a.endFrame(y, vx, vy, 1, 2.0);
        }
        EXPECT_EQ(a.wallLength(), 216.0);
        const PressureResult p = a.pressure();
        for (int w = 0; w < 4; ++w)
            EXPECT_DOUBLE_EQ(p.pressure[static_cast<size_t>(w)], w == c.wall ? 6.0 / 2 / 216 : 0.0)
                << "gas wall " << c.gasWall << ", pressure " << w;
    }
}

TEST(HardDiskCompressibility, IdealAtNoPackingAndRisingWithIt) {
    EXPECT_EQ(hardDiskCompressibility(0.0), 1.0);
    EXPECT_DOUBLE_EQ(hardDiskCompressibility(0.5), (1 + 0.25 / 8) / 0.25);
    EXPECT_GT(hardDiskCompressibility(0.3), hardDiskCompressibility(0.2));
}

TEST(HardDiskCompressibility, TheFluidFormMeetsSimulationsWhereHendersonsDrifts) {
    // Z of the hard-disk fluid from long simulations at three packings.
    struct Case {
        double eta, z;
    };
    for (const Case c : {Case{0.30, 2.0637}, Case{0.50, 4.107}, Case{0.65, 8.41}}) {
        EXPECT_NEAR(ludingCompressibility(c.eta) / c.z, 1, 1e-3) << c.eta;
        if (c.eta > 0.4) {
            EXPECT_GT(std::fabs(hardDiskCompressibility(c.eta) / c.z - 1), 4e-3);
        }
    }
}

TEST(VirialPressure, CollisionsAddToTheIdealGas) {
    // K = 50 over frames of time 2, d.j = 30 per frame: Z = 1 + 30 / (2 * 50 * 2) = 1.15 in
    // every block, so no spread; a block of double the push raises the mean and makes one.
    VirialPressure v(8, 4);
    for (int f = 0; f < 8; ++f) {
        v.collision(10);
        v.collision(f < 6 ? 20 : 50);
        v.endFrame(2, 50);
    }
    const VirialPressure::Result r = v.result();
    EXPECT_EQ(r.blocks, 4);
    EXPECT_DOUBLE_EQ(r.z, 1 + (6 * 30 + 2 * 60) / (2 * 50.0 * 2 * 8));
    // Blocks of 1.15, 1.15, 1.15 and 1.3: the error of their mean.
    const double mean = (3 * 1.15 + 1.3) / 4;
    const double sq = 3 * (1.15 - mean) * (1.15 - mean) + (1.3 - mean) * (1.3 - mean);
    EXPECT_NEAR(r.zError, std::sqrt(sq / 3 / 4), 1e-12);
}

TEST(RunAnalysis, AWideBoxMeasuresEachWallOverItsOwnLength) {
    GasSetup setup;
    setup.many = true;
    setup.n = 1;
    setup.radius = 1;
    setup.gravity = 0;
    setup.boxSize = 52;  // high
    setup.boxWidth = 102;
    setup.energy = 0.5;
    RunAnalysis a(setup, 10, 4);
    const double y[] = {10}, vx[] = {1}, vy[] = {0};
    for (int f = 0; f < 4; ++f) {
        a.wallHit(WALL_LEFT, 1, -1);
        a.wallHit(WALL_TOP, 1, -1);
        a.endFrame(y, vx, vy, 1, 1.0);
    }
    const PressureResult p = a.pressure();
    EXPECT_DOUBLE_EQ(p.pressure[LEFT], 2.0 / 50);
    EXPECT_DOUBLE_EQ(p.pressure[TOP], 2.0 / 100);
    EXPECT_DOUBLE_EQ(a.area(), 100.0 * 50);
}

}  // namespace
}  // namespace gasbox::cli

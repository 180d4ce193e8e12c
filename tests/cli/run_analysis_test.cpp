// What gasbox-sim reports of a run: each of the gas's walls lands on its own pressure, per unit
// time and unit length of the contact line; and the hard-disk equation of state it compares with.

#include "cli/run_analysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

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

TEST(RunAnalysis, AMovingWallAndMassesMeasureEachHitOverTheLineAsItIsThen) {
    // Two kinds of mass 1 and 4 (radius 1 and 2) between walls whose right one moves: each
    // hit's momentum over the contact line of its own radius at the hit's width; the ideal
    // value of each frame's box.
    GasSetup setup;
    setup.many = true;
    setup.n = 2;
    setup.radius = 2;
    setup.gravity = 0;
    setup.boxSize = 50;
    setup.boxWidth = 100;
    RunAnalysis a(setup, 10, 2);
    a.setKinds({{1, 1.0, 1.0}, {1, 4.0, 2.0}}, {0, 1}, 2.0);
    a.measureWallsAsTheyAre();
    ASSERT_TRUE(a.wallsAsTheyAre());
    const double y[] = {10, 20}, vx[] = {1, 0.5}, vy[] = {0, 0};
    a.boxHit(0, WALL_TOP, 1, -1, 100, 50);       // 2 over 100 - 2
    a.boxHit(1, WALL_TOP, 1, -1, 80, 50);        // 8 over 80 - 4
    a.boxHit(1, WALL_RIGHT, 0.5, -0.5, 80, 50);  // 4 over 50 - 4
    a.boxFrame(2.0, 100, 50, 80, 50, 1.0);
    a.endFrame(y, vx, vy, 2, 2.0);
    a.boxFrame(2.0, 80, 50, 60, 50, 1.0);
    a.endFrame(y, vx, vy, 2, 2.0);
    std::string text;
    {
        char* buffer = nullptr;
        size_t size = 0;
        std::FILE* out = open_memstream(&buffer, &size);
        ASSERT_TRUE(a.writeStatistics(out));
        std::fclose(out);
        text = buffer;
        std::free(buffer);
    }
    const auto value = [&text](const std::string& key) {
        const size_t at = text.find(" " + key + "=");
        EXPECT_NE(at, std::string::npos) << key;
        return std::stod(text.substr(at + key.size() + 2));
    };
    EXPECT_NEAR(value("top"), (2.0 / 98 + 8.0 / 76) / 4, 1e-6);
    EXPECT_NEAR(value("right"), 4.0 / 46 / 4, 1e-6);
    // kT = 1 / 2 a disk; frames of mean width 90 and 70.
    const auto ideal = [](double w) { return 0.5 / ((w - 2) * 48) + 0.5 / ((w - 4) * 46); };
    EXPECT_NEAR(value("ideal"), (ideal(90) + ideal(70)) / 2, 1e-9);
    // The kinds' own temperatures from their masses: 1/2 and 4 x 0.25 / 2.
    EXPECT_NEAR(value("kT_0"), 0.5, 1e-12);
    EXPECT_NEAR(value("kT_1"), 0.5, 1e-12);
    EXPECT_NE(text.find("henderson=n/a"), std::string::npos);
}

}  // namespace
}  // namespace gasbox::cli

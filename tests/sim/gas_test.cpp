#include "sim/gas.h"

#include <gtest/gtest.h>

#include <string>

#include "sim_fixture.h"

namespace gasbox {
namespace {

using StartGas = testing::GasTest;

TEST_F(StartGas, ResetsEverythingToTheDefinition) {
    // A gas left dirty by a run that went wrong in every way.
    startRun(25, 30, -3, GuardLimits{5, 6, 7});
    for (int f = 0; f < 5; ++f) advance(1e300);
    gas.disks.mass[3] = 4;
    gas.disks.posX[25] = -1;
    gas.guards.overlapsPassThrough = gas.guards.clampNegativeTimes = true;

    const GasDef def;
    startGas(gas, def);
    EXPECT_EQ(gas.n, 5);
    EXPECT_EQ(gas.radius, 20.0);
    EXPECT_EQ(gas.gravity, 1.0);
    EXPECT_EQ(gas.frameTime, 1.5);
    EXPECT_EQ(gas.box.xMin, 0.0);
    EXPECT_EQ(gas.box.xMax, 256.0);
    EXPECT_EQ(gas.box.yMin, 0.0);
    EXPECT_EQ(gas.box.yMax, 256.0);
    // The lines the centres move between, and the contact distance, for R = 20.
    EXPECT_EQ(gas.centreXMin, 20);
    EXPECT_EQ(gas.centreXMax, 236);
    EXPECT_EQ(gas.centreYMin, 20);
    EXPECT_EQ(gas.centreYMax, 236);
    EXPECT_EQ(gas.contactDistSq, 1600);
    EXPECT_EQ(gas.invContactDistSq, 1.0 / 1600);
    EXPECT_EQ(gas.predictions.count, 0);
    EXPECT_EQ(gas.predictions.gravity, 1.0);
    EXPECT_FALSE(gas.guards.overlapsPassThrough);
    EXPECT_FALSE(gas.guards.clampNegativeTimes);
    EXPECT_EQ(gas.guards.limits.maxEventsPerFrame, GUARD_MAX_EVENTS_PER_FRAME);
    EXPECT_EQ(gas.stats.eventCount, 0u);
    EXPECT_EQ(gas.stats.elapsedTime, 0.0);
    EXPECT_EQ(gas.stats.framesCutShort, 0u);
    for (int16_t i = 1; i <= MAX_PARTICLES; ++i) {
        EXPECT_EQ(gas.disks.mass[i], 1.0) << i;
        EXPECT_EQ(gas.predictions.time[i], 0.0) << i;
        EXPECT_TRUE(gas.predictions.partner[i].isNone()) << i;
    }
    EXPECT_EQ(gas.disks.posX[25], 0.0);

    // The default definition is the program's start: its run goes frame for frame, bit for
    // bit, as a fresh gas started with the program's values spelled out (n 5, R 20, g 1,
    // t 1.5, the guards' own limits, nobody told of the events).
    GasDef spelled;
    spelled.n = 5;
    spelled.radius = 20;
    spelled.gravity = 1;
    spelled.frameTime = 1.5;
    spelled.limits.maxEventsPerFrame = GUARD_MAX_EVENTS_PER_FRAME;
    spelled.limits.maxStalledEvents = GUARD_MAX_STALLED_EVENTS;
    spelled.limits.jamEvents = GUARD_JAM_EVENTS;
    spelled.observer = nullptr;
    Gas fresh;
    startGas(fresh, spelled);
    for (int f = 0; f < 200; ++f) {
        advanceFrame(gas);
        advanceFrame(fresh);
    }
    EXPECT_GT(gas.stats.eventCount, 0u);
    EXPECT_EQ(gas.stats.eventCount, fresh.stats.eventCount);
    EXPECT_EQ(gas.stats.elapsedTime, fresh.stats.elapsedTime);
    for (int16_t i = 1; i <= 5; ++i) {
        EXPECT_EQ(gas.disks.posX[i], fresh.disks.posX[i]) << i;
        EXPECT_EQ(gas.disks.posY[i], fresh.disks.posY[i]) << i;
        EXPECT_EQ(gas.disks.velX[i], fresh.disks.velX[i]) << i;
        EXPECT_EQ(gas.disks.velY[i], fresh.disks.velY[i]) << i;
    }
}

TEST_F(StartGas, PointDisksMoveBetweenTheWallsThemselves) {
    // R <= 0: no contact distance to divide by, and the centre lines on the walls.
    for (double r : {0.0, -5.0}) {
        startRun(3, r, 1);
        EXPECT_EQ(gas.contactDistSq, 0) << r;
        EXPECT_EQ(gas.invContactDistSq, 0) << r;
        EXPECT_EQ(gas.centreXMin, 0) << r;
        EXPECT_EQ(gas.centreYMax, 256) << r;
    }
}

using CheckedBuildDeathTest = testing::GasTest;

// The checked builds stop at an index past the per-disk arrays instead of writing the next
// array; Release has no check to test.
TEST_F(CheckedBuildDeathTest, DiskArrayIndexOutsideOneToTwentyFiveStops) {
#ifdef GASBOX_CHECKED
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (int16_t i : {int16_t{26}, int16_t{0}}) {
        const std::string message = "index " + std::to_string(i) + " outside the array's 1..25";
        EXPECT_DEATH(gas.disks.posX[i] = 1.0, message) << i;
        EXPECT_DEATH(gas.predictions.partner[i] = Partner::disk(1), message) << i;
    }
#else
    GTEST_SKIP() << "the index checks are off in this build";
#endif
}

// A partner that is no disk and no wall is a fault of the caller: the checked builds stop.
TEST_F(CheckedBuildDeathTest, PartnerOutsideTheDisksAndWallsStops) {
#ifdef GASBOX_CHECKED
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(Partner::disk(0), "expected number >= 1");
    EXPECT_DEATH(Partner::wall(5), "expected wall >= WALL_LEFT && wall <= WALL_TOP");
    EXPECT_DEATH(Partner::wall(WALL_TOP).diskNumber(), "expected isDisk\\(\\)");
    EXPECT_DEATH(Partner().wallNumber(), "expected isWall\\(\\)");
#else
    GTEST_SKIP() << "the checks are off in this build";
#endif
}

struct PlacementCase {
    int16_t n;
    double r;
    int16_t disk;
    double x, y;
};

class Placement : public testing::GasTestWithParam<PlacementCase> {};

TEST_P(Placement, PutsDiskOnItsGridPoint) {
    const PlacementCase c = GetParam();
    startRun(c.n, c.r, 1.0);
    EXPECT_EQ(gas.disks.posX[c.disk], c.x);
    EXPECT_EQ(gas.disks.posY[c.disk], c.y);
    EXPECT_EQ(gas.disks.velX[c.disk], c.disk);
    EXPECT_EQ(gas.disks.velY[c.disk], 0.5 * c.disk);
}

INSTANTIATE_TEST_SUITE_P(
    Grid, Placement,
    ::testing::Values(PlacementCase{5, 20, 1, 62, 21}, PlacementCase{5, 20, 2, 103, 21},
                      PlacementCase{5, 20, 3, 144, 21}, PlacementCase{5, 20, 4, 185, 21},
                      PlacementCase{5, 20, 5, 21, 62}, PlacementCase{1, 20, 1, 62, 21},
                      PlacementCase{25, 20, 25, 21, 226}, PlacementCase{25, 20, 24, 185, 185},
                      PlacementCase{25, 20, 10, 21, 103},
                      // R too large for the grid: beyond the right and the top wall lines.
                      PlacementCase{25, 30, 4, 275, 31}, PlacementCase{25, 30, 25, 31, 336},
                      // Point disks: one unit apart.
                      PlacementCase{7, 0, 7, 3, 2}),
    [](const auto& info) {
        std::string name = "n";
        name += std::to_string(info.param.n);
        name += "_R";
        name += std::to_string(static_cast<int>(info.param.r));
        name += "_disk";
        name += std::to_string(info.param.disk);
        return name;
    });

TEST_F(Placement, TopRowInsideForTwentyFiveDisksOfRadiusTwenty) {
    startRun(25, 20, 1.0);
    for (int16_t i = 1; i <= 25; ++i) {
        EXPECT_GE(gas.disks.posY[i], 20.0);
        EXPECT_LE(gas.disks.posY[i], 236.0);
        EXPECT_GE(gas.disks.posX[i], 20.0);
        EXPECT_LE(gas.disks.posX[i], 236.0);
    }
}

TEST_F(Placement, PlacesOnlyDisksOneToN) {
    startRun(3, 20, 1);
    EXPECT_EQ(gas.disks.posX[4], 0);
    EXPECT_EQ(gas.disks.velY[4], 0);
    // Disk 3 goes to column (3 mod 5) + 1 = 4.
    EXPECT_EQ(gas.disks.posX[3], 144);
}

TEST_F(Placement, CountsOutsideTheArraysAreConfined) {
    // More disks than the arrays hold place all 25; none or a negative count place nothing.
    startRun(30, 20, 1);
    EXPECT_EQ(gas.n, 25);
    EXPECT_EQ(gas.disks.posX[25], 21);
    EXPECT_EQ(gas.disks.posY[25], 226);
    startRun(-4, 20, 1);
    EXPECT_EQ(gas.n, 0);
    EXPECT_EQ(gas.disks.posX[1], 0);
    EXPECT_EQ(activeDiskCount(32767), 25);
    EXPECT_EQ(activeDiskCount(-32768), 0);
    EXPECT_EQ(activeDiskCount(13), 13);
}

TEST_F(Placement, RestartReproducesTheStartAfterARun) {
    startRun(25, 10, 1.0);
    const DiskReals x0 = gas.disks.posX, y0 = gas.disks.posY;
    for (int f = 0; f < 20; ++f) advance(1.5);
    startRun(25, 10, 1.0);
    for (int16_t i = 1; i <= 25; ++i) {
        EXPECT_EQ(gas.disks.posX[i], x0[i]);
        EXPECT_EQ(gas.disks.posY[i], y0[i]);
        EXPECT_EQ(gas.disks.velX[i], i);
        EXPECT_EQ(gas.disks.velY[i], 0.5 * i);
    }
}

}  // namespace
}  // namespace gasbox

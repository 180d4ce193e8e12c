/*
 * Checks the defaults that initSimulation sets and the grid on which placeParticles starts the
 * disks. The tests share the global sim, so each calls initSimulation or startRun before the
 * placement it checks, and none relies on what an earlier test left behind.
 */
#include "sim/sim_state.h"

#include <gtest/gtest.h>

#include <string>

#include "sim_fixture.h"

namespace gasbox {
namespace {

TEST(InitSimulation, SetsDefaultsAndColourRule) {
    // Spoiled first, so that the checks below prove a reset and not just untouched zeros.
    sim.radius = 3;
    sim.eventTime[4] = 7;
    sim.screenX[2] = 9;
    sim.clickEnabled = true;
    initSimulation();
    EXPECT_EQ(sim.radius, 20.0);
    EXPECT_EQ(sim.gravity, 1.0);
    EXPECT_FALSE(sim.clickEnabled);
    EXPECT_EQ(sim.boxXMin, 0.0);
    EXPECT_EQ(sim.boxXMax, 256.0);
    EXPECT_EQ(sim.boxYMin, 0.0);
    EXPECT_EQ(sim.boxYMax, 256.0);
    // Index 0 is unused. Colours start at 9 and wrap from 15 to 1, skipping 0: disk 7 has 15, disk
    // 8 has 1, disk 23 has 1 again.
    const int16_t colours[26] = {0, 9, 10, 11, 12, 13, 14, 15, 1,  2,  3, 4, 5,
                                 6, 7, 8,  9,  10, 11, 12, 13, 14, 15, 1, 2, 3};
    for (int16_t i = 1; i <= MAX_PARTICLES; ++i) {
        EXPECT_EQ(sim.mass[i], 1.0) << i;
        EXPECT_EQ(sim.colour[i], colours[i]) << i;
        EXPECT_EQ(sim.eventTime[i], 0.0) << i;
        EXPECT_EQ(sim.eventPartner[i], 0) << i;
        EXPECT_EQ(sim.screenX[i], 0) << i;
        EXPECT_EQ(sim.screenY[i], 0) << i;
    }
}

struct PlacementCase {
    int16_t n;
    double r;
    int16_t disk;
    double x, y;
};

// Inside gasbox a plain testing means gasbox::testing, so GoogleTest's own namespace needs the
// leading colons.
class Placement : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(Placement, PutsDiskOnItsGridPoint) {
    const PlacementCase c = GetParam();
    testing::startRun(c.n, c.r, 1.0);
    // Exact comparison works because the grid values are whole numbers and the speeds whole or
    // half.
    EXPECT_EQ(sim.posX[c.disk], c.x);
    EXPECT_EQ(sim.posY[c.disk], c.y);
    EXPECT_EQ(sim.velX[c.disk], c.disk);
    EXPECT_EQ(sim.velY[c.disk], 0.5 * c.disk);
}

// Columns run from (disk mod 5) + 1, rows from disk / 5 + 1, with pitch 2R + 1. Disk 5 at R = 20:
// column 1, row 2, so x = 41 - 20 = 21 and y = 82 - 20 = 62.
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
        // Test names must be unique, and the radius loses its fraction here: cases differing only
        // in that fraction would clash.
        std::string name = "n";
        name += std::to_string(info.param.n);
        name += "_R";
        name += std::to_string(static_cast<int>(info.param.r));
        name += "_disk";
        name += std::to_string(info.param.disk);
        return name;
    });

TEST(Placement, TopRowInsideForTwentyFiveDisksOfRadiusTwenty) {
    testing::startRun(25, 20, 1.0);
    // Disk 25 stands alone in a sixth row at y = 226, ten below the limit.
    for (int16_t i = 1; i <= 25; ++i) {
        EXPECT_GE(sim.posY[i], 20.0);
        EXPECT_LE(sim.posY[i], 236.0);
        EXPECT_GE(sim.posX[i], 20.0);
        EXPECT_LE(sim.posX[i], 236.0);
    }
}

TEST(Placement, TouchesOnlyDisksOneToN) {
    initSimulation();
    sim.particleCount = 3;
    // Neither value is what the grid would give disk 4 (185 and 2), so a stray write would show.
    sim.posX[4] = -7;
    sim.velY[4] = 99;
    placeParticles();
    EXPECT_EQ(sim.posX[4], -7);
    EXPECT_EQ(sim.velY[4], 99);
    // Disk 3 goes to column (3 mod 5) + 1 = 4.
    EXPECT_EQ(sim.posX[3], 144);
}

TEST(Placement, CountsOutsideTheArraysAreConfined) {
    // More disks than the arrays hold place all 25; none or a negative count place nothing.
    initSimulation();
    sim.particleCount = 30;
    placeParticles();
    EXPECT_EQ(sim.posX[25], 21);
    EXPECT_EQ(sim.posY[25], 226);
    initSimulation();
    sim.particleCount = -4;
    placeParticles();
    // Also needs initSimulation to have cleared the 62 left by the placement of 25 disks.
    EXPECT_EQ(sim.posX[1], 0);
    EXPECT_EQ(activeDiskCount(32767), 25);
    EXPECT_EQ(activeDiskCount(-32768), 0);
    EXPECT_EQ(activeDiskCount(13), 13);
}

TEST(Placement, RestartReproducesTheStartAfterARun) {
    testing::startRun(25, 10, 1.0);
    const DiskReals x0 = sim.posX, y0 = sim.posY;
    for (int f = 0; f < 20; ++f) testing::advance(1.5);
    // No initSimulation in between: placeParticles alone must restore positions and velocities.
    placeParticles();
    for (int16_t i = 1; i <= 25; ++i) {
        EXPECT_EQ(sim.posX[i], x0[i]);
        EXPECT_EQ(sim.posY[i], y0[i]);
        EXPECT_EQ(sim.velX[i], i);
        EXPECT_EQ(sim.velY[i], 0.5 * i);
    }
}

}  // namespace
}  // namespace gasbox

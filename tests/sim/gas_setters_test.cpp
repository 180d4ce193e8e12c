// The changes a run may take between frames: speeds scaled, another gravity, another frame time.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "sim/gas.h"
#include "sim_fixture.h"

namespace gasbox {
namespace {

bool allInsideTheBox(const Gas& gas) {
    for (int16_t i = 1; i <= gas.n; ++i) {
        const double x = gas.disks.posX[i], y = gas.disks.posY[i];
        if (x < gas.centreXMin - 1e-6 || x > gas.centreXMax + 1e-6) return false;
        if (y < gas.centreYMin - 1e-6 || y > gas.centreYMax + 1e-6) return false;
    }
    return true;
}

using ScaleSpeeds = testing::GasTest;

// A gas run forward, every velocity turned round, and run as long again comes back to where it
// started: only if the turned velocities are predicted afresh.
TEST_F(ScaleSpeeds, TurningEveryVelocityRoundRunsTheGasBack) {
    startRun(5, 20, 1);
    const DiskReals x0 = gas.disks.posX, y0 = gas.disks.posY;
    for (int f = 0; f < 8; ++f) advanceFrame(gas);
    ASSERT_GT(gas.stats.eventCount, 10u);
    ASSERT_TRUE(scaleSpeeds(gas, -1.0));
    for (int f = 0; f < 8; ++f) advanceFrame(gas);
    for (int16_t i = 1; i <= 5; ++i) {
        EXPECT_NEAR(gas.disks.posX[i], x0[i], 1e-6) << i;
        EXPECT_NEAR(gas.disks.posY[i], y0[i], 1e-6) << i;
    }
}

// Time run backwards on a full box without a pull: 25 disks come back to their grid.
TEST_F(ScaleSpeeds, ReversedVelocitiesBringTwentyFiveDisksBack) {
    startRun(25, 10, 0);
    const DiskReals x0 = gas.disks.posX, y0 = gas.disks.posY;
    for (int f = 0; f < 8; ++f) advanceFrame(gas);
    ASSERT_GT(gas.stats.eventCount, 25u);
    reverseVelocities(gas);
    for (int f = 0; f < 8; ++f) advanceFrame(gas);
    for (int16_t i = 1; i <= 25; ++i) {
        EXPECT_NEAR(gas.disks.posX[i], x0[i], 1e-6) << i;
        EXPECT_NEAR(gas.disks.posY[i], y0[i], 1e-6) << i;
    }
}

// Three times faster: nine times the kinetic energy, kept from then on, every disk in the box.
TEST_F(ScaleSpeeds, TheNewEnergyIsKeptAndNoDiskLeavesTheBox) {
    startRun(25, 5, 1);
    for (int f = 0; f < 50; ++f) advanceFrame(gas);
    double kinetic = 0, potential = 0;
    for (int16_t i = 1; i <= 25; ++i) {
        kinetic += gas.disks.velX[i] * gas.disks.velX[i] + gas.disks.velY[i] * gas.disks.velY[i];
        potential += 2 * gas.gravity * gas.disks.posY[i];
    }
    ASSERT_TRUE(scaleSpeeds(gas, 3.0));
    EXPECT_NEAR(energy(), 9 * kinetic + potential, 1e-9 * (9 * kinetic + potential));
    const double e1 = energy();
    for (int f = 0; f < 200; ++f) {
        advanceFrame(gas);
        ASSERT_TRUE(allInsideTheBox(gas)) << "frame " << f;
    }
    EXPECT_NEAR(energy() / e1, 1.0, 1e-9);
}

TEST_F(ScaleSpeeds, ZeroStopsEveryDiskWithoutGravity) {
    startRun(5, 20, 0);
    for (int f = 0; f < 5; ++f) advanceFrame(gas);
    ASSERT_TRUE(scaleSpeeds(gas, 0.0));
    const DiskReals x = gas.disks.posX, y = gas.disks.posY;
    const uint64_t events = gas.stats.eventCount;
    for (int f = 0; f < 5; ++f) advanceFrame(gas);
    EXPECT_EQ(gas.stats.eventCount, events);
    for (int16_t i = 1; i <= 5; ++i) {
        EXPECT_EQ(gas.disks.posX[i], x[i]);
        EXPECT_EQ(gas.disks.posY[i], y[i]);
    }
}

using SetGravity = testing::GasTest;

// A pull turned upward: the disks gather at the top and the energy under the new pull holds.
TEST_F(SetGravity, ANewPullIsFollowedFromTheNextFrame) {
    startRun(25, 5, 1);
    for (int f = 0; f < 20; ++f) advanceFrame(gas);
    ASSERT_TRUE(setGravity(gas, -2.0));
    EXPECT_EQ(gas.gravity, -2.0);
    const double e0 = energy();
    double meanY = 0;
    for (int f = 0; f < 300; ++f) {
        advanceFrame(gas);
        ASSERT_TRUE(allInsideTheBox(gas)) << "frame " << f;
    }
    for (int16_t i = 1; i <= 25; ++i) meanY += gas.disks.posY[i] / 25;
    EXPECT_NEAR(energy() / e0, 1.0, 1e-9);
    EXPECT_GT(meanY, 128.0);
}

using Setters = testing::GasTest;

TEST_F(Setters, RefuseValuesTheDynamicsCannotRunWith) {
    startRun(5, 20, 1);
    const double inf = std::numeric_limits<double>::infinity();
    const DiskReals vx = gas.disks.velX;
    for (double bad : {std::nan(""), inf, -inf}) {
        EXPECT_FALSE(scaleSpeeds(gas, bad));
        EXPECT_FALSE(setGravity(gas, bad));
        EXPECT_FALSE(setFrameTime(gas, bad));
    }
    EXPECT_FALSE(setFrameTime(gas, -1.0));
    EXPECT_EQ(gas.gravity, 1.0);
    EXPECT_EQ(gas.frameTime, 1.5);
    for (int16_t i = 1; i <= 5; ++i) EXPECT_EQ(gas.disks.velX[i], vx[i]);
    EXPECT_TRUE(setFrameTime(gas, 0.0));
}

using SetFrameTime = testing::GasTest;

TEST_F(SetFrameTime, EachFrameMovesTheNewTime) {
    startRun(5, 20, 1);
    advanceFrame(gas);
    ASSERT_TRUE(setFrameTime(gas, 4.0));
    advanceFrame(gas);
    advanceFrame(gas);
    EXPECT_DOUBLE_EQ(gas.stats.elapsedTime, 1.5 + 8.0);
}

}  // namespace
}  // namespace gasbox

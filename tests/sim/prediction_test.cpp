#include "sim/prediction.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <string>

#include "sim_fixture.h"

namespace gasbox {
namespace {

// A case's description as a test name: "g < 0 falls up" -> g_lt_0_falls_up.
std::string testName(const char* description) {
    std::string s;
    for (const char* p = description; *p; ++p) {
        const auto ch = static_cast<unsigned char>(*p);
        if (std::isalnum(ch)) {
            s += static_cast<char>(ch);
            continue;
        }
        if (!s.empty() && s.back() != '_') s += '_';
        if (ch == '<') s += "lt";
        if (ch == '=') s += "eq";
        if (ch == '>') s += "gt";
    }
    return s;
}

using testing::DiskSpec;

struct WallCase {
    const char* name;
    double g;
    DiskSpec disk;
    double time;
    int16_t wall;  // offset from n
};

class WallEvent : public testing::GasTestWithParam<WallCase> {};

TEST_P(WallEvent, PredictsTimeAndWall) {
    const WallCase c = GetParam();
    startCustomRun(20, c.g, c.disk);
    predictWallEvent(gas, 1);
    EXPECT_DOUBLE_EQ(gas.predictions.time[1], c.time) << c.name;
    EXPECT_EQ(gas.predictions.partner[1], Partner::wall(c.wall)) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Table, WallEvent,
    ::testing::Values(
        // Weak gravity so that the vertical event comes later than the left wall.
        WallCase{"left wall", 0.01, {100, 100, -2, 0}, 40, WALL_LEFT},
        WallCase{"top reached", 1, {100, 100, 0, 20}, 20 - std::sqrt(128.0), WALL_TOP},
        WallCase{"turns below top", 1, {100, 100, 0, 5}, 5 + std::sqrt(185.0), WALL_BOTTOM},
        // Apex exactly on the top line (dTop = 0): the bottom, not the top.
        WallCase{"apex on top line", 1, {100, 186, 0, 10}, 10 + std::sqrt(432.0), WALL_BOTTOM},
        // Just reflected from the floor: rise and fall, 2 vy / g.
        WallCase{"rise and fall", 1, {100, 20, 0, 5}, 10, WALL_BOTTOM},
        WallCase{"right wall", 0.01, {200, 100, 4, 0}, 9, WALL_RIGHT},
        // Corner: equal times go to the horizontal wall.
        WallCase{"corner", 0, {100, 100, 2, 2}, 68, WALL_RIGHT},
        // No horizontal speed: the vertical wall.
        WallCase{"vx at EPS", 1, {100, 20, 1e-13, 5}, 10, WALL_BOTTOM},
        // Beyond the right line, moving toward it: a negative time.
        WallCase{"beyond right line", 0, {240, 100, 2, 0}, -2, WALL_RIGHT},
        // Without gravity the vertical wall is found like the horizontal one.
        WallCase{"g = 0 bottom", 0, {100, 100, 0, -4}, 20, WALL_BOTTOM},
        WallCase{"g = 0 top", 0, {100, 100, 0, 8}, 17, WALL_TOP},
        WallCase{"g = 0 at rest", 0, {100, 100, 0, 0}, NO_EVENT, WALL_LEFT},
        WallCase{"g = 0 vy at EPS", 0, {100, 100, 0, -1e-13}, NO_EVENT, WALL_LEFT},
        // Pulled upward: the top line is the floor.
        WallCase{"g < 0 falls up", -1, {100, 100, 0, 0}, std::sqrt(272.0), WALL_TOP},
        WallCase{
            "g < 0 reaches bottom", -1, {100, 100, 0, -20}, 20 - std::sqrt(240.0), WALL_BOTTOM},
        // Below the floor lower than it can rise (dBottom < 0): touches at its apex, no NaN.
        WallCase{"sunk below floor", 1, {100, 10, 0, 1}, 1, WALL_BOTTOM},
        WallCase{"at rest on floor", 1, {100, 20, 0, 0}, 0, WALL_BOTTOM}),
    [](const auto& info) { return testName(info.param.name); });

TEST_F(WallEvent, CodesFollowTheDiskCount) {
    startRun(7, 20, 1);
    // High enough that the weak pull brings it to the floor only after the left wall.
    gas.disks.posX[3] = 100;
    gas.disks.posY[3] = 100;
    gas.disks.velX[3] = -2;
    gas.gravity = 0.01;
    gas.disks.velY[3] = 0;
    predictWallEvent(gas, 3);
    EXPECT_EQ(gas.predictions.time[3], 40);
    EXPECT_EQ(gas.predictions.partner[3], Partner::wall(WALL_LEFT));
}

TEST_F(WallEvent, WeakGravityTendsToStraightFlight) {
    // vy^2 / g far beyond the closed form's accuracy: the disk still meets the top line.
    startCustomRun(20, 1e-12, DiskSpec{100, 100, 0, 2});
    predictWallEvent(gas, 1);
    EXPECT_EQ(gas.predictions.partner[1], Partner::wall(WALL_TOP));
    EXPECT_NEAR(gas.predictions.time[1], 68, 1e-6);
    const double t = gas.predictions.time[1];
    EXPECT_NEAR(100 + 2 * t - 1e-12 * t * t / 2, 236, 1e-9);
}

TEST_F(WallEvent, DiskNumbersOutsideTheArraysAreIgnored) {
    startRun(5, 20, 1);
    predictWallEvent(gas, 0);
    predictWallEvent(gas, 26);
    predictDisk(gas, -1);
    predictDisk(gas, 30);
    EXPECT_EQ(pairContactTime(gas, 0, 1), NO_EVENT);
    EXPECT_EQ(pairContactTime(gas, 1, 26), NO_EVENT);
}

struct PairCase {
    const char* name;
    DiskSpec i, j;
    double time;
};

class PairEvent : public testing::GasTestWithParam<PairCase> {};

TEST_P(PairEvent, PredictsContactTime) {
    const PairCase c = GetParam();
    startCustomRun(20, 1, c.i, c.j);
    EXPECT_DOUBLE_EQ(pairContactTime(gas, 1, 2), c.time) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Table, PairEvent,
    ::testing::Values(PairCase{"head on", {50, 100, 1, 0}, {150, 100, -1, 0}, 30},
                      PairCase{"separating", {50, 100, -1, 0}, {150, 100, 1, 0}, NO_EVENT},
                      PairCase{"side by side", {50, 100, 0, 1}, {150, 100, 0, 1}, NO_EVENT},
                      PairCase{"equal velocities", {50, 100, 3, 2}, {150, 100, 3, 2}, NO_EVENT},
                      PairCase{"crawling", {50, 100, 1e-7, 0}, {150, 100, 0, 0}, NO_EVENT},
                      PairCase{"miss", {50, 100, 1, 0}, {150, 200, -1, 0}, NO_EVENT},
                      // Paths that only graze (D = 0).
                      PairCase{"graze", {50, 100, 1, 0}, {150, 140, -1, 0}, NO_EVENT},
                      PairCase{"touching, approaching", {100, 100, 1, 0}, {140, 100, 0, 0}, 0},
                      PairCase{"overlapping", {100, 100, 1, 0}, {130, 100, -1, 0}, -5}),
    [](const auto& info) { return testName(info.param.name); });

TEST_F(PairEvent, SameDiskAndPointDisks) {
    startCustomRun(20, 1, DiskSpec{50, 100, 1, 0}, DiskSpec{150, 100, -1, 0});
    EXPECT_EQ(pairContactTime(gas, 1, 1), NO_EVENT);
    EXPECT_EQ(pairContactTime(gas, 2, 1), 30);
    // R = 0: points never touch; R < 0 the same.
    for (double r : {0.0, -5.0}) {
        startCustomRun(r, 1, DiskSpec{50, 100, 1, 0}, DiskSpec{50.5, 100, -1, 0});
        EXPECT_EQ(pairContactTime(gas, 1, 2), NO_EVENT) << r;
    }
}

using PredictDisk = testing::GasTest;

TEST_F(PredictDisk, WallBeatsAnEqualPairTime) {
    // Disk 1 meets the right line and disk 2 both after 20.
    startCustomRun(20, 0, DiskSpec{216, 128, 1, 0}, DiskSpec{276, 128, 0, 0});
    ASSERT_EQ(pairContactTime(gas, 1, 2), 20);
    predictDisk(gas, 1);
    EXPECT_EQ(gas.predictions.time[1], 20);
    EXPECT_EQ(gas.predictions.partner[1], Partner::wall(WALL_RIGHT));
}

TEST_F(PredictDisk, EqualPairTimesKeepTheLowerPartner) {
    startCustomRun(20, 0, DiskSpec{68, 128, 1, 0}, DiskSpec{128, 128, 0, 0},
                   DiskSpec{188, 128, -1, 0});
    predictDisk(gas, 2);
    EXPECT_EQ(gas.predictions.time[2], 20);
    EXPECT_EQ(gas.predictions.partner[2], Partner::disk(1));
    // The pair is stored in the predicted disk's slot only.
    predictWallEvent(gas, 1);
    const double before = gas.predictions.time[1];
    predictDisk(gas, 2);
    EXPECT_EQ(gas.predictions.time[1], before);
}

TEST_F(PredictDisk, EarlierPairReplacesWall) {
    // Under g = 1 disk 1 would reach the floor after sqrt(160) < 30; a weak pull puts the floor
    // after 126, the right line after 186, so the pair at 30 wins.
    startCustomRun(20, 0.01, DiskSpec{50, 100, 1, 0}, DiskSpec{150, 100, -1, 0});
    predictWallEvent(gas, 1);
    ASSERT_EQ(gas.predictions.partner[1], Partner::wall(WALL_BOTTOM));
    predictDisk(gas, 1);
    EXPECT_EQ(gas.predictions.time[1], 30);
    EXPECT_EQ(gas.predictions.partner[1], Partner::disk(2));
}

}  // namespace
}  // namespace gasbox

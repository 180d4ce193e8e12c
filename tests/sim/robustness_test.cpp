// Values the table may hold that the exact dynamics cannot finish with, and starts in bad
// states: every frame must end in bounded work, without NaN, with the disks kept in the box.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "sim_fixture.h"

namespace gasbox {
namespace {

using testing::DiskSpec;

double maxOverlap(const Gas& gas) {
    double worst = 0;
    const int16_t n = activeDiskCount(gas.n);
    for (int16_t i = 1; i <= n; ++i)
        for (int16_t j = i + 1; j <= n; ++j) {
            const double dx = gas.disks.posX[i] - gas.disks.posX[j],
                         dy = gas.disks.posY[i] - gas.disks.posY[j];
            worst = std::fmax(worst, 2 * gas.radius - std::sqrt(dx * dx + dy * dy));
        }
    return worst;
}

// How far the worst centre lies beyond its wall lines (0 when all are inside).
double beyondLines(const Gas& gas) {
    double worst = 0;
    for (int16_t i = 1; i <= activeDiskCount(gas.n); ++i) {
        worst = std::fmax(worst, gas.centreXMin - gas.disks.posX[i]);
        worst = std::fmax(worst, gas.disks.posX[i] - gas.centreXMax);
        worst = std::fmax(worst, gas.centreYMin - gas.disks.posY[i]);
        worst = std::fmax(worst, gas.disks.posY[i] - gas.centreYMax);
    }
    return worst;
}

struct HostileCase {
    const char* name;
    int16_t n;
    double r, g, t;
    // Frames that only the event budget ends run with this smaller budget, the same path at a
    // hundredth of the work; 0: the program's own limits.
    uint32_t budget = 0;
};
constexpr uint32_t SMALL_BUDGET = GUARD_MAX_EVENTS_PER_FRAME / 100;

class HostileValues : public testing::GasTestWithParam<HostileCase> {};

TEST_P(HostileValues, FramesEndBoundedWithoutNaN) {
    const HostileCase c = GetParam();
    GuardLimits limits;
    if (c.budget != 0) limits.maxEventsPerFrame = c.budget;
    startRun(c.n, c.r, c.g, limits);
    for (int f = 0; f < 40; ++f) {
        const uint64_t before = gas.stats.eventCount;
        const uint64_t cutBefore = gas.stats.framesCutShort;
        advance(c.t);
        ASSERT_LE(gas.stats.eventCount - before, limits.maxEventsPerFrame) << c.name;
        if (c.budget != 0) {
            ASSERT_EQ(gas.stats.eventCount - before, c.budget) << c.name << " frame " << f;
            ASSERT_EQ(gas.stats.framesCutShort, cutBefore + 1) << c.name << " frame " << f;
        }
        ASSERT_TRUE(stateIsFinite()) << c.name << " frame " << f;
        for (int16_t i = 1; i <= MAX_PARTICLES; ++i)
            ASSERT_FALSE(std::isnan(gas.predictions.time[i])) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, HostileValues,
    ::testing::Values(
        HostileCase{"n25_R26", 25, 26, 1, 1.5}, HostileCase{"n25_R40", 25, 40, 1, 1.5},
        HostileCase{"n25_R60", 25, 60, 1, 1.5}, HostileCase{"n1", 1, 20, 1, 1.5},
        HostileCase{"R0", 10, 0, 1, 1.5}, HostileCase{"Rnegative", 10, -5, 1, 1.5},
        HostileCase{"R127", 3, 127.9, 1, 1.5}, HostileCase{"R128_no_room", 3, 128, 1, 1.5},
        HostileCase{"R300", 3, 300, 1, 1.5}, HostileCase{"g0", 25, 5, 0, 1.5},
        HostileCase{"g_negative", 25, 10, -1, 1.5}, HostileCase{"g_tiny", 5, 20, 1e-200, 1.5},
        HostileCase{"g_weak", 5, 20, 1e-12, 1.5},
        HostileCase{"g_huge", 5, 20, 1e12, 1.5, SMALL_BUDGET},
        HostileCase{"t_huge", 5, 20, 1, 1e300, SMALL_BUDGET},
        HostileCase{"t_infinite", 3, 20, 1, std::numeric_limits<double>::infinity(), SMALL_BUDGET},
        HostileCase{"n0", 0, 20, 1, 1.5}, HostileCase{"n_negative", -3, 20, 1, 1.5},
        HostileCase{"n30", 30, 5, 1, 1.5}, HostileCase{"n32767", 32767, 5, 1, 1.5}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HostileValues, CountsBeyondTheArraysRunTwentyFiveDisks) {
    startRun(30, 5, 1);
    advance(1.5);
    EXPECT_EQ(gas.predictions.count, 25);
    EXPECT_FALSE(gas.predictions.partner[1].isNone());
}

TEST_F(HostileValues, NoRoomInTheBoxFreezesTheDisks) {
    startRun(3, 128, 1);
    const DiskReals x0 = gas.disks.posX;
    advance(1.5);
    EXPECT_EQ(gas.disks.posX[2], x0[2]);
    EXPECT_EQ(gas.stats.eventCount, 0u);
}

TEST_F(HostileValues, HugeFrameTimeIsCutShortAtTheEventBudget) {
    startRun(5, 20, 1);
    advance(1e300);
    EXPECT_EQ(gas.stats.eventCount, GUARD_MAX_EVENTS_PER_FRAME);
    EXPECT_EQ(gas.stats.framesCutShort, 1u);
    EXPECT_GT(gas.stats.elapsedTime, 0);
    EXPECT_LT(gas.stats.elapsedTime, 1e300);
    EXPECT_LT(beyondLines(gas), 1e-9);
}

TEST_F(HostileValues, FrameCutShortLeavesEveryDiskPredicted) {
    // The disks of the last event carried out must not wait for the next event to be
    // predicted again: with a stale time one of them would fly on with its new velocity.
    startRun(5, 20, 1);
    advance(1e300);
    ASSERT_EQ(gas.stats.framesCutShort, 1u);
    for (int16_t i = 1; i <= 5; ++i) {
        EXPECT_FALSE(gas.predictions.partner[i].isNone()) << "disk " << i;
    }
    advance(1.5);
    EXPECT_LT(beyondLines(gas), 1e-9);
}

TEST_F(HostileValues, PointDisksReflectAtTheBoxWalls) {
    startRun(10, 0, 0);
    const double e0 = energy();
    for (int f = 0; f < 200; ++f) advance(1.5);
    EXPECT_EQ(gas.centreXMin, 0);
    EXPECT_EQ(gas.centreXMax, 256);
    EXPECT_LT(beyondLines(gas), 1e-9);
    EXPECT_NEAR(energy(), e0, 1e-9 * e0);
}

using Gravity = testing::GasTest;

TEST_F(Gravity, ZeroGravityFliesStraight) {
    // One disk, no gravity: the exact zig-zag between the four lines.
    startCustomRun(20, 0, DiskSpec{100, 50, 3, 4});
    advance(10);
    EXPECT_EQ(gas.disks.posX[1], 130);
    EXPECT_EQ(gas.disks.posY[1], 90);
    advance(40);  // right line at 45.33, top line at 46.5
    EXPECT_EQ(gas.disks.velX[1], -3);
    EXPECT_EQ(gas.disks.velY[1], -4);
    EXPECT_NEAR(gas.disks.posX[1], 236 - 3 * (50 - 136.0 / 3), 1e-12);
    EXPECT_NEAR(gas.disks.posY[1], 236 - 4 * (50 - 46.5), 1e-12);
}

TEST_F(Gravity, NegativeGravityPullsToTheTop) {
    startRun(5, 10, -1);
    const double e0 = energy();
    for (int f = 0; f < 400; ++f) advance(1.5);
    EXPECT_LT(beyondLines(gas), 1e-9);
    EXPECT_NEAR(energy() / e0, 1.0, 1e-11);
    double meanY = 0;
    for (int16_t i = 1; i <= 5; ++i) meanY += gas.disks.posY[i] / 5;
    EXPECT_GT(meanY, 128);  // the gas sits at the top
}

TEST_F(Gravity, SwitchedOnUnderADiskAtRestItFallsAndBounces) {
    // Without gravity a disk at rest has no event at all; once g is on it must not fall
    // through the floor waiting for that old prediction.
    startCustomRun(20, 0, DiskSpec{100, 120, 0, 0}, DiskSpec{200, 200, 1, 0});
    advance(1.5);
    EXPECT_EQ(gas.predictions.time[1], NO_EVENT - 1.5);
    gas.gravity = 1;
    double lowest = 1e9;
    for (int f = 0; f < 100; ++f) {
        advance(1.5);
        lowest = std::fmin(lowest, gas.disks.posY[1]);
    }
    EXPECT_GT(lowest, 20 - 1e-9);
    EXPECT_LT(lowest, 21);
}

struct BadStart {
    const char* name;
    int16_t n;
    double r;
};

class BadStarts : public testing::GasTestWithParam<BadStart> {};

// R too large for the starting grid: disks placed beyond the right or top line.
TEST_P(BadStarts, GridTooLargeComesBackInside) {
    const BadStart c = GetParam();
    startRun(c.n, c.r, 1);
    uint64_t back = 0;
    for (int f = 0; f < 400 && back == 0; ++f) {
        advance(1.5);
        ASSERT_TRUE(stateIsFinite());
        if (beyondLines(gas) < 1e-9) back = gas.stats.eventCount;
    }
    EXPECT_GT(back, 0u) << c.name << ": still beyond the lines";
    EXPECT_LT(back, 5000u) << c.name;
    const double t0 = gas.stats.elapsedTime;
    for (int f = 0; f < 20; ++f) advance(1.5);
    EXPECT_EQ(gas.stats.elapsedTime, t0 + 30) << c.name;
    EXPECT_LT(beyondLines(gas), 1e-9) << c.name;
    EXPECT_EQ(gas.stats.framesCutShort, 0u) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Table, BadStarts,
                         ::testing::Values(BadStart{"n5_R30", 5, 30}, BadStart{"n4_R30", 4, 30},
                                           BadStart{"n10_R26", 10, 26}, BadStart{"n25_R21", 25, 21},
                                           BadStart{"n25_R23", 25, 23}),
                         [](const auto& info) { return std::string(info.param.name); });

// More disks than the box can hold side by side (n = 25 fits only up to R = 25.6): they must
// still come inside their lines, stay there, and let every frame's time pass.
struct OverfullCase {
    const char* name;
    double r, g;
};
class OverfullBox : public testing::GasTestWithParam<OverfullCase> {};

// The first event after which every disk is inside its lines, and the worst beyond them since.
struct LineWatcher : GasObserver {
    explicit LineWatcher(const Gas& watched) : gas(watched) {}
    void afterEvent() override {
        const double beyond = beyondLines(gas);
        if (firstInside == 0 && beyond < 1e-9) firstInside = gas.stats.eventCount;
        if (firstInside != 0) worstBeyondSince = std::fmax(worstBeyondSince, beyond);
    }
    const Gas& gas;
    uint64_t firstInside = 0;
    double worstBeyondSince = 0;
};

TEST_P(OverfullBox, DisksComeInsideAndTimePasses) {
    const OverfullCase c = GetParam();
    startRun(25, c.r, c.g);
    LineWatcher watcher(gas);
    gas.observer = &watcher;
    for (int f = 1; f <= 200; ++f) {
        const uint64_t before = gas.stats.eventCount;
        advance(1.5);
        ASSERT_TRUE(stateIsFinite()) << c.name;
        // A frame of an overfull box costs at most some 10^5 events, a few tens of ms.
        ASSERT_LT(gas.stats.eventCount - before, 200000u) << c.name << " frame " << f;
        ASSERT_EQ(gas.stats.elapsedTime, 1.5 * f) << c.name;
    }
    gas.observer = nullptr;
    EXPECT_GT(watcher.firstInside, 0u) << c.name;
    EXPECT_LT(watcher.firstInside, 200000u) << c.name;
    EXPECT_LT(watcher.worstBeyondSince, 1e-9 * 256) << c.name;
    EXPECT_LT(beyondLines(gas), 1e-9 * 256) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Table, OverfullBox,
                         ::testing::Values(OverfullCase{"R26", 26, 1}, OverfullCase{"R30", 30, 1},
                                           OverfullCase{"R40", 40, 1},
                                           OverfullCase{"R26_g0", 26, 0},
                                           OverfullCase{"R40_g0", 40, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BadStarts, OverlapsUnderGravityResolve) {
    // Pairs overlapping by up to half the contact distance, approaching and separating.
    startCustomRun(20, 1, DiskSpec{100, 100, 1, 0}, DiskSpec{120, 100, -1, 0},
                   DiskSpec{60, 170, 0, -1}, DiskSpec{60, 140, 0, 2}, DiskSpec{200, 60, 0, 0},
                   DiskSpec{170, 60, 0, 0}, DiskSpec{150, 200, 2, 1}, DiskSpec{180, 210, -3, 0});
    double lastOverlap = 1e9;
    for (int f = 0; f < 200; ++f) {
        advance(1.5);
        ASSERT_TRUE(stateIsFinite());
        lastOverlap = maxOverlap(gas);
    }
    EXPECT_LT(gas.stats.eventCount, 100000u);
    EXPECT_LT(beyondLines(gas), 1e-9);
    EXPECT_LT(lastOverlap, 1e-6);
    EXPECT_EQ(gas.stats.elapsedTime, 300);
}

TEST_F(BadStarts, DiskAtRestOnTheFloor) {
    for (double offset : {0.0, -1e-14, 1e-14, -0.5}) {
        startCustomRun(20, 1, DiskSpec{100, 20 + offset, 0, 0});
        for (int f = 0; f < 20; ++f) advance(1.5);
        EXPECT_EQ(gas.stats.elapsedTime, 30) << offset;
        EXPECT_EQ(gas.stats.framesCutShort, 0u) << offset;
        EXPECT_LT(gas.stats.eventCount, 20u * 2000u) << offset;
        EXPECT_GT(gas.disks.posY[1], 20 - 1e-9) << offset;
        EXPECT_LT(gas.disks.posY[1], 20 + 1e-5) << offset;
    }
    // Among other disks, which knock it about.
    startRun(5, 20, 1);
    gas.disks.posY[1] = 20;
    gas.disks.velY[1] = 0;
    for (int f = 0; f < 100; ++f) advance(1.5);
    EXPECT_EQ(gas.stats.elapsedTime, 150);
    EXPECT_LT(beyondLines(gas), 1e-9);
}

TEST_F(BadStarts, ReflectedAnUlpOffTheFloorLine) {
    for (double y : {std::nextafter(20.0, 0.0), std::nextafter(20.0, 100.0)}) {
        startCustomRun(20, 1, DiskSpec{100, y, 0.3, -3});
        const double e0 = energy();
        for (int f = 0; f < 200; ++f) advance(1.5);
        EXPECT_NEAR(energy(), e0, 1e-12 * e0);
        EXPECT_LT(beyondLines(gas), 1e-9);
    }
}

}  // namespace
}  // namespace gasbox

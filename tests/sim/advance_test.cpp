#include "sim/advance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "reference_gas.h"
#include "sim/dynamics_limits.h"
#include "sim_fixture.h"

namespace gasbox {
namespace {

using testing::DiskSpec;

using AdvanceFrame = testing::GasTest;

TEST_F(AdvanceFrame, ZeroTimePredictsEveryDiskAndMovesNothing) {
    startRun(5, 20, 1);
    const DiskReals x0 = gas.disks.posX, y0 = gas.disks.posY;
    advance(0);
    EXPECT_EQ(gas.predictions.count, 5);
    EXPECT_EQ(gas.stats.eventCount, 0u);
    for (int16_t i = 1; i <= 5; ++i) {
        EXPECT_EQ(gas.disks.posX[i], x0[i]);
        EXPECT_EQ(gas.disks.posY[i], y0[i]);
        EXPECT_FALSE(gas.predictions.partner[i].isNone());
    }
    EXPECT_EQ(gas.contactDistSq, 1600);
    EXPECT_EQ(gas.invContactDistSq, 1.0 / 1600);
    EXPECT_EQ(gas.centreXMin, 20);
    EXPECT_EQ(gas.centreYMax, 236);
}

TEST_F(AdvanceFrame, NegativeTimeDoesNothing) {
    startRun(5, 20, 1);
    const DiskReals x0 = gas.disks.posX;
    advance(-1);
    EXPECT_EQ(gas.predictions.count, 0);
    EXPECT_EQ(gas.disks.posX[3], x0[3]);
    advance(std::nan(""));
    EXPECT_EQ(gas.predictions.count, 0);
    EXPECT_EQ(gas.disks.posX[3], x0[3]);
}

TEST_F(AdvanceFrame, GlancingCollisionChangesOnlyTheNormalComponents) {
    // Contact after 2, the line of centres at 60 degrees from the x axis.
    const double cx = 20, cy = 20 * std::sqrt(3.0);
    startCustomRun(20, 0, DiskSpec{98, 100, 1, 0}, DiskSpec{100 + cx, 100 + cy, 0, 0});
    advance(2.5);
    ASSERT_EQ(gas.stats.eventCount, 1u);
    // Tangential components unchanged, normal ones exchanged (equal masses).
    const double tx = -cy, ty = cx;
    EXPECT_NEAR(gas.disks.velX[1] * tx + gas.disks.velY[1] * ty, 1 * tx, 1e-12);
    EXPECT_NEAR(gas.disks.velX[2] * tx + gas.disks.velY[2] * ty, 0, 1e-12);
    EXPECT_NEAR(gas.disks.velX[1] * cx + gas.disks.velY[1] * cy, 0, 1e-12);
    EXPECT_NEAR(gas.disks.velX[2] * cx + gas.disks.velY[2] * cy, cx, 1e-12);
    EXPECT_NEAR(gas.disks.velX[1] + gas.disks.velX[2], 1, 1e-15);
    EXPECT_NEAR(gas.disks.velY[1] + gas.disks.velY[2], 0, 1e-15);
}

// Frames without gravity whose every event is known: the disks' whole state after the frame,
// exactly.
struct Scenario {
    const char* name;
    std::vector<DiskSpec> start, end;
    double t;
    uint64_t events;
    double elapsed;
};

class ExactFrame : public testing::GasTestWithParam<Scenario> {};

TEST_P(ExactFrame, EndsInTheKnownState) {
    const Scenario& c = GetParam();
    startRun(static_cast<int16_t>(c.start.size()), 20, 0);
    for (int16_t i = 1; i <= gas.n; ++i) {
        const DiskSpec& d = c.start[static_cast<size_t>(i - 1)];
        gas.disks.posX[i] = d.x, gas.disks.posY[i] = d.y;
        gas.disks.velX[i] = d.vx, gas.disks.velY[i] = d.vy;
    }
    advance(c.t);
    EXPECT_EQ(gas.stats.eventCount, c.events);
    EXPECT_EQ(gas.stats.elapsedTime, c.elapsed);
    for (int16_t i = 1; i <= gas.n; ++i) {
        const DiskSpec& d = c.end[static_cast<size_t>(i - 1)];
        EXPECT_EQ(gas.disks.posX[i], d.x) << "disk " << i;
        EXPECT_EQ(gas.disks.posY[i], d.y) << "disk " << i;
        EXPECT_EQ(gas.disks.velX[i], d.vx) << "disk " << i;
        EXPECT_EQ(gas.disks.velY[i], d.vy) << "disk " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ExactFrame,
    ::testing::Values(
        // A head-on collision that ends exactly at the frame.
        Scenario{"HeadOnCollisionEndingAtTheFrame",
                 {{50, 100, 1, 0}, {150, 100, -1, 0}},
                 {{80, 100, -1, 0}, {120, 100, 1, 0}},
                 30,
                 1,
                 30},
        // A corner: reflected horizontally, then vertically.
        Scenario{"CornerHit", {{100, 100, 2, 2}}, {{236, 236, -2, -2}}, 68, 2, 68},
        // Both disks meet their walls after 10: disk 1's slot first, then disk 2 with a step
        // of 0.
        Scenario{"SimultaneousEventsBothHappen",
                 {{30, 100, -1, 0}, {226, 200, 1, 0}},
                 {{20, 100, 1, 0}, {236, 200, -1, 0}},
                 10,
                 2,
                 10},
        // Starts 4 beyond the right line moving right at 2: everyone flies back by 2, the disk
        // is reflected on the line, and then flies 3 (disk 2: back 2 and forward 3).
        Scenario{"DiskBeyondItsLineFliesBack",
                 {{240, 100, 2, 0}, {100, 150, 0, 1}},
                 {{236 - 2 * 3, 100, -2, 0}, {100, 151, 0, 1}},
                 1,
                 1,
                 1},
        // Contact 5 ago at x = 95 and 135, then 6 of flight apart.
        Scenario{"OverlappingApproachingPairFliesBackToContact",
                 {{100, 100, 1, 0}, {130, 100, -1, 0}},
                 {{89, 100, -1, 0}, {141, 100, 1, 0}},
                 1,
                 1,
                 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdvanceFrame, ContactAtAWallRightAfterItFliesBackByRoundOff) {
    // Disk 1 sits on the left line moving left, disk 2 touches it from the right a hair
    // closer than contact, as centres do after a collision. The wall event comes at time 0,
    // and then the pair's contact lies a few 1e-15 in the past: a fly-back by round-off, to
    // be carried out as any other, not taken for a cascade of fly-backs.
    const double x2 = std::nextafter(60.0, 0.0);
    startCustomRun(20, 1, DiskSpec{20, 100, -1, 0}, DiskSpec{x2, 100, -0.5, 0});
    testing::ReferenceGas ref(2, 20, 1);
    ref.x = {20, x2};
    ref.y = {100, 100};
    ref.vx = {-1, -0.5};
    ref.vy = {0, 0};
    for (int f = 1; f <= 40; ++f) {
        advance(1.5);
        ref.frame(1.5);
        for (int16_t i = 1; i <= 2; ++i) {
            ASSERT_EQ(gas.disks.posX[i], ref.x[i - 1]) << "frame " << f << " disk " << i;
            ASSERT_EQ(gas.disks.posY[i], ref.y[i - 1]) << "frame " << f << " disk " << i;
            ASSERT_EQ(gas.disks.velX[i], ref.vx[i - 1]) << "frame " << f << " disk " << i;
            ASSERT_EQ(gas.disks.velY[i], ref.vy[i - 1]) << "frame " << f << " disk " << i;
        }
    }
    EXPECT_GE(ref.collisions, 1);
    EXPECT_EQ(gas.stats.eventCount, static_cast<uint64_t>(ref.events));
}

// Writes down what the gas reports.
struct Recorder : GasObserver {
    struct Wall {
        int16_t disk, wall;
        double before, after;
    };
    std::vector<Wall> walls;
    std::vector<std::pair<int16_t, int16_t>> pairs;
    uint64_t events = 0;
    uint64_t eventsSeen = 0;  // the gas's own count at the last afterEvent
    const Gas* gas;

    explicit Recorder(const Gas& watched) : gas(&watched) {}

    void wallHit(int16_t disk, int16_t wall, double before, double after) override {
        walls.push_back({disk, wall, before, after});
    }
    void pairCollision(int16_t a, int16_t b) override { pairs.emplace_back(a, b); }
    void afterEvent() override {
        ++events;
        eventsSeen = gas->stats.eventCount;
    }
};

using Observer = testing::GasTest;

TEST_F(Observer, WallHitsGiveTheWallAndTheNormalVelocity) {
    struct Case {
        const char* name;
        double g;
        DiskSpec disk;
        double t;
        int16_t wall;
        double before, after;
    };
    const double kick = std::sqrt(2 * 1.0 * GUARD_FLOOR_KICK_RISE);
    const Case cases[] = {
        {"left", 0, {100, 100, -2, 0}, 40, WALL_LEFT, 2, -2},
        {"right", 0, {100, 100, 3, 0}, 136.0 / 3, WALL_RIGHT, 3, -3},
        {"bottom", 0, {100, 100, 0, -4}, 20, WALL_BOTTOM, 4, -4},
        {"top", 0, {100, 100, 0, 5}, 136.0 / 5, WALL_TOP, 5, -5},
        // Lying on the floor: no speed into it, and the small bounce away from it.
        {"at rest on the floor", 1, {100, 20, 0, 0}, 0, WALL_BOTTOM, 0, -kick},
    };
    for (const Case& c : cases) {
        Recorder rec(gas);
        startRun(1, 20, c.g, {}, &rec);
        gas.disks.posX[1] = c.disk.x;
        gas.disks.posY[1] = c.disk.y;
        gas.disks.velX[1] = c.disk.vx;
        gas.disks.velY[1] = c.disk.vy;
        advance(c.t);
        ASSERT_EQ(rec.walls.size(), 1u) << c.name;
        EXPECT_EQ(rec.walls[0].disk, 1) << c.name;
        EXPECT_EQ(rec.walls[0].wall, c.wall) << c.name;
        EXPECT_DOUBLE_EQ(rec.walls[0].before, c.before) << c.name;
        EXPECT_DOUBLE_EQ(rec.walls[0].after, c.after) << c.name;
        EXPECT_TRUE(rec.pairs.empty()) << c.name;
    }
}

TEST_F(Observer, EveryEventIsReportedOnceAndInOrder) {
    // One collision of disks 1 and 2 after 30, then walls only.
    Recorder rec(gas);
    startRun(2, 20, 0, {}, &rec);
    gas.disks.posX[1] = 50, gas.disks.posY[1] = 100, gas.disks.velX[1] = 1, gas.disks.velY[1] = 0;
    gas.disks.posX[2] = 150, gas.disks.posY[2] = 100, gas.disks.velX[2] = -1;
    gas.disks.velY[2] = 0;
    advance(30);
    ASSERT_EQ(rec.pairs.size(), 1u);
    EXPECT_EQ(rec.pairs[0], std::make_pair(int16_t{1}, int16_t{2}));
    EXPECT_EQ(rec.eventsSeen, 1u);  // told once the event is counted
    advance(100);
    EXPECT_EQ(rec.pairs.size(), 1u);
    EXPECT_FALSE(rec.walls.empty());

    // A default run: as many collisions as the plain transcription has, and every event
    // either a wall hit or a collision.
    rec = Recorder(gas);
    startRun(5, 20, 1, {}, &rec);
    testing::ReferenceGas ref(5, 20, 1);
    for (int f = 0; f < 30; ++f) {
        advance(1.5);
        ref.frame(1.5);
    }
    ASSERT_GT(ref.collisions, 0);
    EXPECT_EQ(rec.pairs.size(), static_cast<std::size_t>(ref.collisions));
    EXPECT_EQ(rec.walls.size() + rec.pairs.size(), gas.stats.eventCount);
    EXPECT_EQ(rec.events, gas.stats.eventCount);
    for (const auto& w : rec.walls) {
        EXPECT_GE(w.wall, WALL_LEFT);
        EXPECT_LE(w.wall, WALL_TOP);
        EXPECT_GT(w.before, 0);  // toward the wall
        EXPECT_EQ(w.after, -w.before);
    }
}

TEST_F(AdvanceFrame, EnergyIsConservedOverADefaultRun) {
    startRun(5, 20, 1);
    const double e0 = energy();
    for (int f = 0; f < 1000; ++f) advance(1.5);
    EXPECT_GT(gas.stats.eventCount, 1000u);
    EXPECT_NEAR(energy() / e0, 1.0, 1e-12);
    EXPECT_EQ(gas.stats.elapsedTime, 1500);
}

// The core against a plain transcription of the same algorithm: bit for bit.
class AgreesWithReference
    : public testing::GasTestWithParam<std::tuple<int16_t, double, double, double>> {};

TEST_P(AgreesWithReference, BitForBitOverManyFrames) {
    const auto [n, r, g, t] = GetParam();
    startRun(n, r, g);
    testing::ReferenceGas ref(n, r, g);
    for (int f = 1; f <= 200; ++f) {
        advance(t);
        ref.frame(t);
        for (int16_t i = 1; i <= n; ++i) {
            ASSERT_EQ(gas.disks.posX[i], ref.x[i - 1]) << "frame " << f << " disk " << i;
            ASSERT_EQ(gas.disks.posY[i], ref.y[i - 1]) << "frame " << f << " disk " << i;
            ASSERT_EQ(gas.disks.velX[i], ref.vx[i - 1]) << "frame " << f << " disk " << i;
            ASSERT_EQ(gas.disks.velY[i], ref.vy[i - 1]) << "frame " << f << " disk " << i;
        }
    }
    EXPECT_EQ(gas.stats.eventCount, static_cast<uint64_t>(ref.events));
}

// n5_R20_g1_t1p5, n20_R10_g1em06_t1p5: the run's parameters as a test name.
std::string runName(const ::testing::TestParamInfo<AgreesWithReference::ParamType>& info) {
    std::string name = "n";
    name += std::to_string(std::get<0>(info.param));
    const char* labels[] = {"_R", "_g", "_t"};
    const double values[] = {std::get<1>(info.param), std::get<2>(info.param),
                             std::get<3>(info.param)};
    for (int k = 0; k < 3; ++k) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%g", values[k]);
        name += labels[k];
        for (const char* p = buf; *p; ++p) {
            if (*p == '.') {
                name += 'p';
            } else if (*p == '-') {
                name += 'm';
            } else if (*p != '+') {
                name += *p;
            }
        }
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(
    Runs, AgreesWithReference,
    ::testing::Values(
        std::make_tuple(int16_t{5}, 20.0, 1.0, 1.5), std::make_tuple(int16_t{1}, 20.0, 1.0, 1.5),
        std::make_tuple(int16_t{2}, 20.0, 1.0, 1.5), std::make_tuple(int16_t{25}, 20.0, 1.0, 1.5),
        std::make_tuple(int16_t{25}, 5.0, 1.0, 1.5), std::make_tuple(int16_t{12}, 10.0, 0.0, 1.5),
        std::make_tuple(int16_t{25}, 5.0, 0.0, 3.0), std::make_tuple(int16_t{8}, 15.0, 2.5, 0.7),
        // Weak pulls, where vy^2 / g runs into the billions: the closed-form roots still hold.
        std::make_tuple(int16_t{20}, 20.0, 1e-6, 1.5),
        std::make_tuple(int16_t{20}, 10.0, 1e-6, 1.5), std::make_tuple(int16_t{25}, 2.0, 1e-6, 1.5),
        std::make_tuple(int16_t{5}, 20.0, 1e-9, 1.5)),
    runName);

}  // namespace
}  // namespace gasbox

#include "sim/advance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <tuple>

#include "platform/speaker.h"
#include "reference_gas.h"
#include "sim_fixture.h"

namespace gasbox {
namespace {

using testing::DiskSpec;

TEST(AdvanceFrame, ZeroTimePredictsEveryDiskAndMovesNothing) {
    testing::startRun(5, 20, 1);
    const DiskReals x0 = sim.posX, y0 = sim.posY;
    testing::advance(0);
    EXPECT_EQ(sim.predictedCount, 5);
    EXPECT_EQ(sim.eventCount, 0u);
    for (int16_t i = 1; i <= 5; ++i) {
        EXPECT_EQ(sim.posX[i], x0[i]);
        EXPECT_EQ(sim.posY[i], y0[i]);
        EXPECT_GT(sim.eventPartner[i], 0);
    }
    EXPECT_EQ(sim.contactDistSq, 1600);
    EXPECT_EQ(sim.invContactDistSq, 1.0 / 1600);
    EXPECT_EQ(sim.centreXMin, 20);
    EXPECT_EQ(sim.centreYMax, 236);
}

TEST(AdvanceFrame, NegativeTimeDoesNothing) {
    testing::startRun(5, 20, 1);
    const DiskReals x0 = sim.posX;
    testing::advance(-1);
    EXPECT_EQ(sim.predictedCount, 0);
    EXPECT_EQ(sim.posX[3], x0[3]);
    testing::advance(std::nan(""));
    EXPECT_EQ(sim.predictedCount, 0);
    EXPECT_EQ(sim.posX[3], x0[3]);
}

TEST(AdvanceFrame, HeadOnCollisionEndingExactlyAtTheFrame) {
    testing::startCustomRun(20, 0, DiskSpec{50, 100, 1, 0}, DiskSpec{150, 100, -1, 0});
    testing::advance(30);
    EXPECT_EQ(sim.eventCount, 1u);
    EXPECT_EQ(sim.posX[1], 80);
    EXPECT_EQ(sim.posX[2], 120);
    EXPECT_EQ(sim.velX[1], -1);
    EXPECT_EQ(sim.velX[2], 1);
    EXPECT_EQ(sim.velY[1], 0);
    EXPECT_EQ(sim.velY[2], 0);
    EXPECT_EQ(sim.elapsedTime, 30);
}

TEST(AdvanceFrame, GlancingCollisionChangesOnlyTheNormalComponents) {
    // Contact after 2, the line of centres at 60 degrees from the x axis.
    const double cx = 20, cy = 20 * std::sqrt(3.0);
    testing::startCustomRun(20, 0, DiskSpec{98, 100, 1, 0}, DiskSpec{100 + cx, 100 + cy, 0, 0});
    testing::advance(2.5);
    ASSERT_EQ(sim.eventCount, 1u);
    // Tangential components unchanged, normal ones exchanged (equal masses).
    const double tx = -cy, ty = cx;
    EXPECT_NEAR(sim.velX[1] * tx + sim.velY[1] * ty, 1 * tx, 1e-12);
    EXPECT_NEAR(sim.velX[2] * tx + sim.velY[2] * ty, 0, 1e-12);
    EXPECT_NEAR(sim.velX[1] * cx + sim.velY[1] * cy, 0, 1e-12);
    EXPECT_NEAR(sim.velX[2] * cx + sim.velY[2] * cy, cx, 1e-12);
    EXPECT_NEAR(sim.velX[1] + sim.velX[2], 1, 1e-15);
    EXPECT_NEAR(sim.velY[1] + sim.velY[2], 0, 1e-15);
}

TEST(AdvanceFrame, CornerHitReflectsHorizontallyThenVertically) {
    testing::startCustomRun(20, 0, DiskSpec{100, 100, 2, 2});
    testing::advance(68);
    EXPECT_EQ(sim.eventCount, 2u);
    EXPECT_EQ(sim.posX[1], 236);
    EXPECT_EQ(sim.posY[1], 236);
    EXPECT_EQ(sim.velX[1], -2);
    EXPECT_EQ(sim.velY[1], -2);
}

TEST(AdvanceFrame, SimultaneousEventsBothHappen) {
    // Both disks meet their walls after 10: disk 1's slot first, then disk 2 with a step of 0.
    testing::startCustomRun(20, 0, DiskSpec{30, 100, -1, 0}, DiskSpec{226, 200, 1, 0});
    testing::advance(10);
    EXPECT_EQ(sim.eventCount, 2u);
    EXPECT_EQ(sim.velX[1], 1);
    EXPECT_EQ(sim.velX[2], -1);
    EXPECT_EQ(sim.posX[1], 20);
    EXPECT_EQ(sim.posX[2], 236);
}

TEST(AdvanceFrame, DiskBeyondItsLineFliesBack) {
    // Starts 4 beyond the right line moving right at 2: everyone flies back by 2, the disk
    // is reflected on the line, and the frame lasts 2 longer.
    testing::startCustomRun(20, 0, DiskSpec{240, 100, 2, 0}, DiskSpec{100, 150, 0, 1});
    testing::advance(1);
    EXPECT_EQ(sim.eventCount, 1u);
    EXPECT_EQ(sim.velX[1], -2);
    EXPECT_EQ(sim.posX[1], 236 - 2 * 3);
    EXPECT_EQ(sim.posY[2], 151);  // flew back 2 and forward 3
    EXPECT_EQ(sim.elapsedTime, 1);
}

TEST(AdvanceFrame, OverlappingApproachingPairFliesBackToContact) {
    testing::startCustomRun(20, 0, DiskSpec{100, 100, 1, 0}, DiskSpec{130, 100, -1, 0});
    testing::advance(1);
    EXPECT_EQ(sim.eventCount, 1u);
    // Contact 5 ago at x = 95 and 135, then 6 of flight apart.
    EXPECT_EQ(sim.posX[1], 89);
    EXPECT_EQ(sim.posX[2], 141);
}

TEST(AdvanceFrame, ContactAtAWallRightAfterItFliesBackByRoundOff) {
    // Disk 1 sits on the left line moving left, disk 2 touches it from the right a hair
    // closer than contact, as centres do after a collision. The wall event comes at time 0,
    // and then the pair's contact lies a few 1e-15 in the past: a fly-back by round-off, to
    // be carried out as any other, not taken for a cascade of fly-backs.
    const double x2 = std::nextafter(60.0, 0.0);
    testing::startCustomRun(20, 1, DiskSpec{20, 100, -1, 0}, DiskSpec{x2, 100, -0.5, 0});
    testing::ReferenceGas ref(2, 20, 1);
    ref.x = {20, x2};
    ref.y = {100, 100};
    ref.vx = {-1, -0.5};
    ref.vy = {0, 0};
    for (int f = 1; f <= 40; ++f) {
        testing::advance(1.5);
        ref.frame(1.5);
        for (int16_t i = 1; i <= 2; ++i) {
            ASSERT_EQ(sim.posX[i], ref.x[i - 1]) << "frame " << f << " disk " << i;
            ASSERT_EQ(sim.posY[i], ref.y[i - 1]) << "frame " << f << " disk " << i;
            ASSERT_EQ(sim.velX[i], ref.vx[i - 1]) << "frame " << f << " disk " << i;
            ASSERT_EQ(sim.velY[i], ref.vy[i - 1]) << "frame " << f << " disk " << i;
        }
    }
    EXPECT_GE(ref.collisions, 1);
    EXPECT_EQ(sim.eventCount, static_cast<uint64_t>(ref.events));
}

TEST(AdvanceFrame, ClicksOncePerDiskCollisionAndNeverForWalls) {
    platform::RecordingSpeaker speaker;
    platform::setSpeakerSink(&speaker);
    using R = platform::RecordingSpeaker::Request;
    using K = platform::RecordingSpeaker::Kind;
    const std::vector<R> click = {{K::Tone, 860}, {K::Wait, 30}, {K::Off, 0}};

    // Walls only: floor bounces every 25.6 after the first at 14.8, side walls every 72.
    testing::startCustomRun(20, 1, DiskSpec{100, 100, 3, 2});
    sim.clickEnabled = true;
    for (int f = 0; f < 200; ++f) testing::advance(1.5);
    EXPECT_GT(sim.eventCount, 3u);
    EXPECT_TRUE(speaker.requests.empty());

    // One collision, then walls.
    testing::startCustomRun(20, 0, DiskSpec{50, 100, 1, 0}, DiskSpec{150, 100, -1, 0});
    sim.clickEnabled = true;
    testing::advance(100);
    EXPECT_EQ(speaker.requests, click);

    // The same without the flag: silence.
    speaker.requests.clear();
    testing::startCustomRun(20, 0, DiskSpec{50, 100, 1, 0}, DiskSpec{150, 100, -1, 0});
    testing::advance(100);
    EXPECT_TRUE(speaker.requests.empty());

    // A default run: one click per collision, counted by the plain transcription.
    speaker.requests.clear();
    testing::startRun(5, 20, 1);
    sim.clickEnabled = true;
    testing::ReferenceGas ref(5, 20, 1);
    for (int f = 0; f < 30; ++f) {
        testing::advance(1.5);
        ref.frame(1.5);
    }
    ASSERT_GT(ref.collisions, 0);
    ASSERT_EQ(speaker.requests.size(), 3u * static_cast<std::size_t>(ref.collisions));
    for (std::size_t r = 0; r < speaker.requests.size(); r += 3)
        EXPECT_EQ(std::vector<R>(speaker.requests.begin() + r, speaker.requests.begin() + r + 3),
                  click);
    platform::setSpeakerSink(nullptr);
}

TEST(AdvanceFrame, EnergyIsConservedOverADefaultRun) {
    testing::startRun(5, 20, 1);
    const double e0 = testing::energy();
    for (int f = 0; f < 1000; ++f) testing::advance(1.5);
    EXPECT_GT(sim.eventCount, 1000u);
    EXPECT_NEAR(testing::energy() / e0, 1.0, 1e-12);
    EXPECT_EQ(sim.elapsedTime, 1500);
}

// The core against a plain transcription of the same algorithm: bit for bit.
class AgreesWithReference
    : public ::testing::TestWithParam<std::tuple<int16_t, double, double, double>> {};

TEST_P(AgreesWithReference, BitForBitOverManyFrames) {
    const auto [n, r, g, t] = GetParam();
    testing::startRun(n, r, g);
    testing::ReferenceGas ref(n, r, g);
    for (int f = 1; f <= 200; ++f) {
        testing::advance(t);
        ref.frame(t);
        for (int16_t i = 1; i <= n; ++i) {
            ASSERT_EQ(sim.posX[i], ref.x[i - 1]) << "frame " << f << " disk " << i;
            ASSERT_EQ(sim.posY[i], ref.y[i - 1]) << "frame " << f << " disk " << i;
            ASSERT_EQ(sim.velX[i], ref.vx[i - 1]) << "frame " << f << " disk " << i;
            ASSERT_EQ(sim.velY[i], ref.vy[i - 1]) << "frame " << f << " disk " << i;
        }
    }
    EXPECT_EQ(sim.eventCount, static_cast<uint64_t>(ref.events));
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

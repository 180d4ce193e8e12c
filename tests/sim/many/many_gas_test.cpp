#include "sim/many/many_gas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "many_fixture.h"

namespace gasbox::many {
namespace {

using testing::closestPairOverDiameter;
using testing::snapshot;

ManyGasDef periodicDef(uint32_t n, double packing, uint64_t seed = 1) {
    ManyGasDef def;
    def.n = n;
    def.packing = packing;
    def.periodic = true;
    def.seed = seed;
    return def;
}

ManyGasDef wallDef(uint32_t n, double packing, double g) {
    ManyGasDef def = periodicDef(n, packing);
    def.periodic = false;
    def.gravity = g;
    return def;
}

// A run of each kind for some collisions per disk: the energy kept, no two disks closer than
// contact, the walls holding, and in a periodic box the momentum kept.
struct RunCase {
    const char* name;
    ManyGasDef def;
    int frames;
};

class Runs : public ::testing::TestWithParam<RunCase> {};

TEST_P(Runs, KeepEnergyAndMomentumAndNeverOverlap) {
    const RunCase& c = GetParam();
    ManyGas gas;
    ASSERT_EQ(gas.start(c.def), StartError::None);
    const double e0 = gas.kineticEnergy() + gas.potentialEnergy();
    const double px0 = testing::momentumX(gas), py0 = testing::momentumY(gas);
    for (int f = 0; f < c.frames; ++f) gas.advanceFrame();
    const ManyStats& s = gas.stats();
    EXPECT_GT(s.pairCollisions, 5u * gas.size());
    EXPECT_GE(s.events, s.pairCollisions + s.wallHits + s.staleEvents + s.listRebuilds);
    EXPECT_DOUBLE_EQ(s.time, c.frames * c.def.frameTime);
    const double e1 = gas.kineticEnergy() + gas.potentialEnergy();
    EXPECT_NEAR(e1 / e0, 1.0, 1e-12);
    EXPECT_GE(closestPairOverDiameter(gas), 1 - 1e-9);
    if (c.def.periodic) {
        const double scale = std::sqrt(gas.size() * 1.0);  // momentum of one disk ~ sqrt(kT m)
        EXPECT_NEAR(testing::momentumX(gas), px0, 1e-11 * scale);
        EXPECT_NEAR(testing::momentumY(gas), py0, 1e-11 * scale);
        EXPECT_EQ(s.wallHits, 0u);
    } else {
        EXPECT_TRUE(testing::allInsideWalls(gas));
        EXPECT_GT(s.wallHits, 0u);
    }
}

ManyGasDef smallBox() {
    // The program's own box: 25 disks of radius 5 in 256 x 256 under g = 1.
    ManyGasDef def = wallDef(25, 0.5, 1.0);
    def.radius = 5;
    def.width = def.height = 256;
    def.kT = 100;
    def.frameTime = 1.5;
    return def;
}

ManyGasDef oneDisk() {
    ManyGasDef def = wallDef(1, 0.5, 1.0);
    def.width = def.height = 20;
    return def;
}

INSTANTIATE_TEST_SUITE_P(
    ManyGas, Runs,
    ::testing::Values(RunCase{"PeriodicHalfFull", periodicDef(2000, 0.5), 10},
                      RunCase{"PeriodicDense", periodicDef(1500, 0.8), 4},
                      RunCase{"PeriodicDilute", periodicDef(1000, 0.05), 160},
                      // Gases larger than the caches take larger shells.
                      RunCase{"PeriodicDiluteLarge", periodicDef(20000, 0.05), 120},
                      RunCase{"WallsDiluteLargeFalling", wallDef(20000, 0.03, 0.2), 60},
                      RunCase{"WallsGravityDown", wallDef(1500, 0.4, 1.0), 10},
                      RunCase{"WallsGravityUp", wallDef(1000, 0.3, -2.0), 10},
                      RunCase{"WallsNoGravity", wallDef(1000, 0.5, 0.0), 10},
                      // A thin gas falling into a heap: its cells fill
                      // past what the start gave them room for.
                      RunCase{"WallsSettling", wallDef(1000, 0.1, 5.0), 10},
                      RunCase{"ProgramsBox", smallBox(), 400}),
    [](const ::testing::TestParamInfo<RunCase>& info) { return std::string(info.param.name); });

TEST(ManyGas, OneDiskBouncesAndKeepsItsEnergy) {
    ManyGas gas;
    ASSERT_EQ(gas.start(oneDisk()), StartError::None);
    EXPECT_DOUBLE_EQ(gas.kineticEnergy(), 1.0);  // kT of one disk
    const double e0 = gas.kineticEnergy() + gas.potentialEnergy();
    for (int f = 0; f < 200; ++f) gas.advanceFrame();
    EXPECT_GT(gas.stats().wallHits, 10u);
    EXPECT_EQ(gas.stats().pairCollisions, 0u);
    EXPECT_TRUE(testing::allInsideWalls(gas));
    EXPECT_NEAR((gas.kineticEnergy() + gas.potentialEnergy()) / e0, 1.0, 1e-12);
}

// The same start and the same calls give the same bits; another seed another run.
TEST(ManyGas, ASeedGivesOneTrajectory) {
    auto run = [](uint64_t seed, bool periodic) {
        ManyGasDef def = periodic ? periodicDef(500, 0.6, seed) : wallDef(500, 0.6, 1.0);
        def.seed = seed;
        ManyGas gas;
        EXPECT_EQ(gas.start(def), StartError::None);
        for (int f = 0; f < 40; ++f) gas.advanceFrame();  // past renumberings
        EXPECT_GT(gas.stats().resyncs, 0u);
        return snapshot(gas);
    };
    for (bool periodic : {true, false}) {
        const testing::Snapshot a = run(7, periodic), b = run(7, periodic), c = run(8, periodic);
        EXPECT_EQ(a.x, b.x);
        EXPECT_EQ(a.y, b.y);
        EXPECT_EQ(a.vx, b.vx);
        EXPECT_EQ(a.vy, b.vy);
        EXPECT_NE(a.x, c.x);
    }
}

// Disks keep their numbers through the renumberings: between two close looks no disk has
// moved further than its speed allows.
TEST(ManyGas, StableNumbersFollowTheDisks) {
    ManyGasDef def = periodicDef(1000, 0.5);
    def.frameTime = 0.05;
    ManyGas gas;
    ASSERT_EQ(gas.start(def), StartError::None);
    testing::Snapshot before = snapshot(gas);
    uint64_t resyncs = 0;
    for (int f = 0; f < 1000; ++f) {
        gas.advanceFrame();
        const testing::Snapshot after = snapshot(gas);
        for (uint32_t i = 0; i < gas.size(); ++i) {
            double dx = after.x[i] - before.x[i], dy = after.y[i] - before.y[i];
            dx -= gas.width() * std::round(dx / gas.width());
            dy -= gas.height() * std::round(dy / gas.height());
            const double vmax = std::fmax(std::hypot(before.vx[i], before.vy[i]),
                                          std::hypot(after.vx[i], after.vy[i]));
            // Collisions can speed a disk up within the frame: a generous bound that a
            // disk swapped with another (some diameters away) still breaks.
            ASSERT_LT(std::hypot(dx, dy), 0.05 * (vmax + 8.0)) << "disk " << i << " frame " << f;
            const DiskNow d = gas.disk(i);
            ASSERT_EQ(d.x, after.x[i]);
            ASSERT_EQ(d.vy, after.vy[i]);
        }
        before = after;
        resyncs = gas.stats().resyncs;
    }
    EXPECT_GT(resyncs, 0u);
}

// What the observer hears balances the gas's own momentum: the walls take what the gas loses
// beyond the pull, and every collision pushes the pair apart along a contact of length 2R.
struct Ledger final : ManyObserver {
    double wallMomentum[5] = {};  // along each wall's outward normal
    double worstContact = 0;      // | |d| / 2R - 1 |
    double virial = 0;
    bool pushedTogether = false;
    uint64_t hits = 0, collisions = 0, events = 0;
    double diameter = 2;
    double mass = 1;
    void wallHit(uint32_t, int wall, double before, double after) override {
        wallMomentum[wall] += mass * (before - after);
        ++hits;
    }
    void pairCollision(uint32_t a, uint32_t b, double jx, double jy, double dx,
                       double dy) override {
        worstContact = std::fmax(worstContact, std::fabs(std::hypot(dx, dy) / diameter - 1));
        const double v = dx * jx + dy * jy;
        if (v < 0 || a == b) pushedTogether = true;
        virial += v;
        ++collisions;
    }
    void afterEvent() override { ++events; }
};

TEST(ManyObserver, WallMomentumBalancesTheGasUnderGravity) {
    Ledger ledger;
    ManyGasDef def = wallDef(1000, 0.3, 1.0);
    def.mass = 2.0;
    ledger.mass = def.mass;
    def.observer = &ledger;
    ManyGas gas;
    ASSERT_EQ(gas.start(def), StartError::None);
    const double px0 = testing::momentumX(gas), py0 = testing::momentumY(gas);
    const int frames = 20;
    for (int f = 0; f < frames; ++f) gas.advanceFrame();
    const double elapsed = frames * def.frameTime;
    // dP = -(momentum the walls took) - N m g T.
    const double px = testing::momentumX(gas), py = testing::momentumY(gas);
    const double weight = gas.size() * def.mass * def.gravity * elapsed;
    const double* w = ledger.wallMomentum;
    EXPECT_NEAR(px - px0, w[WALL_LEFT] - w[WALL_RIGHT], 1e-9 * weight);
    EXPECT_NEAR(py - py0, w[WALL_BOTTOM] - w[WALL_TOP] - weight, 1e-9 * weight);
    EXPECT_GT(w[WALL_BOTTOM], 0.5 * weight);
    EXPECT_EQ(ledger.hits, gas.stats().wallHits);
    EXPECT_EQ(ledger.collisions, gas.stats().pairCollisions);
    EXPECT_EQ(ledger.events, ledger.hits + ledger.collisions);
    EXPECT_LT(ledger.worstContact, 1e-9);
    EXPECT_FALSE(ledger.pushedTogether);
}

// In a periodic box the virial gives the hard-disk pressure: at packing 0.5 the
// compressibility P A / (N kT) is about 4.13 (Henderson's equation of state; simulations
// give 4.13 to 4.14).
TEST(ManyObserver, VirialGivesTheHardDiskPressure) {
    Ledger ledger;
    ManyGasDef def = periodicDef(2000, 0.5);
    def.observer = &ledger;
    ManyGas gas;
    ASSERT_EQ(gas.start(def), StartError::None);
    for (int f = 0; f < 3; ++f) gas.advanceFrame();  // away from the lattice
    ledger = Ledger{};
    const int frames = 10;
    for (int f = 0; f < frames; ++f) gas.advanceFrame();
    const double elapsed = frames * def.frameTime;
    const double kT = gas.kineticEnergy() / gas.size();
    const double z = 1 + ledger.virial / (2 * elapsed) / (gas.size() * kT);
    const double eta = 0.5;
    const double henderson = (1 + eta * eta / 8) / ((1 - eta) * (1 - eta));
    EXPECT_NEAR(z, henderson, 0.05 * henderson);
    EXPECT_LT(ledger.worstContact, 1e-9);
    EXPECT_FALSE(ledger.pushedTogether);
}

TEST(ScaleSpeeds, ScalesTheEnergyAndTheRunKeepsIt) {
    ManyGas gas;
    ASSERT_EQ(gas.start(wallDef(1500, 0.4, 1.0)), StartError::None);
    for (int f = 0; f < 3; ++f) gas.advanceFrame();
    const double k0 = gas.kineticEnergy();
    const double u0 = gas.potentialEnergy();
    ASSERT_TRUE(gas.scaleSpeeds(2.0));
    EXPECT_NEAR(gas.kineticEnergy() / k0, 4.0, 1e-12);
    EXPECT_NEAR(gas.potentialEnergy() / u0, 1.0, 1e-12);
    const double e1 = gas.kineticEnergy() + gas.potentialEnergy();
    for (int f = 0; f < 5; ++f) gas.advanceFrame();
    EXPECT_NEAR((gas.kineticEnergy() + gas.potentialEnergy()) / e1, 1.0, 1e-12);
    EXPECT_TRUE(testing::allInsideWalls(gas));
    EXPECT_GE(closestPairOverDiameter(gas), 1 - 1e-9);
}

// Every velocity turned round: the gas runs back to its lattice, which it can only if every
// disk was predicted afresh.
TEST(ScaleSpeeds, TurningRoundRunsTheGasBack) {
    ManyGasDef def = periodicDef(400, 0.5);
    def.frameTime = 0.25;
    ManyGas gas;
    ASSERT_EQ(gas.start(def), StartError::None);
    const testing::Snapshot start = snapshot(gas);
    for (int f = 0; f < 4; ++f) gas.advanceFrame();
    ASSERT_GT(gas.stats().pairCollisions, 400u);
    ASSERT_TRUE(gas.scaleSpeeds(-1.0));
    for (int f = 0; f < 4; ++f) gas.advanceFrame();
    const testing::Snapshot back = snapshot(gas);
    for (uint32_t i = 0; i < gas.size(); ++i) {
        EXPECT_NEAR(back.x[i], start.x[i], 1e-6) << i;
        EXPECT_NEAR(back.y[i], start.y[i], 1e-6) << i;
    }
}

TEST(SetGravity, APullTurnedUpGathersTheDisksAtTheTop) {
    ManyGas gas;
    ASSERT_EQ(gas.start(wallDef(1000, 0.2, 1.0)), StartError::None);
    gas.advanceFrame();
    ASSERT_TRUE(gas.setGravity(-3.0));
    EXPECT_EQ(gas.gravity(), -3.0);
    const double e0 = gas.kineticEnergy() + gas.potentialEnergy();
    for (int f = 0; f < 30; ++f) gas.advanceFrame();
    EXPECT_NEAR((gas.kineticEnergy() + gas.potentialEnergy()) / e0, 1.0, 1e-12);
    EXPECT_TRUE(testing::allInsideWalls(gas));
    const testing::Snapshot s = snapshot(gas);
    double meanY = 0;
    for (double y : s.y) meanY += y / gas.size();
    EXPECT_GT(meanY, 0.6 * gas.height());
}

TEST(Setters, RefuseWhatTheRunCannotTake) {
    ManyGas periodic;
    ASSERT_EQ(periodic.start(periodicDef(1000, 0.5)), StartError::None);
    EXPECT_FALSE(periodic.setGravity(1.0));
    EXPECT_TRUE(periodic.setGravity(0.0));
    EXPECT_FALSE(periodic.scaleSpeeds(NAN));
    EXPECT_FALSE(periodic.setFrameTime(-1));
    EXPECT_FALSE(periodic.setFrameTime(INFINITY));
    EXPECT_EQ(periodic.frameTime(), 1.0);
    ASSERT_TRUE(periodic.setFrameTime(0.5));
    periodic.advanceFrame();
    periodic.advanceFrame();
    EXPECT_DOUBLE_EQ(periodic.stats().time, 1.0);
    // Stopped dead: nothing happens any more.
    ASSERT_TRUE(periodic.scaleSpeeds(0.0));
    const uint64_t events = periodic.stats().events;
    periodic.advanceFrame();
    EXPECT_EQ(periodic.stats().events, events);
    EXPECT_EQ(periodic.kineticEnergy(), 0.0);

    ManyGas walls;
    ASSERT_EQ(walls.start(wallDef(1000, 0.5, 1.0)), StartError::None);
    EXPECT_FALSE(walls.setGravity(NAN));
    EXPECT_EQ(walls.gravity(), 1.0);
}

}  // namespace
}  // namespace gasbox::many

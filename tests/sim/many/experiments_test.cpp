// The experiments in the box: pistons, walls at a temperature, kinds of disks, the divider,
// the starts away from equilibrium, time run backwards, the frame guard.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "laws/contact_check.h"
#include "many_fixture.h"
#include "sim/many/many_gas.h"

namespace gasbox::many {
namespace {

using testing::snapshot;

// The nearest pair over R_i + R_j, checked from the positions alone.
double closestOverContact(const ManyGas& gas) {
    const auto s = snapshot(gas);
    std::vector<double> r(gas.size());
    // Radii are looked up disk by disk because the kinds differ: two touching disks of radius 1
    // and 1.5 lie 2.5 apart, which counts as 1 here, and an overlap gives less than 1.
    for (uint32_t i = 0; i < gas.size(); ++i) r[i] = gas.species(gas.kindOf(i)).radius;
    return laws::closestPairRadii(s.x.data(), s.y.data(), r.data(), gas.size(), 1e-9).overContact;
}

// Every disk inside the walls as they are now.
bool insideTheWalls(const ManyGas& gas) {
    const auto s = snapshot(gas);
    const double left = gas.wallPosition(WALL_LEFT), right = gas.wallPosition(WALL_RIGHT);
    const double bottom = gas.wallPosition(WALL_BOTTOM), top = gas.wallPosition(WALL_TOP);
    // The room left for rounding: a disk carried to its wall may end up a few ulps past the
    // contact line without being outside.
    const double slack = 1e-9;
    for (uint32_t i = 0; i < gas.size(); ++i) {
        const double r = gas.species(gas.kindOf(i)).radius;
        if (s.x[i] < left + r - slack || s.x[i] > right - r + slack) return false;
        if (s.y[i] < bottom + r - slack || s.y[i] > top - r + slack) return false;
    }
    return true;
}

// Gives 2 * each disks, half of them light and small, half four times heavier and 1.5 times wider,
// in a box with walls. The fixed seed makes each run repeat.
ManyGasDef twoKinds(uint32_t each, double packing) {
    ManyGasDef def;
    def.periodic = false;
    def.species = {Species{each, 1.0, 1.0}, Species{each, 4.0, 1.5}};
    def.packing = packing;
    def.frameTime = 0.5;
    def.seed = 3;
    return def;
}

TEST(Bookkeeping, EnergyIsStartPlusWorkPlusHeatAndNoPairOverlaps) {
    ManyGas gas;
    ASSERT_EQ(gas.start(twoKinds(300, 0.2)), StartError::None);
    // Taken before any wall moves or has a temperature, so whatever the energy gains or loses from
    // here on has to show up in work() or heat().
    const double e0 = gas.kineticEnergy();
    ASSERT_TRUE(gas.setWallTemperature(WALL_LEFT, 2.0));
    ASSERT_TRUE(gas.setWallSpeed(WALL_RIGHT, 0.2));
    ASSERT_TRUE(gas.setWallSpeed(WALL_TOP, -0.1));
    for (int f = 0; f < 300; ++f) {
        if (f == 150) {
            // The piston turns round halfway. Unless something stops it, 150 frames of 0.5 at
            // speed 0.2 carry it 15 one way, and the other 150 at 0.3 carry it 22.5 back.
            ASSERT_TRUE(gas.setWallSpeed(WALL_RIGHT, -0.3));
            ASSERT_TRUE(gas.setWallTemperature(WALL_BOTTOM, 0.5));
        }
        gas.advanceFrame();
    }
    EXPECT_GT(gas.stats().pairCollisions, 10000u);
    // The balance below would say little if either term had stayed zero, so both must have taken
    // part.
    EXPECT_NE(gas.work(), 0.0);
    EXPECT_NE(gas.heat(), 0.0);
    const double e1 = gas.kineticEnergy();
    EXPECT_LE(std::fabs(e1 - e0 - gas.work() - gas.heat()), 1e-9 * e1);
    EXPECT_GE(closestOverContact(gas), 1 - 1e-9);
    EXPECT_TRUE(insideTheWalls(gas));
}

TEST(ThermalWall, OutgoingFluxHasTheWallsMeans) {
    // Every wall at kT_w = 3 for a thin gas of mass 2: the normal speed leaving a wall has
    // mean sqrt(pi kT / 2m), the tangential component variance kT / m.
    struct Listener : ManyObserver {
        double sum = 0, sum2 = 0;
        uint64_t count = 0;
        void wallHit(uint32_t, int, double, double after) override {
            // The speed after the hit is negative for a disk leaving its wall, so the sign is
            // turned to sum positive speeds. Hits on all the walls are pooled, since they share
            // one temperature.
            sum += -after;
            sum2 += after * after;
            ++count;
        }
    } listener;
    ManyGasDef def;
    def.n = 200;
    def.mass = 2.0;
    def.periodic = false;
    def.packing = 0.01;
    def.frameTime = 20;
    def.observer = &listener;
    ManyGas gas;
    ASSERT_EQ(gas.start(def), StartError::None);
    const double kT = 3.0;
    for (int w = WALL_LEFT; w <= WALL_TOP; ++w) ASSERT_TRUE(gas.setWallTemperature(w, kT));
    for (int f = 0; f < 800; ++f) gas.advanceFrame();
    ASSERT_GT(listener.count, 20000u);
    const double mean = listener.sum / listener.count;
    // With kT = 3 and mass 2 this is sqrt(3 pi / 4), about 1.535.
    const double expected = std::sqrt(std::numbers::pi * kT / (2 * def.mass));
    // The normal speed's sd is sqrt(kT/m (2 - pi/2)); the mean's error that over sqrt(count).
    const double error = std::sqrt(kT / def.mass * (2 - std::numbers::pi / 2) / listener.count);
    // For 20000 hits the error is about 0.8 / 141 = 0.0057, so the mean may be off by at most
    // 0.028; more hits narrow this further.
    EXPECT_NEAR(mean, expected, 5 * error);
    // <v_n^2> = 2 kT / m.
    EXPECT_NEAR(listener.sum2 / listener.count, 2 * kT / def.mass, 0.03 * 2 * kT / def.mass);
    // And the gas comes to the wall's temperature.
    EXPECT_NEAR(gas.kineticEnergy() / def.n, kT, 0.15 * kT);
}

TEST(Divider, NeitherItNorThePistonsLetADiskOverlap) {
    ManyGasDef def = twoKinds(400, 0.3);
    def.divider = true;
    def.hole = 6.0;
    def.placement = Placement::Halves;
    ManyGas gas;
    ASSERT_EQ(gas.start(def), StartError::None);
    ASSERT_TRUE(gas.dividerPresent());
    ASSERT_TRUE(gas.setWallSpeed(WALL_LEFT, 1.0));
    ASSERT_TRUE(gas.setWallSpeed(WALL_BOTTOM, 0.3));
    const double mid = gas.wallPosition(WALL_RIGHT) / 2;
    // The hole is centred on the height, so its edges lie half of def.hole, 3, either side of the
    // middle. Change both together.
    const double lo = gas.height() / 2 - 3, hi = gas.height() / 2 + 3;
    bool stopped = false;
    int after = 0;
    // The frame in which the piston stops counts as the first of three, so the checks below also
    // cover two frames with the wall at rest.
    for (int f = 0; f < 200 && after < 3; ++f) {
        gas.advanceFrame();
        stopped = stopped || gas.wallStopped(WALL_LEFT);
        after += stopped ? 1 : 0;
        const auto s = snapshot(gas);
        for (uint32_t i = 0; i < gas.size(); ++i) {
            const double r = gas.species(gas.kindOf(i)).radius;
            // The solid parts are the segments x = mid, y <= lo and y >= hi: the point of
            // them nearest a centre in the hole's span is the nearer edge.
            double nearY = s.y[i];
            // Outside the hole's span nearY stays the disk's own y, so the distance is just |x -
            // mid|. Inside it, with edges at 17 and 23, a centre at y = 19 is measured to 17.
            if (s.y[i] > lo && s.y[i] < hi) nearY = s.y[i] - lo < hi - s.y[i] ? lo : hi;
            const double dx = s.x[i] - mid, dy = s.y[i] - nearY;
            ASSERT_GE(std::sqrt(dx * dx + dy * dy), r * (1 - 1e-9))
                << "disk " << i << " frame " << f;
        }
        ASSERT_GE(closestOverContact(gas), 1 - 1e-9) << "frame " << f;
        ASSERT_TRUE(insideTheWalls(gas)) << "frame " << f;
    }
    // The left half was squeezed until its disks would pass the limit: the piston stopped.
    EXPECT_TRUE(stopped);
    const double leftArea = (mid - gas.wallPosition(WALL_LEFT)) * gas.height();
    EXPECT_GT(leftArea, 0.0);
    EXPECT_EQ(gas.wallSpeed(WALL_LEFT), 0.0);
}

TEST(Divider, PutBackOnlyWhenNoDiskStraddlesIt) {
    ManyGasDef def = twoKinds(200, 0.2);
    def.divider = true;
    // Without a hole the divider is solid over the whole height, so a disk straddles it whenever
    // its centre is within a radius of mid, whatever its y.
    def.hole = 0;
    ManyGas gas;
    ASSERT_EQ(gas.start(def), StartError::None);
    ASSERT_EQ(gas.setDivider(false), ManyGas::DividerChange::Done);
    bool refused = false, done = false;
    for (int f = 0; f < 400 && !(refused && done); ++f) {
        gas.advanceFrame();
        const auto s = snapshot(gas);
        const double mid = gas.wallPosition(WALL_RIGHT) / 2;
        bool straddled = false;
        // Worked out from the positions before asking the gas, so its answer is held against an
        // independent one.
        for (uint32_t i = 0; i < gas.size(); ++i)
            straddled = straddled || std::fabs(s.x[i] - mid) < gas.species(gas.kindOf(i)).radius;
        const ManyGas::DividerChange change = gas.setDivider(true);
        EXPECT_EQ(change,
                  straddled ? ManyGas::DividerChange::Straddled : ManyGas::DividerChange::Done);
        refused = refused || straddled;
        if (change == ManyGas::DividerChange::Done) {
            done = true;
            // Taken out again, so that disks go on crossing the middle and the next frame can ask
            // afresh.
            gas.setDivider(false);
        }
    }
    EXPECT_TRUE(refused);
    ManyGas plain;
    ASSERT_EQ(plain.start(twoKinds(10, 0.1)), StartError::None);
    EXPECT_EQ(plain.setDivider(false), ManyGas::DividerChange::NoDivider);
}

TEST(Starts, EqualSpeedAndHotColdAndLeftHalf) {
    ManyGasDef def = twoKinds(500, 0.1);
    def.startKind = StartKind::EqualSpeed;
    def.kT = 2.0;
    ManyGas gas;
    ASSERT_EQ(gas.start(def), StartError::None);
    const auto s = snapshot(gas);
    const double speed0 = std::hypot(s.vx[0], s.vy[0]);
    for (uint32_t i = 0; i < gas.size(); ++i)
        ASSERT_NEAR(std::hypot(s.vx[i], s.vy[i]), speed0, 1e-12 * speed0);
    // Light and heavy disks are equal in number, so the mean mass is 2.5 and v^2 = 1.6 gives
    // energies 0.8 and 3.2, whose mean is kT = 2. The start meets this exactly, not just on
    // average, hence the tight bound.
    EXPECT_NEAR(gas.kineticEnergy() / gas.size(), 2.0, 1e-12);
    // The heavy kind (mass 4) starts four times hotter.
    EXPECT_NEAR(gas.kineticEnergyOfKind(1) / gas.kineticEnergyOfKind(0), 4.0, 1e-9);

    // The same def and gas are used again: fields set earlier stay in force, and start() replaces
    // the previous run.
    def.startKind = StartKind::HotCold;
    def.kTLeft = 3.0;
    def.kTRight = 0.5;
    def.divider = true;
    ASSERT_EQ(gas.start(def), StartError::None);
    const auto h = snapshot(gas);
    double left = 0, right = 0;
    uint32_t nl = 0;
    const double mid = gas.width() / 2;
    for (uint32_t i = 0; i < gas.size(); ++i) {
        const double m = gas.species(gas.kindOf(i)).mass;
        const double e = m * (h.vx[i] * h.vx[i] + h.vy[i] * h.vy[i]) / 2;
        if (h.x[i] < mid) {
            left += e;
            ++nl;
        } else {
            right += e;
        }
    }
    // Each half has to have its own temperature to rounding, although only 1000 disks share the
    // box; a plain random draw would miss by several percent.
    EXPECT_NEAR(left / nl, 3.0, 1e-9);
    EXPECT_NEAR(right / (gas.size() - nl), 0.5, 1e-9);

    def.startKind = StartKind::LeftHalf;
    ASSERT_EQ(gas.start(def), StartError::None);
    const auto l = snapshot(gas);
    // A disk must lie wholly in the left half, so its centre keeps a radius from the middle. mid
    // still comes from the hot and cold start, whose def differs only in the start kind.
    for (uint32_t i = 0; i < gas.size(); ++i)
        ASSERT_LE(l.x[i], mid - gas.species(gas.kindOf(i)).radius * (1 - 1e-12));
}

TEST(Reverse, TheGasRunsBackToItsStart) {
    ManyGasDef def = twoKinds(200, 0.2);
    ManyGas gas;
    ASSERT_EQ(gas.start(def), StartError::None);
    const auto start = snapshot(gas);
    for (int f = 0; f < 20; ++f) gas.advanceFrame();
    // Each collision involves two disks, so more than 400 among 400 disks means over two per disk
    // on average: enough for the way back to be a real test.
    ASSERT_GT(gas.stats().pairCollisions, 400u);
    gas.reverse();
    for (int f = 0; f < 20; ++f) gas.advanceFrame();
    const auto back = snapshot(gas);
    double worst = 0;
    // Only positions are compared, as the velocities come back with their signs turned. Rounding
    // errors grow at each collision of round disks, so the bound is far wider than an ulp.
    for (uint32_t i = 0; i < gas.size(); ++i)
        worst = std::fmax(worst, std::hypot(back.x[i] - start.x[i], back.y[i] - start.y[i]));
    EXPECT_LT(worst, 1e-6);
}

TEST(FrameGuard, EndsAFrameThatWouldNotEndAndCountsIt) {
    ManyGasDef def;
    def.n = 100;
    def.periodic = false;
    def.packing = 0.2;
    // No run could carry out all the events of so long a frame, so only the limit of 5000 events
    // can end it.
    def.frameTime = 1e300;
    def.maxEventsPerFrame = 5000;
    ManyGas gas;
    ASSERT_EQ(gas.start(def), StartError::None);
    gas.advanceFrame();
    gas.advanceFrame();
    EXPECT_EQ(gas.stats().framesCutShort, 2u);
    // Two frames of at most 5000 events each.
    EXPECT_LE(gas.stats().events, 10000u);
    EXPECT_TRUE(std::isfinite(gas.stats().time));
    def.frameTime = 0.1;
    ASSERT_EQ(gas.start(def), StartError::None);
    gas.advanceFrame();
    // The count was 2 before the new start, so this also shows that start() clears the statistics.
    EXPECT_EQ(gas.stats().framesCutShort, 0u);
}

}  // namespace
}  // namespace gasbox::many

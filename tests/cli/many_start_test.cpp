// What gasbox-sim checks of a many-disk start: the events it expects a frame to take against
// what the engine then does, whom a refusal blames, and where the lattice start stops.

#include "cli/many_start.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "sim/many/many_gas.h"

namespace gasbox::cli {
namespace {

// Compares what gasbox-sim predicts about a many-disk start with what ManyGas does once started.
// The first test turns a started gas into a ManyStart and holds its estimated event rate against
// the counted one, the second feeds frameWorkload oversized starts and reads the refusals, and the
// last brackets the lattice limits from both sides. The tests share no state, so they can run in
// any order.
ManyStart startOf(const many::ManyGas& gas, bool periodic) {
    ManyStart s;
    s.n = gas.size();
    s.radius = gas.radius();
    s.width = gas.width();
    s.height = gas.height();
    s.periodic = periodic;
    s.gravity = gas.gravity();
    s.frameTime = gas.frameTime();
    s.kinetic = gas.kineticEnergy();
    s.potential = gas.potentialEnergy();
    return s;
}

TEST(ManyStart, TheEstimatedEventsAreTheEnginesWithinAQuarter) {
    struct Case {
        double packing;
        bool periodic;
        double gravity;
    };
    for (const Case c : {Case{0.3, true, 0}, Case{0.05, false, 0}, Case{0.5, true, 0},
                         Case{0.1, false, 0.2}, Case{0.1, false, 2}}) {
        many::ManyGasDef def;
        def.n = 4000;
        def.radius = 1;
        def.packing = c.packing;
        def.periodic = c.periodic;
        def.gravity = c.gravity;
        def.frameTime = 1;
        many::ManyGas gas;
        ASSERT_EQ(gas.start(def), many::StartError::None);
        // Must come before the first advanceFrame: startOf copies the energies as they stand, and
        // the estimate has to foresee the settled gas from its starting energies alone.
        const double expected = eventsPerTime(startOf(gas, c.periodic));
        // Measured once the gas has fallen and settled: the estimate is of that equilibrium
        // (collisions within a few percent, walls and dense floors included).
        for (int f = 0; f < (c.gravity != 0 ? 300 : 20); ++f) gas.advanceFrame();
        // Has to be a copy, not a reference: it freezes the counters after settling, so that the
        // subtraction below leaves only the events of the next 20 frames.
        const many::ManyStats before = gas.stats();
        for (int f = 0; f < 20; ++f) gas.advanceFrame();
        const many::ManyStats& st = gas.stats();
        const double measured = static_cast<double>(st.pairCollisions + st.wallHits -
                                                    before.pairCollisions - before.wallHits) /
                                (st.time - before.time);
        EXPECT_NEAR(expected / measured, 1.0, 0.25) << "packing " << c.packing << " g " << c.gravity
                                                    << ": " << expected << " against " << measured;
    }
}

TEST(ManyStart, AFrameTooLongBlamesTheValueGiven) {
    ManyStart s;
    s.n = 1000;
    s.radius = 1;
    s.width = s.height = 256;
    s.frameTime = 1.5;
    s.kinetic = 1000;  // kT = 1: a few thousand events per unit time
    SimOptions o;
    EXPECT_TRUE(frameWorkload(o, s).ok());
    struct Case {
        const char* option;
        double kinetic, frameTime;
        const char* says;
    };
    // The last two cases have the same start and differ only in whether --frame-time was given, so
    // the changed wording can come only from the list of given options.
    for (const Case c : {Case{"--kT", 1e153, 1.5, "--kT 1e+150 is too hot for frames of time 1.5"},
                         Case{"--energy", 1e300, 1.5, "--energy 1e+300 is too much"},
                         Case{"--frame-time", 1000, 1e300, "--frame-time 1e+300 is too long"},
                         Case{"", 1000, 1e300, "frames of time 1e+300 are too long for 1000"}}) {
        SimOptions given;
        if (*c.option) given.given.push_back(c.option);
        // Set for every case, so a value being present is not what earns the blame. The --kT case
        // fits together: 1000 disks at kT 1e150 make the kinetic energy 1e153, yet the message
        // must quote the 1e150 that was typed.
        given.kT = 1e150;
        given.energy = 1e300;
        ManyStart t = s;
        t.kinetic = c.kinetic;
        t.frameTime = c.frameTime;
        const platform::Result<void> r = frameWorkload(given, t);
        ASSERT_FALSE(r.ok()) << c.says;
        EXPECT_NE(r.message().find(c.says), std::string::npos) << r.message();
        EXPECT_NE(r.message().find("at most 1e+09"), std::string::npos) << r.message();
    }
}

TEST(ManyStart, TheLatticeLimitsAreWhereTheStartStops) {
    // Four disks in a 4.5 box fit a square but not the lattice's shifted rows.
    const double r = latticeRadiusLimit(4, 4.5, 4.5, false);
    // Disks of radius 1 in a two by two square span 4 and would fit the 4.5 box, so a limit of 1
    // or more would mean the square was measured instead of the lattice.
    EXPECT_LT(r, 1.0);
    // One radius just inside the limit must start and one just outside must be refused; the
    // comparison with r below gives the expected answer for both.
    for (const double radius : {r * (1 - 1e-9), r * (1 + 1e-6)}) {
        many::ManyGasDef def;
        def.n = 4;
        def.radius = radius;
        def.width = def.height = 4.5;
        def.periodic = false;
        many::ManyGas gas;
        EXPECT_EQ(gas.start(def) == many::StartError::None, radius < r) << radius;
    }
    const double eta = latticePackingLimit(10000, false);
    EXPECT_GT(eta, 0.89);
    // 0.9069 is about pi / (2 sqrt 3), the densest packing of equal disks in the plane, which a
    // walled box cannot reach.
    EXPECT_LT(eta, 0.9069);
    for (const double packing : {eta - 1e-6, eta + 1e-6}) {
        many::ManyGasDef def;
        def.n = 10000;
        def.radius = 1;
        def.packing = packing;
        def.periodic = false;
        many::ManyGas gas;
        EXPECT_EQ(gas.start(def) == many::StartError::None, packing < eta) << packing;
    }
}

}  // namespace
}  // namespace gasbox::cli

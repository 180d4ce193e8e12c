// The start of a many-disk run: the lattice at any n and packing, the velocities, the refusals.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "many_fixture.h"
#include "sim/many/many_gas.h"

namespace gasbox::many {
namespace {

struct StartCase {
    uint32_t n;
    double packing;
    bool periodic;
};

class LatticeStart : public ::testing::TestWithParam<StartCase> {};

TEST_P(LatticeStart, FillsTheBoxWithoutOverlapAtTheAskedTemperature) {
    const StartCase c = GetParam();
    ManyGasDef def;
    def.n = c.n;
    def.packing = c.packing;
    def.periodic = c.periodic;
    def.radius = 1.5;
    def.kT = 2.0;
    ManyGas gas;
    ASSERT_EQ(gas.start(def), StartError::None);
    ASSERT_EQ(gas.size(), c.n);
    EXPECT_DOUBLE_EQ(gas.width(), boxSideFor(c.n, 1.5, c.packing));
    EXPECT_GE(testing::closestPairOverDiameter(gas), 1 - 1e-12);
    if (!c.periodic) {
        EXPECT_TRUE(testing::allInsideWalls(gas, 0.0));
    }
    const testing::Snapshot s = testing::snapshot(gas);
    double minX = INFINITY, maxX = -INFINITY, minY = INFINITY, maxY = -INFINITY;
    for (uint32_t i = 0; i < c.n; ++i) {
        minX = std::fmin(minX, s.x[i]), maxX = std::fmax(maxX, s.x[i]);
        minY = std::fmin(minY, s.y[i]), maxY = std::fmax(maxY, s.y[i]);
    }
    if (c.n >= 100) {
        // The lattice fills the box: no band along a side is left empty.
        const double w = gas.width(), h = gas.height();
        EXPECT_LT(minX, 0.1 * w);
        EXPECT_GT(maxX, 0.9 * w);
        EXPECT_LT(minY, 0.1 * h);
        EXPECT_GT(maxY, 0.9 * h);
    }
    EXPECT_NEAR(gas.kineticEnergy(), c.n * 2.0, 1e-9 * c.n);
    if (c.n >= 2) {
        EXPECT_NEAR(testing::momentumX(gas), 0, 1e-10 * c.n);
        EXPECT_NEAR(testing::momentumY(gas), 0, 1e-10 * c.n);
    }
}

INSTANTIATE_TEST_SUITE_P(ManyGas, LatticeStart,
                         ::testing::Values(StartCase{1, 0.01, false}, StartCase{2, 0.3, false},
                                           StartCase{7, 0.2, false}, StartCase{1000, 0.5, true},
                                           StartCase{1000, 0.5, false}, StartCase{997, 0.85, true},
                                           StartCase{4097, 0.7, false}, StartCase{1024, 0.84, true},
                                           StartCase{100, 0.001, true},
                                           StartCase{30000, 0.5, true}),
                         [](const ::testing::TestParamInfo<StartCase>& info) {
                             std::string name = "n";
                             name += std::to_string(info.param.n);
                             name += "_packing";
                             name += std::to_string(static_cast<int>(info.param.packing * 1000));
                             name += info.param.periodic ? "_periodic" : "_walls";
                             return name;
                         });

TEST(LatticeStart, AGivenKineticEnergyWinsOverKT) {
    ManyGasDef def;
    def.n = 500;
    def.kineticEnergy = 123.0;
    def.mass = 3.0;
    ManyGas gas;
    ASSERT_EQ(gas.start(def), StartError::None);
    EXPECT_NEAR(gas.kineticEnergy(), 123.0, 1e-10);
}

TEST(LatticeStart, TheBoxSideHoldsThePacking) {
    EXPECT_DOUBLE_EQ(boxSideFor(1000, 1.0, 0.5), std::sqrt(1000 * std::numbers::pi / 0.5));
    EXPECT_DOUBLE_EQ(boxSideFor(25, 5.0, 25 * std::numbers::pi * 25 / (256.0 * 256.0)), 256.0);
    for (double bad : {0.0, -0.1, 1.0, std::nan("")})
        EXPECT_EQ(boxSideFor(10, 1.0, bad), 0.0) << bad;
    EXPECT_EQ(boxSideFor(0, 1.0, 0.5), 0.0);
    EXPECT_EQ(boxSideFor(10, 0.0, 0.5), 0.0);
}

struct RefusalCase {
    const char* name;
    ManyGasDef def;
    StartError error;
};

ManyGasDef with(void (*change)(ManyGasDef&)) {
    ManyGasDef def;
    change(def);
    return def;
}

class Refusals : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(Refusals, LeaveAnEmptyGas) {
    ManyGas gas;
    ManyGasDef fine;
    ASSERT_EQ(gas.start(fine), StartError::None);
    EXPECT_EQ(gas.start(GetParam().def), GetParam().error);
    EXPECT_EQ(gas.size(), 0u);
    gas.advanceFrame();  // nothing to do, and no crash
    EXPECT_EQ(gas.stats().events, 0u);
    EXPECT_NE(std::string(startErrorText(GetParam().error)), "unknown error");
}

INSTANTIATE_TEST_SUITE_P(
    ManyGas, Refusals,
    ::testing::Values(
        RefusalCase{"NoDisks", with([](ManyGasDef& d) { d.n = 0; }), StartError::NoDisks},
        RefusalCase{"TooManyDisks", with([](ManyGasDef& d) { d.n = MAX_DISKS + 1; }),
                    StartError::NoDisks},
        RefusalCase{"ZeroRadius", with([](ManyGasDef& d) { d.radius = 0; }), StartError::BadRadius},
        RefusalCase{"NaNRadius", with([](ManyGasDef& d) { d.radius = NAN; }),
                    StartError::BadRadius},
        RefusalCase{"NegativeMass", with([](ManyGasDef& d) { d.mass = -1; }), StartError::BadMass},
        RefusalCase{"PackingOne", with([](ManyGasDef& d) { d.packing = 1.0; }), StartError::BadBox},
        RefusalCase{"InfiniteWidth", with([](ManyGasDef& d) { d.width = INFINITY; }),
                    StartError::BadBox},
        RefusalCase{"OverClosePacked", with([](ManyGasDef& d) { d.packing = 0.95; }),
                    StartError::TooDense},
        RefusalCase{"WallsTooTight", with([](ManyGasDef& d) {
                        d.periodic = false;
                        d.width = d.height = 30;
                    }),
                    StartError::TooDense},
        RefusalCase{"PeriodicTooSmall", with([](ManyGasDef& d) {
                        d.n = 2;
                        d.width = d.height = 8;
                    }),
                    StartError::BoxTooSmall},
        RefusalCase{"WallsTwoRadiiApart", with([](ManyGasDef& d) {
                        d.n = 1;
                        d.periodic = false;
                        d.width = 2;
                        d.height = 10;
                    }),
                    StartError::BoxTooSmall},
        RefusalCase{"LatticeTouchingBetweenWalls", with([](ManyGasDef& d) {
                        d.n = 3;
                        d.periodic = false;
                        d.width = 6;
                        d.height = 2.5;
                    }),
                    StartError::BoxTooSmall},
        RefusalCase{"KindWithoutDisks", with([](ManyGasDef& d) {
                        d.species = {Species{10, 1, 1}, Species{0, 1, 1}};
                    }),
                    StartError::BadSpecies},
        RefusalCase{"KindOfNoMass", with([](ManyGasDef& d) {
                        d.species = {Species{10, 1, 1}, Species{5, 0, 1}};
                    }),
                    StartError::BadMass},
        RefusalCase{"DividerInAPeriodicBox", with([](ManyGasDef& d) { d.divider = true; }),
                    StartError::BadDivider},
        RefusalCase{"DividerUnderGravity", with([](ManyGasDef& d) {
                        d.periodic = false;
                        d.divider = true;
                        d.gravity = 1;
                    }),
                    StartError::BadDivider},
        RefusalCase{"HoleAsHighAsTheBox", with([](ManyGasDef& d) {
                        d.periodic = false;
                        d.divider = true;
                        d.width = d.height = 100;
                        d.hole = 100;
                    }),
                    StartError::BadDivider},
        RefusalCase{"NegativeKT", with([](ManyGasDef& d) { d.kT = -1; }),
                    StartError::BadTemperature},
        RefusalCase{"GravityInAPeriodicBox", with([](ManyGasDef& d) { d.gravity = 1; }),
                    StartError::BadGravity},
        RefusalCase{"NegativeFrameTime", with([](ManyGasDef& d) { d.frameTime = -1; }),
                    StartError::BadFrameTime}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace gasbox::many

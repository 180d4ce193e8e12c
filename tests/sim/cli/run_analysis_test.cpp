// What gasbox-sim reports of a run: each of the gas's walls lands on its own pressure, per unit
// time and unit length of the contact line; and the hard-disk equation of state it compares with.

#include "sim/cli/run_analysis.h"

#include <gtest/gtest.h>

#include "sim/gas.h"

namespace gasbox::cli {
namespace {

TEST(RunAnalysis, EachWallOfTheGasTakesItsOwnImpulse) {
    struct Case {
        int16_t gasWall;
        Wall wall;
    };
    for (const Case c : {Case{WALL_LEFT, LEFT}, Case{WALL_RIGHT, RIGHT}, Case{WALL_BOTTOM, BOTTOM},
                         Case{WALL_TOP, TOP}}) {
        GasSetup setup;
        setup.n = 1;
        setup.radius = 20;
        setup.gravity = 0;
        setup.energy = 0.5;
        RunAnalysis a(setup, 10, 64);
        const double y[] = {100}, vx[] = {1}, vy[] = {0};
        for (int f = 0; f < 64; ++f) {
            a.wallHit(c.gasWall, 3.0, -3.0);  // an impulse of 6 every frame of time 2
            a.endFrame(y, vx, vy, 1, 2.0);
        }
        EXPECT_EQ(a.wallLength(), 216.0);
        const PressureResult p = a.pressure();
        for (int w = 0; w < 4; ++w)
            EXPECT_DOUBLE_EQ(p.pressure[static_cast<size_t>(w)], w == c.wall ? 6.0 / 2 / 216 : 0.0)
                << "gas wall " << c.gasWall << ", pressure " << w;
    }
}

TEST(HardDiskCompressibility, IdealAtNoPackingAndRisingWithIt) {
    EXPECT_EQ(hardDiskCompressibility(0.0), 1.0);
    EXPECT_DOUBLE_EQ(hardDiskCompressibility(0.5), (1 + 0.25 / 8) / 0.25);
    EXPECT_GT(hardDiskCompressibility(0.3), hardDiskCompressibility(0.2));
}

}  // namespace
}  // namespace gasbox::cli

// The page's module through its C interface, as the page calls it: values the motion cannot
// hold are refused and leave the run as it was, a refused start keeps the last run whole, and
// no frame is endless.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

extern "C" {
int gb_start(int n, double radius, double gravity, double frameTime);
int gb_refusal();
double gb_refusal_limit();
int gb_start_error();
int gb_max_disks();
void gb_advance(int frames);
int gb_count();
int gb_many();
const double* gb_x();
const double* gb_y();
const double* gb_vx();
const double* gb_vy();
int gb_scale_speeds(double f);
int gb_set_gravity(double g);
int gb_set_frame_time(double t);
double gb_frames_cut_short();
double gb_wall_impulse(int wall);
double gb_frame_impulse(int wall);
double gb_time();
double gb_events();
double gb_energy();
double gb_cdf(int quantity, int finiteN, double x, double kT);
}

namespace {

constexpr double INF = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// The refusal codes the page knows (gas_module.cpp).
enum { DISK_COUNT = 20, RADIUS = 21, NOT_FINITE = 22, KINETIC = 23, GRAVITY = 24, FRAME_TIME = 25 };

// Every disk's numbers finite, the energy too.
void expectFinite(const char* what) {
    const int n = gb_count();
    ASSERT_GT(n, 0) << what;
    for (int i = 0; i < n; ++i) {
        ASSERT_TRUE(std::isfinite(gb_x()[i]) && std::isfinite(gb_y()[i]) &&
                    std::isfinite(gb_vx()[i]) && std::isfinite(gb_vy()[i]))
            << what << ": disk " << i;
    }
    EXPECT_TRUE(std::isfinite(gb_energy())) << what;
    EXPECT_TRUE(std::isfinite(gb_time())) << what;
}

struct Snapshot {
    int n, many;
    double x0, vx0, energy, time;
};
Snapshot snapshot() {
    return {gb_count(), gb_many(), gb_x()[0], gb_vx()[0], gb_energy(), gb_time()};
}
void expectSame(const Snapshot& a, const Snapshot& b, const char* what) {
    EXPECT_EQ(a.n, b.n) << what;
    EXPECT_EQ(a.many, b.many) << what;
    EXPECT_EQ(a.x0, b.x0) << what;
    EXPECT_EQ(a.vx0, b.vx0) << what;
    EXPECT_EQ(a.energy, b.energy) << what;
    EXPECT_EQ(a.time, b.time) << what;
}

// A change between frames the motion cannot hold, on either engine: refused with its reason,
// the gas as it was, and the next frames finite.
TEST(ModuleRefusals, ChangesTheMotionCannotHoldLeaveTheGasAsItWas) {
    enum Change { GRAVITY_TO, SCALE_BY, SCALE_TWICE_BY, FRAME_TIME_TO };
    struct Case {
        int n;
        Change change;
        double value;
        int why;
    };
    const Case cases[] = {
        {25, GRAVITY_TO, 1e308, GRAVITY},       {50, GRAVITY_TO, 1e308, GRAVITY},
        {25, GRAVITY_TO, -1e300, GRAVITY},      {50, GRAVITY_TO, INF, NOT_FINITE},
        {25, SCALE_TWICE_BY, 1e200, KINETIC},   {50, SCALE_TWICE_BY, 1e200, KINETIC},
        {25, SCALE_BY, 1e160, KINETIC},         {50, SCALE_BY, NaN, NOT_FINITE},
        {25, FRAME_TIME_TO, 1e300, FRAME_TIME}, {50, FRAME_TIME_TO, 1e300, FRAME_TIME},
        {50, FRAME_TIME_TO, -1, FRAME_TIME},    {25, FRAME_TIME_TO, INF, NOT_FINITE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "n " << c.n << " change " << c.change << " to " << c.value);
        ASSERT_EQ(gb_start(c.n, 1, 1, 1.5), c.n);
        gb_advance(3);
        const Snapshot before = snapshot();
        int accepted = 0;
        switch (c.change) {
            case GRAVITY_TO:
                accepted = gb_set_gravity(c.value);
                break;
            case SCALE_BY:
                accepted = gb_scale_speeds(c.value);
                break;
            case SCALE_TWICE_BY:
                accepted = gb_scale_speeds(c.value) & gb_scale_speeds(c.value);
                break;
            case FRAME_TIME_TO:
                accepted = gb_set_frame_time(c.value);
                break;
        }
        EXPECT_EQ(accepted, 0);
        EXPECT_EQ(gb_refusal(), c.why);
        if (c.why == GRAVITY || c.why == KINETIC) {
            EXPECT_GT(gb_refusal_limit(), 0);
        }
        if (c.change != SCALE_TWICE_BY) expectSame(before, snapshot(), "refused");
        gb_advance(3);
        expectFinite("three frames after the refusal");
        EXPECT_GT(gb_time(), before.time);
    }
}

// What the checks let through still runs: ordinary changes are taken.
TEST(ModuleRefusals, OrdinaryChangesAreTaken) {
    for (const int n : {25, 50}) {
        ASSERT_EQ(gb_start(n, 1, 1, 1.5), n);
        EXPECT_EQ(gb_set_gravity(-2), 1);
        EXPECT_EQ(gb_scale_speeds(1.1), 1);
        EXPECT_EQ(gb_scale_speeds(1 / 1.1), 1);
        EXPECT_EQ(gb_set_frame_time(0), 1);
        EXPECT_EQ(gb_set_frame_time(0.7), 1);
        EXPECT_EQ(gb_refusal(), 0);
        gb_advance(5);
        expectFinite("after ordinary changes");
    }
}

// Starts refused: the last run goes on, whole (its count, its engine, its arrays).
TEST(ModuleRefusals, ARefusedStartKeepsTheLastRun) {
    struct Case {
        int lastN;
        double lastR;
        int n;
        double r, g, t;
        int why;
    };
    const Case cases[] = {
        {2000, 1, 5000, 5, 1, 1.5, 6},  // the many-disk gas's TooDense
        {5, 20, 5000, 5, 1, 1.5, 6},    // an exact run before it
        {2000, 1, 30, 1, 1e308, 1.5, GRAVITY}, {5, 20, 25, 5, 1e308, 1.5, GRAVITY},
        {30, 1, 25, 30, 1, 1.5, RADIUS},       {30, 1, 0, 1, 1, 1.5, DISK_COUNT},
        {5, 20, -5, 1, 1, 1.5, DISK_COUNT},    {5, 20, 1000000, 0.05, 1, 1.5, DISK_COUNT},
        {30, 1, 30, 1, 1, 1e300, FRAME_TIME},  {30, 1, 30, NaN, 1, 1.5, NOT_FINITE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "after " << c.lastN << " disks, " << c.n << " R " << c.r
                                        << " g " << c.g << " t " << c.t);
        ASSERT_EQ(gb_start(c.lastN, c.lastR, 1, 1.5), c.lastN);
        gb_advance(2);
        const Snapshot before = snapshot();
        EXPECT_EQ(gb_start(c.n, c.r, c.g, c.t), 0);
        EXPECT_EQ(gb_refusal(), c.why);
        EXPECT_EQ(gb_start_error(), c.why);
        if (c.why == DISK_COUNT) {
            EXPECT_EQ(gb_refusal_limit(), gb_max_disks());
        }
        expectSame(before, snapshot(), "the refused start");
        gb_advance(2);
        EXPECT_EQ(gb_count(), c.lastN);
        EXPECT_GT(gb_time(), before.time);
        expectFinite("the last run moved on");
    }
}

// Frames whose time holds more events than a frame may take end early, are counted, and
// leave the gas finite: a long frame time, a strong pull, many heatings.
TEST(ModuleFrames, EveryFrameEndsAndSaysWhenCutShort) {
    struct Case {
        int n;
        double r, g, t;
        int heatings;
    };
    const Case cases[] = {
        {26, 1, 1, 1e6, 0},   {50, 1, 1e15, 1.5, 0}, {50, 1, 1e30, 1.5, 0},
        {30, 1, 1, 1.5, 200}, {25, 5, 1, 1e6, 0},    {25, 5, 1, 1.5, 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.n << " disks R " << c.r << " g " << c.g << " t " << c.t
                                        << " heated " << c.heatings << " times");
        ASSERT_EQ(gb_start(c.n, c.r, c.g, c.t), c.n);
        for (int i = 0; i < c.heatings; ++i) ASSERT_EQ(gb_scale_speeds(1.1), 1) << i;
        const double events = gb_events();
        gb_advance(3);
        EXPECT_GE(gb_frames_cut_short(), 1);
        // Three frames, each within its budget (and the slice that crossed it).
        EXPECT_LT(gb_events() - events, 3 * 2.5e6);
        EXPECT_LT(gb_time(), 3 * c.t);
        expectFinite("after frames cut short");
    }
    ASSERT_EQ(gb_start(30, 1, 1, 1.5), 30);
    gb_advance(20);
    EXPECT_EQ(gb_frames_cut_short(), 0) << "ordinary frames run whole";
    EXPECT_DOUBLE_EQ(gb_time(), 30.0);
}

// After a heat and cool cycle the walls' totals since the start are some 1e23, and the
// impulses of a frame, of order 1, vanish in them; the frame's own sums keep them: the floor
// carries the disks' weight, n g per unit time.
TEST(ModuleFrames, AFramesWallImpulseSurvivesAHeatAndCoolCycle) {
    ASSERT_EQ(gb_start(25, 5, 1, 1.5), 25);
    for (int i = 0; i < 400; ++i) ASSERT_EQ(gb_scale_speeds(1.1), 1);
    gb_advance(1);
    for (int i = 0; i < 400; ++i) ASSERT_EQ(gb_scale_speeds(1 / 1.1), 1);
    gb_advance(50);
    EXPECT_GT(gb_wall_impulse(2), 1e15) << "the total since the start";
    const double t0 = gb_time();
    double floor = 0;
    for (int f = 0; f < 400; ++f) {
        gb_advance(1);
        floor += gb_frame_impulse(2);
    }
    const double weight = 25 * 1.0 * (gb_time() - t0);
    EXPECT_GT(floor, 0.5 * weight);
    EXPECT_LT(floor, 2 * weight);
}

// The laws at a temperature are refused at or below 0: no number from a formula outside it.
TEST(ModuleLaws, TheLawsAtATemperatureNeedOneAboveZero) {
    ASSERT_EQ(gb_start(25, 5, 1, 1.5), 25);
    for (const int q : {0, 2, 3}) {
        for (const double kT : {-1.0, 0.0, NaN, INF, -INF})
            EXPECT_TRUE(std::isnan(gb_cdf(q, 0, 1, kT))) << "quantity " << q << " kT " << kT;
        const double p = gb_cdf(q, 0, 10, 1);
        EXPECT_TRUE(p >= 0 && p <= 1) << "quantity " << q << ": " << p;
    }
}

}  // namespace

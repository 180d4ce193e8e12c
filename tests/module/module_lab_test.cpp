// The page module's experiments through its C interface: a lab run's kinds, pistons, divider
// and time backwards, and a plain start ending the lab.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

extern "C" {
int gb_start(int n, double radius, double gravity, double frameTime);
int gb_lab_start(int n1, double m1, double r1, int n2, double m2, double r2, double g, double t,
                 double kT, int start, int placement, double hole, double hot);
int gb_lab();
void gb_lab_advance();
int gb_count();
const double* gb_x();
const double* gb_y();
int gb_set_wall_speed(int wall, double speed);
int gb_set_wall_temperature(int wall, double kT);
double gb_wall_position(int wall);
double gb_wall_speed(int wall);
int gb_set_divider(int present);
int gb_divider_present();
double gb_lab_work();
double gb_lab_width();
double gb_lab_kinetic();
int gb_lab_kinds();
const uint8_t* gb_lab_kind_of();
double gb_lab_kT(int k);
double gb_lab_left(int k);
double gb_lab_pressure(int wall);
double gb_lab_H();
double gb_lab_H_eq();
int gb_reverse();
void gb_advance(int frames);
}

namespace {

TEST(ModuleLab, TwoKindsShareTheirEnergyFromEqualSpeeds) {
    // Equal speeds: the heavy kind starts with four times the light one's kinetic energy.
    ASSERT_EQ(gb_lab_start(400, 1, 2, 400, 4, 2, 0, 1, 10, 1, 0, -1, 1), 800);
    EXPECT_EQ(gb_lab(), 1);
    EXPECT_EQ(gb_lab_kinds(), 2);
    EXPECT_NEAR(gb_lab_kT(1) / gb_lab_kT(0), 4.0, 1e-9);
    EXPECT_GT(gb_lab_H(), gb_lab_H_eq());
    int heavy = 0;
    for (int i = 0; i < gb_count(); ++i) heavy += gb_lab_kind_of()[i];
    EXPECT_EQ(heavy, 400);
    for (int f = 0; f < 60; ++f) gb_lab_advance();
    EXPECT_NEAR(gb_lab_kT(1) / gb_lab_kT(0), 1.0, 0.15);
    EXPECT_NEAR(gb_lab_H(), gb_lab_H_eq(), 0.05 * std::fabs(gb_lab_H_eq()) + 0.05);
    // A plain start ends the lab.
    ASSERT_EQ(gb_start(25, 5, 1, 1.5), 25);
    EXPECT_EQ(gb_lab(), 0);
    EXPECT_TRUE(std::isnan(gb_lab_kT(0)));
}

TEST(ModuleLab, APistonDoesWorkAndTheWallsFeelPressure) {
    ASSERT_EQ(gb_lab_start(500, 1, 1.5, 0, 1, 1, 0, 0.5, 10, 0, 0, -1, 1), 500);
    const double e0 = gb_lab_kinetic();
    ASSERT_EQ(gb_set_wall_speed(2, 4), 1);
    for (int f = 0; f < 20; ++f) gb_lab_advance();
    EXPECT_NEAR(gb_wall_position(2), 256 - 4 * 20 * 0.5, 1e-9);
    EXPECT_NEAR(gb_lab_width(), gb_wall_position(2) - gb_wall_position(1), 1e-9);
    EXPECT_GT(gb_lab_work(), 0);
    EXPECT_NEAR(gb_lab_kinetic() - e0, gb_lab_work(), 1e-6 * e0);
    for (int w = 1; w <= 4; ++w) EXPECT_GT(gb_lab_pressure(w), 0) << w;
    EXPECT_EQ(gb_set_wall_speed(2, NAN), 0);
    EXPECT_EQ(gb_set_wall_temperature(3, 5), 1);
}

TEST(ModuleLab, AWallGoingOutStopsAtTheSideOfThePagesBox) {
    // In from the side, then out faster than a frame can hold: each wall stops on the box's
    // side, every disk inside it, and the work the gas did is its kinetic energy lost.
    ASSERT_EQ(gb_lab_start(500, 1, 1.5, 0, 1, 1, 0, 0.5, 10, 0, 0, -1, 1), 500);
    const double e0 = gb_lab_kinetic();
    ASSERT_EQ(gb_set_wall_speed(2, 20), 1);
    ASSERT_EQ(gb_set_wall_speed(4, 7), 1);
    for (int f = 0; f < 3; ++f) gb_lab_advance();
    EXPECT_NEAR(gb_wall_position(2), 256 - 20 * 3 * 0.5, 1e-9);
    ASSERT_EQ(gb_set_wall_speed(2, -50), 1);
    ASSERT_EQ(gb_set_wall_speed(4, -50), 1);
    ASSERT_EQ(gb_set_wall_speed(1, -5), 1);  // the left wall already on its side
    for (int f = 0; f < 4; ++f) {
        gb_lab_advance();
        EXPECT_LE(gb_wall_position(2), 256 + 1e-9) << f;
        EXPECT_LE(gb_wall_position(4), 256 + 1e-9) << f;
        EXPECT_GE(gb_wall_position(1), 0.0) << f;
    }
    EXPECT_NEAR(gb_wall_position(2), 256, 1e-9);
    EXPECT_NEAR(gb_wall_position(4), 256, 1e-9);
    EXPECT_EQ(gb_wall_position(1), 0.0);
    for (int w = 1; w <= 4; ++w) EXPECT_EQ(gb_wall_speed(w), 0.0) << w;
    for (int i = 0; i < gb_count(); ++i) {
        ASSERT_TRUE(gb_x()[i] > 0 && gb_x()[i] < 256) << i;
        ASSERT_TRUE(gb_y()[i] > 0 && gb_y()[i] < 256) << i;
    }
    EXPECT_NEAR(gb_lab_kinetic() - e0, gb_lab_work(), 1e-6 * e0);
}

TEST(ModuleLab, TheDividerKeepsAKindLeftUntilTakenOut) {
    ASSERT_EQ(gb_lab_start(300, 1, 1.5, 0, 1, 1, 0, 1, 10, 3, 0, 0, 1), 300);
    EXPECT_EQ(gb_divider_present(), 1);
    for (int f = 0; f < 10; ++f) gb_lab_advance();
    EXPECT_EQ(gb_lab_left(0), 1.0);
    EXPECT_EQ(gb_set_divider(0), 0);
    EXPECT_EQ(gb_divider_present(), 0);
    for (int f = 0; f < 150; ++f) gb_lab_advance();
    EXPECT_NEAR(gb_lab_left(0), 0.5, 0.12);
}

// Run forward, reverse, run as long again: the disks come back to where they started.
double comeBack(int frames) {
    std::vector<double> x0(gb_x(), gb_x() + gb_count()), y0(gb_y(), gb_y() + gb_count());
    for (int f = 0; f < frames; ++f) gb_lab_advance();
    gb_reverse();
    for (int f = 0; f < frames; ++f) gb_lab_advance();
    double worst = 0;
    for (int i = 0; i < gb_count(); ++i)
        worst = std::fmax(worst, std::hypot(gb_x()[i] - x0[i], gb_y()[i] - y0[i]));
    return worst;
}

TEST(ModuleLab, TimeBackwardsComesBackFromAShortRunOnly) {
    ASSERT_GT(gb_lab_start(1000, 1, 2, 0, 1, 1, 0, 0.5, 10, 0, 0, -1, 1), 0);
    EXPECT_LT(comeBack(4), 1e-6);
    ASSERT_GT(gb_lab_start(1000, 1, 2, 0, 1, 1, 0, 0.5, 10, 0, 0, -1, 1), 0);
    EXPECT_GT(comeBack(400), 10.0);
    // The exact gas too.
    ASSERT_EQ(gb_start(25, 5, 1, 1.5), 25);
    std::vector<double> x0(gb_x(), gb_x() + 25);
    for (int f = 0; f < 3; ++f) gb_advance(1);
    ASSERT_EQ(gb_reverse(), 1);
    for (int f = 0; f < 3; ++f) gb_advance(1);
    for (int i = 0; i < 25; ++i) EXPECT_NEAR(gb_x()[i], x0[i], 1e-6) << i;
}

}  // namespace

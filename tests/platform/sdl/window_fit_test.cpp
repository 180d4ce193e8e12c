#include "platform/sdl/window_fit.h"

#include <gtest/gtest.h>

namespace {

using platform::largestScale;
using platform::placePicture;
using platform::scaleFactors;

// The pixel shapes of the modes on a 4:3 display: width over height of one pixel.
constexpr double VGA = 1.0;
constexpr double EGA_LOW = 4.0 * 200 / (3.0 * 640);
constexpr double HERCULES = 4.0 * 348 / (3.0 * 720);

TEST(WindowFit, WholeFactorsKeepThePixelShape) {
    struct Case {
        int scale;
        double aspect;
        int across, down;
    } cases[] = {
        {1, VGA, 1, 1},     {3, VGA, 3, 3},      {1, EGA_LOW, 1, 2},  {2, EGA_LOW, 2, 5},
        {3, EGA_LOW, 3, 7}, {1, HERCULES, 1, 2}, {2, HERCULES, 2, 3}, {0, VGA, 1, 1},
    };
    for (const Case& c : cases) {
        const auto f = scaleFactors(c.scale, c.aspect);
        EXPECT_EQ(f.across, c.across) << c.scale << " " << c.aspect;
        EXPECT_EQ(f.down, c.down) << c.scale << " " << c.aspect;
    }
}

TEST(WindowFit, LargestScaleThatFits) {
    EXPECT_EQ(largestScale(1584, 1152, 640, 480, VGA), 2);
    EXPECT_EQ(largestScale(1280, 960, 640, 480, VGA), 2);  // exactly
    EXPECT_EQ(largestScale(1279, 960, 640, 480, VGA), 1);
    EXPECT_EQ(largestScale(1584, 1152, 640, 200, EGA_LOW), 2);
    EXPECT_EQ(largestScale(1584, 1152, 720, 348, HERCULES), 2);
    EXPECT_EQ(largestScale(639, 480, 640, 480, VGA), 0);
    EXPECT_EQ(largestScale(1000, 1000, 0, 480, VGA), 0);
}

TEST(WindowFit, PictureCentredAtTheLargestWholeScale) {
    struct Case {
        int windowWidth, windowHeight, width, height;
        double aspect;
        int x, y, w, h;
    } cases[] = {
        {1280, 960, 640, 480, VGA, 0, 0, 1280, 960},
        {1500, 1100, 640, 480, VGA, 110, 70, 1280, 960},
        {700, 500, 640, 480, VGA, 30, 10, 640, 480},
        {1280, 1000, 640, 200, EGA_LOW, 0, 0, 1280, 1000},
        {1440, 1044, 720, 348, HERCULES, 0, 0, 1440, 1044},
        // Too small for scale 1: shrunk to fit, shape kept.
        {320, 480, 640, 480, VGA, 0, 120, 320, 240},
        {600, 400, 640, 480, VGA, 33, 0, 533, 400},
    };
    for (const Case& c : cases) {
        const auto p = placePicture(c.windowWidth, c.windowHeight, c.width, c.height, c.aspect);
        EXPECT_EQ(p.x, c.x) << c.windowWidth << "x" << c.windowHeight;
        EXPECT_EQ(p.y, c.y) << c.windowWidth << "x" << c.windowHeight;
        EXPECT_EQ(p.width, c.w) << c.windowWidth << "x" << c.windowHeight;
        EXPECT_EQ(p.height, c.h) << c.windowWidth << "x" << c.windowHeight;
    }
    const auto none = placePicture(0, 0, 640, 480, VGA);
    EXPECT_EQ(none.width, 0);
    EXPECT_EQ(none.height, 0);
}

}  // namespace

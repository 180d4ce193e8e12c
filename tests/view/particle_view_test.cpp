#include "view/particle_view.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <vector>

#include "charts/charts.h"
#include "platform/machine/graphics.h"
#include "platform/machine/video.h"
#include "sim/gas.h"
#include "tests/support/fresh_machine.h"
#include "ui/windows/frame_style.h"
#include "ui/windows/screen.h"
#include "ui/windows/window.h"

namespace gasbox {
namespace {

using platform::readScreenPixel;

// The box window of the 640 x 480 layout: outer 2..233, a line frame, so the inner rectangle
// is 3..232 (w = h = 229) and the scale maps 0..256 onto it.
class DiskDrawing : public test::FreshMachine {
  protected:
    static constexpr int16_t IN = 3;

    void SetUp() override {
        FreshMachine::SetUp();
        screen.emplace();
        startRun(20);
        box = createWindow(Rect{2, 233, 2, 233}, screen->styles().line(14), 0,
                           WindowOptions{.clearOnClose = true});
        screen->select(*box);
        scale = chartScale(*box, 0, 256, 0, 256);
    }
    uint8_t at(int x, int y) const { return readScreenPixel(IN + x, IN + y); }
    // Pixels of the window's inner rectangle with the given colour.
    int count(uint8_t colour) const {
        int c = 0;
        for (int y = 0; y <= 229; ++y)
            for (int x = 0; x <= 229; ++x) c += at(x, y) == colour;
        return c;
    }
    // A run of all the disks the arrays hold, placed by hand; the view draws disks 1..n.
    void startRun(double r) {
        GasDef def;
        def.n = MAX_PARTICLES;
        def.radius = r;
        startGas(gas, def);
        view.drawnFlag = 0;
    }
    void place(int16_t i, double x, double y) {
        gas.disks.posX[i] = x;
        gas.disks.posY[i] = y;
    }
    void draw(int16_t n) {
        gas.n = n;
        drawParticles(view, gas, scale, box->fillColour);
    }

    std::optional<Screen> screen;
    Window* box = nullptr;
    ChartScale scale;
    Gas gas;
    ParticleView view;
};

// A fresh view draws each disk in the colour of its number, and, having drawn nothing yet,
// its first erasing touches only the window's corner, where it believes the disks were.
TEST_F(DiskDrawing, FreshViewColoursEachDiskByItsNumberAndErasesOnlyTheCorner) {
    startRun(4);  // pixel radius 3
    gfx::setFillStyle(gfx::SOLID_FILL, 4);
    gfx::bar(0, 0, 229, 229);
    // Five rows of five, well apart and away from the corner.
    for (int16_t i = 1; i <= MAX_PARTICLES; ++i)
        place(i, 40.0 + 40.0 * ((i - 1) % 5), 40.0 + 40.0 * ((i - 1) / 5));
    draw(MAX_PARTICLES);
    const int colours[MAX_PARTICLES] = {9, 10, 11, 12, 13, 14, 15, 1,  2,  3, 4, 5, 6,
                                        7, 8,  9,  10, 11, 12, 13, 14, 15, 1, 2, 3};
    const int r = view.pixelRadius;
    ASSERT_EQ(r, 3);
    for (int16_t i = 1; i <= MAX_PARTICLES; ++i) {
        const int x = view.screenX[i], y = view.screenY[i];
        EXPECT_EQ(at(x + r, y), colours[i - 1]) << "disk " << i;
        EXPECT_EQ(at(x, y - r), colours[i - 1]) << "disk " << i;
        EXPECT_EQ(at(x, y), 4) << "disk " << i << ": an outline";
    }
    // The erase colour (0, the box's own) lies on the corner's circle and nowhere else.
    int erased = 0;
    for (int y = 0; y <= 229; ++y)
        for (int x = 0; x <= 229; ++x)
            if (at(x, y) == 0) {
                ++erased;
                EXPECT_LE(x * x + y * y, (r + 1) * (r + 1)) << x << "," << y;
            }
    EXPECT_GT(erased, 0);
    EXPECT_EQ(at(r, 0), 0);
}

TEST_F(DiskDrawing, FirstDrawingOfARunSetsRadiusAndFlag) {
    place(1, 62, 21);
    draw(1);
    EXPECT_EQ(view.drawnFlag, 1);
    EXPECT_EQ(view.pixelRadius, 17);  // trunc(20 * 229 / 256)
    // Centre trunc(62 * 229/256) = 55, trunc(-229/256 * 21 + 229) = 210; colour of disk 1: 9.
    EXPECT_EQ(view.screenX[1], 55);
    EXPECT_EQ(view.screenY[1], 210);
    EXPECT_EQ(at(55 + 17, 210), 9);
    EXPECT_EQ(at(55 - 17, 210), 9);
    EXPECT_EQ(at(55, 210 - 17), 9);
    EXPECT_EQ(at(55, 210), 0);  // an outline

    // Later drawings of the run keep the pixel radius, whatever R is now.
    gas.radius = 5;
    draw(1);
    EXPECT_EQ(view.pixelRadius, 17);
}

TEST_F(DiskDrawing, DiskOnTheLeftWallLineTouchesTheViewportEdge) {
    place(1, 20, 128);
    draw(1);
    EXPECT_EQ(view.screenX[1], view.pixelRadius);
    EXPECT_EQ(at(0, view.screenY[1]), 9);
    EXPECT_EQ(readScreenPixel(IN - 1, IN + view.screenY[1]), 14);  // the frame is untouched
}

TEST_F(DiskDrawing, EachFrameWipesThePreviousCircles) {
    place(1, 62, 21);
    place(2, 150, 150);
    draw(2);
    const int first = count(9) + count(10);
    ASSERT_GT(first, 0);
    place(1, 100, 100);
    place(2, 200, 60);
    draw(2);
    // Exactly the two new circles remain: the same picture as drawing them on a clean window.
    std::vector<uint8_t> after;
    for (int y = 0; y <= 229; ++y)
        for (int x = 0; x <= 229; ++x) after.push_back(at(x, y));
    screen->clear(*box);
    ParticleView fresh;
    drawParticles(fresh, gas, scale, box->fillColour);
    std::vector<uint8_t> clean;
    for (int y = 0; y <= 229; ++y)
        for (int x = 0; x <= 229; ++x) clean.push_back(at(x, y));
    EXPECT_EQ(after, clean);
}

TEST_F(DiskDrawing, NewRunErasesWithItsOwnRadiusAndLeavesDisksAboveN) {
    place(1, 62, 21);
    place(2, 150, 150);
    place(3, 200, 200);
    draw(3);
    ASSERT_GT(count(11), 0);  // disk 3

    // A new run with one disk of the same size: disk 1's old circle goes, disk 3 stays.
    startRun(20);
    place(1, 128, 128);
    draw(1);
    EXPECT_EQ(at(55 + 17, 210), 0);
    EXPECT_GT(count(11), 0);
    EXPECT_GT(count(10), 0);  // disk 2 was not erased either

    // A new run with a smaller R wipes only its own radius: the old, larger circle of
    // disk 1 stays on the screen.
    startRun(5);
    place(1, 128, 128);
    draw(1);
    EXPECT_EQ(view.pixelRadius, 4);
    EXPECT_EQ(at(114 + 17, 114), 9);
}

TEST_F(DiskDrawing, PositionsThatAreNoPixelsDrawNothingInTheWindow) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    place(1, nan, 100);
    place(2, 1e9, -1e9);
    place(3, 100, std::numeric_limits<double>::infinity());
    draw(3);
    EXPECT_EQ(count(9) + count(10) + count(11), 0);
    // More disks than the arrays hold: only 25 are drawn.
    for (int16_t i = 1; i <= MAX_PARTICLES; ++i) place(i, 128, 128);
    draw(300);
    EXPECT_GT(count(9) + count(10) + count(11) + count(3), 0);
}

}  // namespace
}  // namespace gasbox

#include "app/distribution_charts.h"

#include <cmath>
#include <numbers>

#include "app/screen_layout.h"
#include "platform/base/checks.h"

namespace gasbox {

namespace {

constexpr int16_t AXIS_COLOUR = 3;
constexpr int16_t SCATTER_COLOUR = 13;
constexpr int16_t VX_HIST_COLOUR = 5;
constexpr int16_t MAXWELL_COLOUR = 10;
constexpr int16_t Y_HIST_COLOUR = 6;
constexpr int16_t BAROMETRIC_COLOUR = 4;

}  // namespace

void setUpCharts(Screen& screen, const ScreenLayout& layout, DistributionCharts& c,
                 const Gas& gas) {
    screen.select(*layout.boxWindow);
    const Box& box = gas.box;
    c.boxScale = chartScale(*layout.boxWindow, box.xMin, box.xMax, box.yMin, box.yMax);
    screen.select(*layout.scatterWindow);
    c.scatterScale = chartScale(*layout.scatterWindow, -20, 20, -20, 20);
    drawAxes(platform::cp866("Vx"), platform::cp866("Vy"), AXIS_COLOUR, c.scatterScale);
    screen.select(*layout.vxHistWindow);
    c.vxScale = chartScale(*layout.vxHistWindow, -30, 30, 0, COUNT_MAX);
    drawAxes(platform::cp866("vx"), platform::cp866("dn/dvx"), AXIS_COLOUR, c.vxScale);
    screen.select(*layout.yHistWindow);
    c.yScale = chartScale(*layout.yHistWindow, 0, 256, 0, COUNT_MAX);
    drawAxes(platform::cp866("y"), platform::cp866("dn"), AXIS_COLOUR, c.yScale);
}

int16_t updateHeightHistogram(const Window& yHist, DistributionCharts& c, const Gas& gas,
                              int16_t histMode) {
    const int16_t next = binHistogram(gas.n, gas.disks.posY, 0, 256, Y_BINS, c.yCounts, histMode);
    drawHistogram(yHist, Y_BINS, c.yCounts, COUNT_MAX, -Y_HIST_COLOUR, c.yTrace);
    return next;
}

void plotVelocities(const Window& scatter, const DistributionCharts& c, const Gas& gas) {
    GASBOX_EXPECT(scatter.isCurrent());
    const int16_t n = gas.n;
    const DiskState& d = gas.disks;
    for (int16_t i = 1; i <= n; ++i)
        plotPoint(d.velX[i], d.velY[i], SCATTER_COLOUR, c.scatterScale);
}

int16_t updateVxHistogram(const Window& vxHist, DistributionCharts& c, const Gas& gas,
                          int16_t histMode) {
    const int16_t next =
        binHistogram(gas.n, gas.disks.velX, -30, 30, VX_BINS, c.vxCounts, histMode);
    drawHistogram(vxHist, VX_BINS, c.vxCounts, COUNT_MAX, -VX_HIST_COLOUR, c.vxTrace);
    return next;
}

void drawMaxwellCurve(const Window& vxHist, DistributionCharts& c, const Gas& gas) {
    GASBOX_EXPECT(vxHist.isCurrent());
    const double m = c.meanSquareSpeed;
    c.vxSampleTotal = c.vxSampleTotal + gas.n;
    for (int k = 0; k < 200; ++k) {
        const double v = -30 + 0.3 * k;
        const double f = std::sqrt(1 / (std::numbers::pi * m)) * std::exp(-(v * v) / m);
        const double dn = (c.vxSampleTotal * f) * 1.5;
        plotPoint(v, dn, MAXWELL_COLOUR, c.vxScale);
    }
}

void drawBarometricCurve(const Window& yHist, DistributionCharts& c, const Gas& gas) {
    GASBOX_EXPECT(yHist.isCurrent());
    const double m = c.meanSquareSpeed;
    const double g = gas.gravity;
    c.ySampleTotal = c.ySampleTotal + gas.n;
    for (int h = 0; h < 256; ++h) {
        const double e = std::exp((-g / m) * h);
        const double dn = (((c.ySampleTotal * e) * 6.4) * g) / m;
        plotPoint(h, dn, BAROMETRIC_COLOUR, c.yScale);
    }
}

}  // namespace gasbox

#include "app/distribution_charts.h"

#include <cmath>
#include <numbers>

#include "app/experiment.h"
#include "app/screen_layout.h"

namespace gasbox {

DistributionCharts distCharts;

namespace {

constexpr int16_t AXIS_COLOUR = 3;
constexpr int16_t SCATTER_COLOUR = 13;
constexpr int16_t VX_HIST_COLOUR = 5;
constexpr int16_t MAXWELL_COLOUR = 10;
constexpr int16_t Y_HIST_COLOUR = 6;
constexpr int16_t BAROMETRIC_COLOUR = 4;

int16_t diskCount() {
    return experiment.gas.n;
}

}  // namespace

void setUpCharts() {
    DistributionCharts& c = distCharts;
    selectWindow(*boxWindow);
    const Box& box = experiment.gas.box;
    setChartScale(box.xMin, box.xMax, box.yMin, box.yMax, c.boxScale);
    selectWindow(*scatterWindow);
    setChartScale(-20, 20, -20, 20, c.scatterScale);
    drawAxes(platform::cp866("Vx"), platform::cp866("Vy"), AXIS_COLOUR, c.scatterScale);
    selectWindow(*vxHistWindow);
    setChartScale(-30, 30, 0, COUNT_MAX, c.vxScale);
    drawAxes(platform::cp866("vx"), platform::cp866("dn/dvx"), AXIS_COLOUR, c.vxScale);
    selectWindow(*yHistWindow);
    setChartScale(0, 256, 0, COUNT_MAX, c.yScale);
    drawAxes(platform::cp866("y"), platform::cp866("dn"), AXIS_COLOUR, c.yScale);
}

void updateHeightHistogram() {
    DistributionCharts& c = distCharts;
    binHistogram(diskCount(), experiment.gas.disks.posY, 0, 256, Y_BINS, c.yCounts,
                 experiment.params.histMode);
    drawHistogram(Y_BINS, c.yCounts, COUNT_MAX, -Y_HIST_COLOUR, charts().yTrace);
}

void plotVelocities() {
    const int16_t n = diskCount();
    const DiskState& d = experiment.gas.disks;
    for (int16_t i = 1; i <= n; ++i)
        plotPoint(d.velX[i], d.velY[i], SCATTER_COLOUR, distCharts.scatterScale);
}

void updateVxHistogram() {
    DistributionCharts& c = distCharts;
    binHistogram(diskCount(), experiment.gas.disks.velX, -30, 30, VX_BINS, c.vxCounts,
                 experiment.params.histMode);
    drawHistogram(VX_BINS, c.vxCounts, COUNT_MAX, -VX_HIST_COLOUR, charts().vxTrace);
}

void drawMaxwellCurve() {
    DistributionCharts& c = distCharts;
    const double m = c.meanSquareSpeed;
    c.vxSampleTotal = c.vxSampleTotal + diskCount();
    for (int k = 0; k < 200; ++k) {
        const double v = -30 + 0.3 * k;
        const double f = std::sqrt(1 / (std::numbers::pi * m)) * std::exp(-(v * v) / m);
        const double dn = (c.vxSampleTotal * f) * 1.5;
        plotPoint(v, dn, MAXWELL_COLOUR, c.vxScale);
    }
}

void drawBarometricCurve() {
    DistributionCharts& c = distCharts;
    const double m = c.meanSquareSpeed;
    const double g = experiment.gas.gravity;
    c.ySampleTotal = c.ySampleTotal + diskCount();
    for (int h = 0; h < 256; ++h) {
        const double e = std::exp((-g / m) * h);
        const double dn = (((c.ySampleTotal * e) * 6.4) * g) / m;
        plotPoint(h, dn, BAROMETRIC_COLOUR, c.yScale);
    }
}

}  // namespace gasbox

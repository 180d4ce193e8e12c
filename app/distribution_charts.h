#pragma once
// The experiment's charts: the box, the velocity scatter, the vx histogram with the Maxwell
// curve and the height histogram with the barometric curve.

#include <cstdint>

#include "charts/charts.h"

namespace gasbox {

struct DistributionCharts {
    ChartScale boxScale, scatterScale, vxScale, yScale;
    BinCounts vxCounts, yCounts;
    // Disk samples the theory curves are scaled to. 32 bits: a 16-bit total would wrap after
    // 32767 / n frames (frame 1311 with 25 disks) and throw the curves below the window.
    int32_t vxSampleTotal = 0;
    int32_t ySampleTotal = 0;
    // The mean square speed of the starting grid, which sets the width of both curves.
    double meanSquareSpeed = 0.0;
};
extern DistributionCharts distCharts;

inline constexpr int16_t VX_BINS = 40;
inline constexpr int16_t Y_BINS = 30;
inline constexpr double COUNT_MAX = 1000.0;

// Run start: the four scales, the axes of the three labelled charts; leaves yHistWindow current.
void setUpCharts();
void updateHeightHistogram();  // yHistWindow current
void plotVelocities();         // scatterWindow current
void updateVxHistogram();      // vxHistWindow current
void drawMaxwellCurve();       // vxHistWindow current
void drawBarometricCurve();    // yHistWindow current

}  // namespace gasbox

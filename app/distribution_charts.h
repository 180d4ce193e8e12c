#pragma once
// The experiment's charts: the box, the velocity scatter, the vx histogram with the Maxwell
// curve and the height histogram with the barometric curve.

#include <cstdint>

#include "charts/charts.h"
#include "sim/gas.h"
#include "ui/windows/screen.h"

namespace gasbox {

struct ScreenLayout;

struct DistributionCharts {
    ChartScale boxScale, scatterScale, vxScale, yScale;
    BinCounts vxCounts, yCounts;
    // The step lines the two histograms drew last; empty at the start.
    HistogramTrace vxTrace, yTrace;
    // Disk samples the theory curves are scaled to. 32 bits: a 16-bit total would wrap after
    // 32767 / n frames (frame 1311 with 25 disks) and throw the curves below the window.
    int32_t vxSampleTotal = 0;
    int32_t ySampleTotal = 0;
    // The mean square speed of the starting grid, which sets the width of both curves.
    double meanSquareSpeed = 0.0;
};

inline constexpr int16_t VX_BINS = 40;
inline constexpr int16_t Y_BINS = 30;
inline constexpr double COUNT_MAX = 1000.0;

// Run start: the four scales, the axes of the three labelled charts; leaves the height
// histogram's window current.
void setUpCharts(Screen& screen, const ScreenLayout& layout, DistributionCharts& charts,
                 const Gas& gas);
// Each of these draws into its window, which must be current. The histograms count in the
// table's mode ih and return the mode the next one counts in.
[[nodiscard]] int16_t updateHeightHistogram(const Window& yHist, DistributionCharts& charts,
                                            const Gas& gas, int16_t histMode);
void plotVelocities(const Window& scatter, const DistributionCharts& charts, const Gas& gas);
[[nodiscard]] int16_t updateVxHistogram(const Window& vxHist, DistributionCharts& charts,
                                        const Gas& gas, int16_t histMode);
void drawMaxwellCurve(const Window& vxHist, DistributionCharts& charts, const Gas& gas);
void drawBarometricCurve(const Window& yHist, DistributionCharts& charts, const Gas& gas);

}  // namespace gasbox

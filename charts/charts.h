#pragma once
// Charts: a world rectangle stretched over a window, its axes and single points, and
// histograms drawn as step lines that can be erased again.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/base/one_based_array.h"
#include "platform/base/pstring.h"
#include "ui/windows/window.h"

namespace gasbox {

// World-to-pixel mapping of a window: column = kx*x + bx, row = ky*y + by.
struct ChartScale {
    double kx = 0, bx = 0, ky = 0, by = 0;
    double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
};

// The world rectangle over the inner rectangle of window.
ChartScale chartScale(const Window& window, double xMin, double xMax, double yMin, double yMax);
// Two lines through the world origin, rounded to the nearest pixel, and their 8x8 labels.
void drawAxes(const platform::PString& xLabel, const platform::PString& yLabel, int16_t colour,
              ChartScale scale);
// One pixel, truncated toward zero; points above the chart land on its top row.
void plotPoint(double x, double y, int16_t colour, const ChartScale& scale);

// Pixel positions kept far outside any screen: lines to them are clipped away, yet stay
// straight, and a value that cannot be a position (NaN) never becomes one.
inline constexpr int16_t PIXEL_LIMIT = 16000;
// trunc(v) when it is a usable pixel position; none for NaN, infinities and values beyond
// the 16-bit range.
std::optional<int16_t> truncToPixel(double v);
// trunc(v) held to -PIXEL_LIMIT..PIXEL_LIMIT (NaN gives PIXEL_LIMIT, off the bottom/right).
int16_t truncClamped(double v);
// round(v), halves away from zero, held the same way.
int16_t roundClamped(double v);

// The step line a histogram drew last: [0] bins m (0 = none), [1] baseline row,
// [4i-2], [4i-1] left column and top row of bin i, [4i], [4i+1] right column and top row.
inline constexpr int MAX_TRACE_BINS = 149;
struct HistogramTrace {
    std::array<int16_t, 4 * MAX_TRACE_BINS + 5> entry{};  // 601 entries
};

// Counts of the two histograms of the experiment; 1-based.
inline constexpr std::size_t MAX_BINS = 50;
using BinCounts = platform::OneBasedArray<double, MAX_BINS>;
using SampleValues = platform::OneBasedArray<double, 25>;

// The mode a histogram of the table's ih counts in: 1 and 2 clear the counts first, any other
// adds to what is there.
inline constexpr int16_t HIST_FRESH = 1;
inline constexpr int16_t HIST_START_SUM = 2;  // clears once, then sums as 3
inline constexpr int16_t HIST_SUMMING = 3;

// Counts values[1..n] into bins equal bins over lo..hi in the given mode, and returns the mode
// the next histogram counts in: 2 becomes 3, the others stay. A value a hair below hi that
// rounding would put one bin past the end is counted in the last bin.
[[nodiscard]] int16_t binHistogram(int16_t n, const double* values, std::size_t valuesSize,
                                   double lo, double hi, int16_t bins, double* counts,
                                   std::size_t countsSize, int16_t mode);
template <std::size_t NV, std::size_t NC>
[[nodiscard]] int16_t binHistogram(int16_t n, const platform::OneBasedArray<double, NV>& values,
                                   double lo, double hi, int16_t bins,
                                   platform::OneBasedArray<double, NC>& counts, int16_t mode) {
    return binHistogram(n, values.data(), NV, lo, hi, bins, counts.data(), NC, mode);
}

// Draws counts[1..bins] as an open step line over the whole of window, which must be current,
// countMax at the top row. A negative colour first repaints the trace's previous line in the
// window's fill colour, then draws in |colour|.
void drawHistogram(const Window& window, int16_t bins, const double* counts, std::size_t countsSize,
                   double countMax, int16_t colour, HistogramTrace& trace);
template <std::size_t NC>
void drawHistogram(const Window& window, int16_t bins,
                   const platform::OneBasedArray<double, NC>& counts, double countMax,
                   int16_t colour, HistogramTrace& trace) {
    drawHistogram(window, bins, counts.data(), NC, countMax, colour, trace);
}

}  // namespace gasbox

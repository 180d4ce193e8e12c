#include "charts/charts.h"

#include <algorithm>
#include <cmath>

#include "platform/base/checks.h"
#include "platform/machine/graphics.h"

namespace gasbox {

namespace {

uint8_t paletteIndex(int16_t colour) {
    return static_cast<uint8_t>(colour & 0xFF);
}

int16_t clampPixel(double t) {
    if (std::isnan(t)) return PIXEL_LIMIT;
    t = std::clamp(t, static_cast<double>(-PIXEL_LIMIT), static_cast<double>(PIXEL_LIMIT));
    return static_cast<int16_t>(t);
}

}  // namespace

std::optional<int16_t> truncToPixel(double v) {
    if (!std::isfinite(v)) return std::nullopt;
    double t = std::trunc(v);
    if (t < -32768.0 || t > 32767.0) return std::nullopt;
    return static_cast<int16_t>(t);
}

int16_t truncClamped(double v) {
    return clampPixel(std::trunc(v));
}

// std::round rounds halves away from zero.
int16_t roundClamped(double v) {
    return clampPixel(std::round(v));
}

ChartScale chartScale(const Window& w, double xMin, double xMax, double yMin, double yMax) {
    ChartScale scale;
    double width = static_cast<int16_t>(w.innerRight - w.innerLeft);
    double height = static_cast<int16_t>(w.innerBottom - w.innerTop);
    scale.kx = width / (xMax - xMin);
    scale.ky = (-height) / (yMax - yMin);
    scale.bx = (-scale.kx) * xMin;
    scale.by = height - scale.ky * yMin;
    scale.xMin = xMin;
    scale.xMax = xMax;
    scale.yMin = yMin;
    scale.yMax = yMax;
    return scale;
}

void drawAxes(const platform::PString& xLabel, const platform::PString& yLabel, int16_t colour,
              ChartScale scale) {
    gfx::setColour(paletteIndex(colour));
    gfx::setTextStyle(gfx::DEFAULT_FONT, gfx::HORIZONTAL, 1);

    int16_t x0 = roundClamped(scale.bx);
    int16_t yTop = roundClamped(scale.ky * scale.yMax + scale.by);
    int16_t yBottom = roundClamped(scale.ky * scale.yMin + scale.by);
    gfx::line(x0, yTop, x0, yBottom);
    gfx::outTextAt(static_cast<int16_t>(x0 + 4), static_cast<int16_t>(yTop + 4), yLabel);

    int16_t xRight = roundClamped(scale.kx * scale.xMax + scale.bx);
    int16_t y0 = roundClamped(scale.by);
    int16_t xLeft = roundClamped(scale.kx * scale.xMin + scale.bx);
    gfx::line(xRight, y0, xLeft, y0);
    int16_t w = static_cast<int16_t>(gfx::textWidth(xLabel));
    int16_t h = static_cast<int16_t>(gfx::textHeight(xLabel));
    gfx::outTextAt(static_cast<int16_t>(xRight - w - 2), static_cast<int16_t>(y0 - 2 - h), xLabel);
}

void plotPoint(double x, double y, int16_t colour, const ChartScale& scale) {
    const std::optional<int16_t> px = truncToPixel(scale.kx * x + scale.bx);
    if (!px) return;
    if (y >= scale.yMax) y = scale.yMax;
    const std::optional<int16_t> py = truncToPixel(scale.ky * y + scale.by);
    if (!py) return;
    gfx::putPixel(*px, *py, paletteIndex(colour));
}

int16_t binHistogram(int16_t n, const double* values, std::size_t valuesSize, double lo, double hi,
                     int16_t bins, double* counts, std::size_t countsSize, int16_t mode) {
    // Never past either array, whatever the caller asks for.
    int usedBins = std::clamp<int>(bins, 0, static_cast<int>(countsSize));
    int count = std::clamp<int>(n, 0, static_cast<int>(valuesSize));
    double perUnit = bins / (hi - lo);
    if (mode == HIST_FRESH || mode == HIST_START_SUM) std::fill(counts, counts + usedBins, 0.0);
    const int16_t next = mode == HIST_START_SUM ? HIST_SUMMING : mode;
    if (usedBins == 0) return next;
    for (int j = 1; j <= count; ++j) {
        double v = values[j - 1];
        if (!(lo <= v && v < hi)) continue;
        double bin = std::trunc((v - lo) * perUnit) + 1.0;
        // v < hi, so v belongs to the last bin when rounding pushes it one further.
        int k = bin >= usedBins ? usedBins : std::max(1, static_cast<int>(bin));
        counts[k - 1] = counts[k - 1] + 1.0;
    }
    return next;
}

void drawHistogram(const Window& window, int16_t bins, const double* counts, std::size_t countsSize,
                   double countMax, int16_t colour, HistogramTrace& trace) {
    GASBOX_EXPECT(window.isCurrent());
    const ChartScale s = chartScale(window, 0, 1, 0, countMax);
    auto ink = paletteIndex(static_cast<int16_t>(colour < 0 ? -colour : colour));
    uint8_t bg = window.fillColour;
    auto& e = trace.entry;

    if (colour < 0 && e[0] > 0) {
        int m = std::min<int>(e[0], MAX_TRACE_BINS);
        gfx::setColour(bg);
        gfx::moveTo(e[2], e[1]);
        for (int p = 1; p <= 2 * m; ++p) gfx::lineTo(e[2 * p], e[2 * p + 1]);
        gfx::lineTo(e[4 * m], e[1]);
    }

    int m = std::clamp<int>(bins, 0, std::min<int>(MAX_TRACE_BINS, static_cast<int>(countsSize)));
    double dx = 1.0 / bins;
    double x = 0;
    int16_t baseline = truncClamped(s.by);
    e[1] = baseline;
    gfx::moveTo(truncClamped(s.bx), baseline);
    gfx::setColour(ink);
    int16_t right = truncClamped(s.bx);
    for (int i = 1; i <= m; ++i) {
        int16_t left = truncClamped(s.kx * x + s.bx);
        int16_t top = truncClamped(s.ky * counts[i - 1] + s.by);
        e[4 * i - 2] = left;
        e[4 * i - 1] = top;
        gfx::lineTo(left, top);
        x = x + dx;
        right = truncClamped(s.kx * x + s.bx);
        e[4 * i] = right;
        e[4 * i + 1] = top;
        gfx::lineTo(right, top);
    }
    gfx::lineTo(right, baseline);
    e[0] = static_cast<int16_t>(m);
}

}  // namespace gasbox

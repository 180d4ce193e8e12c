#include "charts/charts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "platform/machine/graphics.h"
#include "platform/machine/machine.h"
#include "platform/machine/video.h"
#include "tests/support/fresh_machine.h"
#include "ui/windows/frame_style.h"
#include "ui/windows/screen.h"
#include "ui/windows/window.h"

namespace gasbox {
namespace {

using platform::cp866;
using platform::PString;
using platform::readScreenPixel;

// A fresh VGA screen with one unframed chart window whose inner rectangle is
// (left..left+w, top..top+h), so that its chart scale sees exactly w and h.
class ChartWindow : public test::FreshMachine {
  protected:
    static constexpr int16_t LEFT = 40, TOP = 30;

    void open(int16_t w, int16_t h, uint8_t fill = 0) {
        platform::resetMachine(platform::Adapter::VGA);
        screen.emplace();
        win = createWindow(
            Rect{LEFT, static_cast<int16_t>(LEFT + w), TOP, static_cast<int16_t>(TOP + h)},
            screen->styles().plain(), fill, WindowOptions{.fill = true});
        screen->select(*win);
    }
    // Pixel in the window's own coordinates.
    uint8_t at(int x, int y) const { return readScreenPixel(LEFT + x, TOP + y); }
    // Every pixel of the window's inner rectangle (and a border of 4 around it).
    std::vector<uint8_t> picture() const {
        std::vector<uint8_t> p;
        for (int y = -4; y <= win->innerBottom - TOP + 4; ++y)
            for (int x = -4; x <= win->innerRight - LEFT + 4; ++x) p.push_back(at(x, y));
        return p;
    }

    std::optional<Screen> screen;
    Window* win = nullptr;
};

TEST_F(ChartWindow, ScaleWorkedValues) {
    struct Case {
        int16_t w, h;
        double xMin, xMax, yMin, yMax;
        double kx, bx, ky, by;
    };
    const Case cases[] = {
        {300, 160, -20, 20, -20, 20, 7.5, 150, -4, 80},         // axes cross in the middle
        {300, 160, 0, 10, 0, 8, 30, 0, -20, 160},               // axes on the left and bottom edge
        {230, 230, 0, 256, 0, 1000, 0.8984375, 0, -0.23, 230},  // the height chart
    };
    for (const Case& c : cases) {
        open(c.w, c.h);
        const ChartScale s = chartScale(*win, c.xMin, c.xMax, c.yMin, c.yMax);
        EXPECT_DOUBLE_EQ(s.kx, c.kx);
        EXPECT_DOUBLE_EQ(s.bx, c.bx);
        EXPECT_DOUBLE_EQ(s.ky, c.ky);
        EXPECT_DOUBLE_EQ(s.by, c.by);
        EXPECT_EQ(s.xMin, c.xMin);
        EXPECT_EQ(s.xMax, c.xMax);
        EXPECT_EQ(s.yMin, c.yMin);
        EXPECT_EQ(s.yMax, c.yMax);
    }
    // Height 128 of the height chart lies in column 115.
    const ChartScale s = chartScale(*win, 0, 256, 0, 1000);
    EXPECT_EQ(std::trunc(s.kx * 128 + s.bx), 115);
}

TEST_F(ChartWindow, AxesRoundWherePointsTruncate) {
    open(300, 160);
    // Origin at (149.5, 80.5): the axes round to column 150 and row 81 (halves away from zero),
    // a point at the origin truncates to (149, 80).
    ChartScale s{1, 149.5, -1, 80.5, -149.5, 150.5, -79.5, 80.5};
    drawAxes(PString(), PString(), 3, s);
    plotPoint(0, 0, 13, s);
    EXPECT_EQ(at(150, 10), 3);
    EXPECT_EQ(at(149, 10), 0);
    EXPECT_EQ(at(151, 10), 0);
    EXPECT_EQ(at(10, 81), 3);
    EXPECT_EQ(at(10, 80), 0);
    EXPECT_EQ(at(149, 80), 13);
    // The vertical axis runs from row 0 to row 160.
    EXPECT_EQ(at(150, 0), 3);
    EXPECT_EQ(at(150, 160), 3);
    // Negative halves round away from zero too.
    EXPECT_EQ(roundClamped(-2.5), -3);
    EXPECT_EQ(roundClamped(2.5), 3);
    EXPECT_EQ(truncClamped(-0.5), 0);
}

TEST_F(ChartWindow, AxesAlongTheEdgesWhenTheRangeStartsAtZero) {
    open(300, 160);
    const ChartScale s = chartScale(*win, 0, 10, 0, 8);
    drawAxes(PString(), PString(), 3, s);
    for (int y = 0; y <= 160; y += 20) EXPECT_EQ(at(0, y), 3) << y;
    for (int x = 0; x <= 300; x += 20) EXPECT_EQ(at(x, 160), 3) << x;
    EXPECT_EQ(at(1, 80), 0);
    EXPECT_EQ(at(150, 159), 0);
}

TEST_F(ChartWindow, LabelsPlacedByTheirMeasuredSize) {
    // xRight = 300 and y0 = 160: a one-letter x label goes to (290, 150); the y label to
    // (x0 + 4, yTop + 4) = (4, 4).
    open(300, 160);
    const ChartScale s = chartScale(*win, 0, 10, 0, 8);
    drawAxes(cp866("x"), cp866("dn"), 3, s);
    std::vector<uint8_t> withAxes = picture();

    open(300, 160);
    gfx::setColour(3);
    gfx::line(0, 0, 0, 160);
    gfx::line(300, 160, 0, 160);
    gfx::outTextAt(290, 150, cp866("x"));
    gfx::outTextAt(4, 4, cp866("dn"));
    EXPECT_EQ(withAxes, picture());

    // The label really has ink where it was put.
    int ink = 0;
    for (int y = 150; y < 158; ++y)
        for (int x = 290; x < 298; ++x) ink += at(x, y) == 3;
    EXPECT_GT(ink, 0);
}

TEST_F(ChartWindow, PointsTruncateAndClampAtTheTop) {
    open(300, 160);
    const ChartScale s = chartScale(*win, -20, 20, -20, 20);  // kx 7.5, bx 150, ky -4, by 80
    plotPoint(1, 1, 13, s);                                   // 157.5, 76 -> (157, 76)
    EXPECT_EQ(at(157, 76), 13);
    EXPECT_EQ(at(158, 76), 0);
    plotPoint(-20.1, 0, 13, s);  // -0.75 truncates to column 0
    EXPECT_EQ(at(0, 80), 13);
    plotPoint(5, 1e9, 13, s);  // far above: on the top row at its own column
    EXPECT_EQ(at(187, 0), 13);
    plotPoint(6, std::numeric_limits<double>::infinity(), 13, s);  // +inf is above too
    EXPECT_EQ(at(195, 0), 13);

    // Below yMin or left of xMin by a pixel or more: clipped; NaN and huge values: nothing,
    // and no wrapped-around coordinate lands inside the window.
    std::vector<uint8_t> before = picture();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    plotPoint(0, -20.5, 13, s);
    plotPoint(-20.2, 0, 13, s);
    plotPoint(nan, 0, 13, s);
    plotPoint(0, nan, 13, s);
    plotPoint(inf, 0, 13, s);
    plotPoint(-inf, 0, 13, s);
    plotPoint(0, -inf, 13, s);
    plotPoint(1e7, 0, 13, s);     // 75000150 would wrap into the window as a 16-bit number
    plotPoint(8718.0, 0, 13, s);  // 65535: wraps to -1 as 16 bits
    plotPoint(0, -1e300, 13, s);
    EXPECT_EQ(before, picture());
}

TEST(PixelConversion, GuardsTheSixteenBitRange) {
    EXPECT_EQ(truncToPixel(-0.9), 0);
    EXPECT_EQ(truncToPixel(32767.9), 32767);
    EXPECT_EQ(truncToPixel(-32768.5), -32768);
    EXPECT_FALSE(truncToPixel(32768.0));
    EXPECT_FALSE(truncToPixel(-32769.0));
    EXPECT_FALSE(truncToPixel(std::numeric_limits<double>::quiet_NaN()));
    EXPECT_FALSE(truncToPixel(-std::numeric_limits<double>::infinity()));
    EXPECT_EQ(truncClamped(1e12), PIXEL_LIMIT);
    EXPECT_EQ(truncClamped(-1e12), -PIXEL_LIMIT);
    EXPECT_EQ(truncClamped(std::numeric_limits<double>::quiet_NaN()), PIXEL_LIMIT);
}

// ---- binning ----

struct BinCase {
    const char* what;
    std::vector<double> values;
    std::vector<double> expected;  // counts 1..bins after binning from zero
};

TEST(BinHistogram, EdgesOfTheRange) {
    // lo = 0, hi = 10, 5 bins of 2.
    const BinCase cases[] = {
        {"v = lo is bin 1", {0.0}, {1, 0, 0, 0, 0}},
        {"v = hi is not counted", {10.0}, {0, 0, 0, 0, 0}},
        {"below lo is not counted", {-0.001}, {0, 0, 0, 0, 0}},
        {"bin edges belong to the upper bin", {2.0, 4.0, 8.0}, {0, 1, 1, 0, 1}},
        {"just below an edge", {1.999, 9.999}, {1, 0, 0, 0, 1}},
        {"NaN and infinities are not counted",
         {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
          -std::numeric_limits<double>::infinity()},
         {0, 0, 0, 0, 0}},
        {"several in one bin", {5.0, 5.5, 5.9, 6.0}, {0, 0, 3, 1, 0}},
    };
    for (const BinCase& c : cases) {
        SampleValues values;
        for (std::size_t j = 0; j < c.values.size(); ++j) values[j + 1] = c.values[j];
        BinCounts counts;
        int16_t mode = 1;
        mode = binHistogram(static_cast<int16_t>(c.values.size()), values, 0, 10, 5, counts, mode);
        for (std::size_t k = 0; k < c.expected.size(); ++k)
            EXPECT_EQ(counts[k + 1], c.expected[k]) << c.what << ", bin " << k + 1;
        EXPECT_EQ(counts[6], 0) << c.what;
    }
}

TEST(BinHistogram, ValueThatRoundsPastTheLastBinCountsInTheLastBin) {
    // Find a value below hi whose (v - lo) * perUnit rounds up to bins exactly.
    const double lo = -30, hi = 30;
    const int16_t bins = 40;
    const double perUnit = bins / (hi - lo);
    double witness = std::numeric_limits<double>::quiet_NaN();
    for (double v = std::nextafter(hi, lo); v > hi - 1e-9; v = std::nextafter(v, lo)) {
        if (std::trunc((v - lo) * perUnit) + 1 == bins + 1) {
            witness = v;
            break;
        }
    }
    ASSERT_FALSE(std::isnan(witness)) << "no value rounds past the last bin";
    ASSERT_LT(witness, hi);

    SampleValues values;
    values[1] = witness;
    BinCounts counts;
    int16_t mode = 1;
    mode = binHistogram(1, values, lo, hi, bins, counts, mode);
    EXPECT_EQ(counts[40], 1);
    EXPECT_EQ(counts[41], 0);
}

TEST(BinHistogram, ModesClearOrAccumulate) {
    struct Case {
        int16_t mode, modeAfter;
        double countAfter;  // bin 1 held 5 before; one value binned into it
    };
    const Case cases[] = {{1, 1, 1},   {2, 3, 1}, {3, 3, 6},        {0, 0, 6},
                          {-1, -1, 6}, {4, 4, 6}, {32767, 32767, 6}};
    for (const Case& c : cases) {
        SampleValues values;
        values[1] = 0.5;
        BinCounts counts;
        counts[1] = 5;
        counts[2] = 7;
        int16_t mode = c.mode;
        mode = binHistogram(1, values, 0, 10, 5, counts, mode);
        EXPECT_EQ(mode, c.modeAfter) << c.mode;
        EXPECT_EQ(counts[1], c.countAfter) << c.mode;
        EXPECT_EQ(counts[2], c.countAfter == 1 ? 0 : 7) << c.mode;
    }
}

TEST(BinHistogram, ModeTwoIsConsumedByTheFirstBinning) {
    SampleValues heights, speeds;
    heights[1] = 1;
    speeds[1] = 1;
    BinCounts yCounts, vxCounts;
    yCounts[1] = 10;
    vxCounts[1] = 10;
    int16_t mode = 2;
    mode = binHistogram(1, heights, 0, 10, 5, yCounts, mode);
    EXPECT_EQ(mode, 3);
    mode = binHistogram(1, speeds, 0, 10, 5, vxCounts, mode);
    EXPECT_EQ(yCounts[1], 1);    // cleared
    EXPECT_EQ(vxCounts[1], 11);  // not cleared
}

TEST(BinHistogram, NeverWritesBeyondTheArrays) {
    // 12 slots: 10 given to the binning, 2 sentinels after them.
    std::vector<double> store(12, -1.0);
    std::vector<double> values(30, 9.99);
    int16_t mode = 1;
    mode = binHistogram(30, values.data(), 3, 0, 10, 200, store.data(), 10, mode);
    EXPECT_EQ(store[10], -1.0);
    EXPECT_EQ(store[11], -1.0);
    // Only the 3 values the array holds are counted, all into the last bin given.
    EXPECT_EQ(store[9], 3.0);
    // Negative counts of values or bins do nothing harmful.
    mode = binHistogram(-5, values.data(), 3, 0, 10, -3, store.data(), 10, mode);
    EXPECT_EQ(store[10], -1.0);
}

// ---- step lines ----

TEST_F(ChartWindow, StepLineAndItsTrace) {
    open(100, 100, 0);
    std::vector<double> counts = {0, 500, 1000, 250};  // 4 bins of 25 columns
    HistogramTrace trace;
    drawHistogram(*win, 4, counts.data(), counts.size(), 1000, 6, trace);
    const auto& e = trace.entry;
    EXPECT_EQ(e[0], 4);
    EXPECT_EQ(e[1], 100);
    const int16_t expected[] = {0, 100, 25, 100, 25, 50, 50, 50, 50, 0, 75, 0, 75, 75, 100, 75};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(e[2 + i], expected[i]) << "entry " << 2 + i;

    EXPECT_EQ(at(10, 100), 6);  // empty bin along the bottom row
    EXPECT_EQ(at(25, 75), 6);   // rise at the first bin boundary
    EXPECT_EQ(at(40, 50), 6);
    EXPECT_EQ(at(60, 0), 6);
    EXPECT_EQ(at(90, 75), 6);
    EXPECT_EQ(at(100, 90), 6);  // the drop at the right end
    EXPECT_EQ(at(40, 60), 0);   // open, not filled
}

TEST_F(ChartWindow, FirstDrawingErasesNothingAndPositiveColourNeverErases) {
    open(100, 100, 0);
    std::vector<double> a = {300, 600};
    HistogramTrace trace;
    drawHistogram(*win, 2, a.data(), a.size(), 1000, -5, trace);  // empty trace: nothing to erase
    EXPECT_EQ(at(20, 70), 5);
    std::vector<double> b = {100, 100};
    drawHistogram(*win, 2, b.data(), b.size(), 1000, 5, trace);  // positive: the old line stays
    EXPECT_EQ(at(20, 70), 5);
    EXPECT_EQ(at(20, 90), 5);
}

TEST_F(ChartWindow, EraseRepaintsExactlyThePreviousStepLine) {
    std::vector<double> a = {300, 0, 900, 450, 1200};  // the last bin above the window
    std::vector<double> b = {100, 700, 0, 50, 500};

    // Only b drawn, on a window where some marks lie off both lines.
    open(150, 120, 2);
    HistogramTrace fresh;
    drawHistogram(*win, 5, b.data(), b.size(), 1000, 5, fresh);
    gfx::putPixel(10, 10, 14);
    std::vector<uint8_t> onlyB = picture();

    // a, then marks (one on a's line), then b with erase: a is gone, pixel for pixel,
    // its mark with it; the mark off the line stays.
    open(150, 120, 2);
    HistogramTrace trace;
    drawHistogram(*win, 5, a.data(), a.size(), 1000, 5, trace);
    const int16_t markX = trace.entry[4 * 3 - 2] + 3, markY = trace.entry[4 * 3 - 1];
    ASSERT_EQ(at(markX, markY), 5);
    gfx::putPixel(markX, markY, 10);
    gfx::putPixel(10, 10, 14);
    drawHistogram(*win, 5, b.data(), b.size(), 1000, -5, trace);
    EXPECT_EQ(picture(), onlyB);
    EXPECT_EQ(at(10, 10), 14);
    EXPECT_EQ(at(markX, markY), 2);
}

TEST_F(ChartWindow, CountsThatCannotBeRowsStayOffTheWindow) {
    open(100, 100, 0);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<double> counts = {1e12, nan, -1e12, 0};
    HistogramTrace trace;
    drawHistogram(*win, 4, counts.data(), counts.size(), 1000, 6, trace);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_LE(std::abs(trace.entry[4 * i - 1]), PIXEL_LIMIT);
    }
    // Only the verticals at the bin edges and the last bin's floor can show.
    EXPECT_EQ(at(10, 0), 0);
    EXPECT_EQ(at(10, 50), 0);
    EXPECT_EQ(at(0, 50), 6);
    EXPECT_EQ(at(90, 100), 6);
    // The huge line is erased again as exactly.
    std::vector<double> zero = {0, 0, 0, 0};
    drawHistogram(*win, 4, zero.data(), zero.size(), 1000, -6, trace);
    EXPECT_EQ(at(0, 50), 0);
    EXPECT_EQ(at(50, 50), 0);
    EXPECT_EQ(at(50, 100), 6);
}

TEST_F(ChartWindow, TooManyBinsAreCutToTheArray) {
    open(100, 100, 0);
    std::vector<double> counts(10, 500);
    HistogramTrace trace;
    drawHistogram(*win, 300, counts.data(), counts.size(), 1000, 6, trace);
    EXPECT_EQ(trace.entry[0], 10);
}

// A step line drawn for a window that is not the current one would land in another window's
// viewport with that window's scale: the checked builds stop there; Release has no check.
using ChartWindowDeathTest = ChartWindow;
TEST_F(ChartWindowDeathTest, HistogramOfAWindowThatIsNotCurrentStops) {
#ifdef GASBOX_CHECKED
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    open(100, 100, 0);
    screen->select(screen->whole());
    std::vector<double> counts(4, 500);
    HistogramTrace trace;
    EXPECT_DEATH(drawHistogram(*win, 4, counts.data(), counts.size(), 1000, 6, trace),
                 "expected window.isCurrent\\(\\)");
    screen->select(*win);
    drawHistogram(*win, 4, counts.data(), counts.size(), 1000, 6, trace);
    EXPECT_EQ(trace.entry[0], 4);
#else
    GTEST_SKIP() << "the precondition checks are off in this build";
#endif
}

}  // namespace
}  // namespace gasbox

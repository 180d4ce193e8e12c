#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/command_keys.h"
#include "app/distribution_charts.h"
#include "app/experiment.h"
#include "app/run_loop.h"
#include "app/screen_layout.h"
#include "platform/machine/console.h"
#include "platform/machine/graphics.h"
#include "platform/machine/key_codes.h"
#include "platform/machine/keyboard.h"
#include "platform/machine/process.h"
#include "platform/machine/video.h"
#include "sim/gas.h"
#include "tests/support/fresh_machine.h"
#include "ui/input/number_format.h"
#include "ui/table/param_table.h"
#include "ui/windows/graphics_startup.h"
#include "ui/windows/window.h"

namespace gasbox {
namespace {

using platform::KeyCode;
using platform::readScreenPixel;
using namespace platform::keys;

using test::ProcessExit;

// The program started up as main starts it, on a fresh VGA machine, with the process end
// turned into an exception. FONTS.FNT lies beside the test.
class Program : public test::FreshMachine {
  protected:
    void SetUp() override {
        FreshMachine::SetUp();
        startUp();
    }
    static void keys(std::initializer_list<KeyCode> ks) {
        for (KeyCode k : ks) platform::pushKey(k);
    }
    // The pixels of a screen rectangle, to tell whether something was drawn there.
    static std::vector<uint8_t> area(int x1, int x2, int y1, int y2) {
        std::vector<uint8_t> p;
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x) p.push_back(readScreenPixel(x, y));
        return p;
    }
    // The value cell of table row `row` (1-based), in screen coordinates.
    static std::vector<uint8_t> valueCell(int row) {
        const ParamTable& t = *paramTable;
        const ParamEntry* e = t.first;
        for (int i = 1; i < row; ++i) e = e->next;
        const Window& w = *t.window;
        const int x = w.innerLeft + t.valueX, y = w.innerTop + e->y;
        return area(x, x + 8 * e->width + 9, y, y + 15);
    }
};

TEST_F(Program, RegistersTheSixParametersInOrder) {
    const ParamTable& t = *paramTable;
    EXPECT_EQ(currentTable, paramTable);
    EXPECT_EQ(t.count, 6);
    EXPECT_EQ(t.requiredHeight, 90);
    EXPECT_EQ(t.labelWidth, 48);
    EXPECT_EQ(t.requiredWidth, 111);
    EXPECT_EQ(t.window, tableWindow);

    struct Row {
        const char* label;
        void* variable;
        uint8_t type, width, decimals;
    };
    const Row rows[] = {
        {"R=", &experiment.params.radius, VT_REAL, 8, 5},
        {"t=", &experiment.params.frameTime, VT_REAL, 8, 5},
        {"g=", &experiment.params.gravity, VT_REAL, 8, 5},
        {"n=", &experiment.params.particleCount, VT_INT16, 6, 0},
        {"Sound=", &experiment.params.soundOn, VT_INT16, 6, 0},
        {"ih=", &experiment.params.histMode, VT_INT16, 6, 0},
    };
    const ParamEntry* e = t.first;
    for (const Row& r : rows) {
        EXPECT_EQ(e->label->text(), platform::cp866(r.label));
        EXPECT_EQ(e->value, r.variable) << r.label;
        EXPECT_EQ(e->kind, r.type | KIND_EDITABLE) << r.label;
        EXPECT_EQ(e->width, r.width) << r.label;
        EXPECT_EQ(e->decimals, r.decimals) << r.label;
        EXPECT_EQ(e->helpContext, 0) << r.label;
        e = e->next;
    }
    EXPECT_EQ(e, t.first);
}

TEST_F(Program, StartUpLeavesTheTableShownAndTheDefaultsSet) {
    EXPECT_TRUE(tableShown(*paramTable));
    EXPECT_EQ(currentWindow, mainWindow);
    EXPECT_EQ(tableRedrawPeriod, 10000);
    EXPECT_EQ(pollCount, 1);
    EXPECT_EQ(experiment.params.particleCount, 5);
    EXPECT_EQ(experiment.params.soundOn, 0);
    EXPECT_EQ(experiment.params.frameTime, 1.5);
    EXPECT_EQ(experiment.params.radius, 20);
    EXPECT_EQ(experiment.params.gravity, 1);
    EXPECT_EQ(experiment.params.histMode, 0);
    for (Window* w : {boxWindow, scatterWindow, vxHistWindow, yHistWindow})
        EXPECT_FALSE(w->flags & WF_OPEN);
    for (Window* w : {mainWindow, tableWindow, helpWindow}) EXPECT_TRUE(w->flags & WF_OPEN);
}

TEST_F(Program, LayoutOfTheVgaScreen) {
    EXPECT_EQ(helpHeight, 12);
    EXPECT_EQ(mainBottom, 467);
    EXPECT_EQ(mainRight, 467);
    struct Rect {
        Window* w;
        int16_t left, right, top, bottom;
        uint8_t fill, flags;
    };
    const Rect rects[] = {
        {mainWindow, 0, 467, 0, 467, 0, 0},
        {tableWindow, 467, 639, 0, 467, 1, WF_FILL},
        {scatterWindow, 233, 465, 2, 233, 0, WF_CLEAR_ON_CLOSE},
        {boxWindow, 2, 233, 2, 233, 0, WF_CLEAR_ON_CLOSE},
        {yHistWindow, 233, 465, 233, 465, 0, WF_CLEAR_ON_CLOSE},
        {vxHistWindow, 2, 233, 233, 465, 0, WF_CLEAR_ON_CLOSE},
        {helpWindow, 0, 639, 467, 479, 1, WF_FILL | WF_CLEAR_ON_CLOSE},
    };
    for (const Rect& r : rects) {
        EXPECT_EQ(r.w->outerLeft, r.left);
        EXPECT_EQ(r.w->outerRight, r.right);
        EXPECT_EQ(r.w->outerTop, r.top);
        EXPECT_EQ(r.w->outerBottom, r.bottom);
        EXPECT_EQ(r.w->fillColour, r.fill);
        EXPECT_EQ(r.w->flags & ~(WF_OPEN | WF_CURRENT), r.flags);
    }
    EXPECT_EQ(mainWindow->innerLeft, 3);  // double frame: line, gap, line
    EXPECT_EQ(mainWindow->innerBottom, 464);
    EXPECT_EQ(paramTable->labelColour, 14);
    EXPECT_EQ(paramTable->editableColours, 0x0E01);
    EXPECT_EQ(paramTable->plainColours, 0x0E01);
    EXPECT_EQ(paramTable->editColours, 0x0B05);
}

TEST_F(Program, OtherAdaptersAreRefused) {
    for (int16_t driver : {gfx::DRIVER_CGA, int16_t{2}, int16_t{8}}) {
        console.clear();
        graphDriver = driver;
        try {
            layoutScreen();
            FAIL() << "driver " << driver << " accepted";
        } catch (const ProcessExit& e) {
            EXPECT_EQ(e.code, 2);
        }
        EXPECT_FALSE(gfx::graphicsActive());
        EXPECT_EQ(console, "Имеющийся графический адаптер не поддерживается ZUV\n");
    }
}

TEST_F(Program, RunStart) {
    experiment.params.histMode = 3;
    startRun();
    EXPECT_EQ(experiment.params.histMode, 1);
    EXPECT_DOUBLE_EQ(distCharts.meanSquareSpeed, 13.75);
    EXPECT_EQ(experiment.gas.predictions.count, 0);
    EXPECT_EQ(experiment.view.drawnFlag, 0);
    EXPECT_TRUE(runLoop.runActive);
    EXPECT_EQ(runLoop.savedRadius, 20);
    EXPECT_EQ(runLoop.savedCount, 5);
    EXPECT_EQ(experiment.gas.observer, nullptr);
    EXPECT_EQ(currentWindow, vxHistWindow);
    EXPECT_EQ(experiment.gas.disks.posX[1], 62);
    EXPECT_EQ(experiment.gas.disks.posY[5], 62);
    const ChartScale& y = distCharts.yScale;
    EXPECT_DOUBLE_EQ(y.kx, 0.8984375);
    EXPECT_DOUBLE_EQ(y.ky, -0.23);
    EXPECT_DOUBLE_EQ(y.by, 230);
    EXPECT_DOUBLE_EQ(distCharts.boxScale.kx, 229.0 / 256);
    EXPECT_DOUBLE_EQ(distCharts.scatterScale.bx, 115);
    EXPECT_EQ(distCharts.vxSampleTotal, 0);
    EXPECT_EQ(distCharts.ySampleTotal, 0);

    // Sound set during a run waits for the next run start.
    experiment.params.soundOn = 1;
    runFrame();
    EXPECT_EQ(experiment.gas.observer, nullptr);
    startRun();
    EXPECT_EQ(experiment.gas.observer, &experiment.click);
}

TEST_F(Program, FramesAndTheRestartTest) {
    startRun();
    runFrame();
    EXPECT_TRUE(runLoop.runActive);
    EXPECT_EQ(experiment.view.drawnFlag, 1);
    EXPECT_EQ(experiment.gas.predictions.count, 5);
    EXPECT_EQ(distCharts.ySampleTotal, 5);
    EXPECT_EQ(distCharts.vxSampleTotal, 0);  // mode 1: no Maxwell curve
    EXPECT_EQ(currentWindow, mainWindow);

    experiment.params.histMode = 2;
    runFrame();
    EXPECT_EQ(experiment.params.histMode, 3);  // consumed by the height histogram
    EXPECT_EQ(distCharts.vxSampleTotal, 5);
    EXPECT_EQ(distCharts.ySampleTotal, 10);

    // Same values again: no restart; a new R or n: restart after this frame. New t and g
    // drive the next frame of the same run.
    experiment.params.radius = 20;
    experiment.params.frameTime = 0.5;
    experiment.params.gravity = 2;
    const double elapsed = experiment.gas.stats.elapsedTime;
    runFrame();
    EXPECT_TRUE(runLoop.runActive);
    EXPECT_EQ(experiment.gas.stats.elapsedTime, elapsed + 0.5);
    EXPECT_EQ(experiment.gas.gravity, 2);
    experiment.params.particleCount = 6;
    runFrame();
    EXPECT_FALSE(runLoop.runActive);
    startRun();
    experiment.params.radius = 19.5;
    runFrame();
    EXPECT_FALSE(runLoop.runActive);
}

TEST_F(Program, TheTableIsRedrawnEveryPeriodAndTheCountWraps) {
    const auto shown = valueCell(2);
    experiment.params.frameTime = 2.5;  // not on the screen until the next redraw

    pollCount = 9999;
    pollCommandKeys(false);
    EXPECT_EQ(valueCell(2), shown);
    EXPECT_EQ(pollCount, 10000);
    pollCommandKeys(false);
    EXPECT_NE(valueCell(2), shown);
    const auto redrawn = valueCell(2);

    experiment.params.frameTime = 1.5;
    pollCount = 65535;
    pollCommandKeys(false);  // 65535 is no multiple of 10000
    EXPECT_EQ(pollCount, 0);
    EXPECT_EQ(valueCell(2), redrawn);
    pollCommandKeys(false);  // 0 is
    EXPECT_EQ(valueCell(2), shown);
    EXPECT_EQ(currentWindow, mainWindow);

    // Forced: drawn whatever the count.
    experiment.params.frameTime = 2.5;
    pollCount = 17;
    pollCommandKeys(true);
    EXPECT_EQ(valueCell(2), redrawn);
}

TEST_F(Program, SpaceRedrawsAndOtherKeysAreUsedUp) {
    const auto shown = valueCell(2);
    experiment.params.frameTime = 2.5;
    // A letter at a redraw count: read and dropped, and the redraw of this poll is skipped.
    pollCount = 0;
    keys({'a'});
    pollCommandKeys(true);
    EXPECT_FALSE(platform::keyWaiting());
    EXPECT_EQ(valueCell(2), shown);
    EXPECT_EQ(pollCount, 1);

    keys({KEY_SPACE});
    pollCommandKeys(false);
    EXPECT_NE(valueCell(2), shown);
    EXPECT_EQ(currentWindow, mainWindow);
}

TEST_F(Program, DelBlacksOutTheExperimentAndClosesTheCharts) {
    startRun();
    runFrame();
    for (Window* w : {boxWindow, scatterWindow, vxHistWindow, yHistWindow})
        ASSERT_TRUE(w->flags & WF_OPEN);
    const auto table = area(467, 639, 0, 479);
    keys({KEY_DEL});
    pollCommandKeys(false);
    for (Window* w : {boxWindow, scatterWindow, vxHistWindow, yHistWindow})
        EXPECT_FALSE(w->flags & WF_OPEN);
    // Everything inside the double frame is black, the chart frames included.
    const auto inside = area(3, 464, 3, 464);
    EXPECT_EQ(inside, std::vector<uint8_t>(inside.size(), 0));
    // The chart windows' outer lines lay on the main frame's inner line: closing them painted
    // it out; the outer line stays.
    EXPECT_EQ(readScreenPixel(0, 100), 14);
    EXPECT_EQ(readScreenPixel(2, 100), 0);
    EXPECT_EQ(area(467, 639, 0, 479), table);
    EXPECT_EQ(currentWindow, mainWindow);

    // The next frame brings them back framed.
    runFrame();
    EXPECT_EQ(readScreenPixel(2, 100), 14);
    EXPECT_EQ(readScreenPixel(233, 100), 14);
    EXPECT_EQ(readScreenPixel(100, 233), 14);
}

TEST_F(Program, EndClosesGraphicsAndExitsWithZero) {
    keys({KEY_END});
    try {
        pollCommandKeys(false);
        FAIL() << "End returned";
    } catch (const ProcessExit& e) {
        EXPECT_EQ(e.code, 0);
    }
    EXPECT_FALSE(gfx::graphicsActive());
}

TEST_F(Program, TabEditsTheTableAndTheValueInEffectIsShown) {
    startRun();
    // R, t, g kept with Enter; n overwritten with "0" and Enter; Esc on Sound.
    keys({KEY_TAB, KEY_ENTER, KEY_ENTER, KEY_ENTER, '0', KEY_ENTER, KEY_ESC});
    pollCommandKeys(false);
    EXPECT_EQ(experiment.params.particleCount, 1);  // brought up to the smallest count
    EXPECT_EQ(currentWindow, mainWindow);
    EXPECT_FALSE(platform::keyWaiting());
    // The cell shows 1, as a redraw with n = 1 would.
    const auto cell = valueCell(4);
    pollCommandKeys(true);
    EXPECT_EQ(valueCell(4), cell);
    // The restart test sees the change.
    EXPECT_NE(experiment.params.particleCount, runLoop.savedCount);

    // Editing goes on at ih, the row after the one left with Esc. Up twice to n: 70000 is
    // stored as its low 16 bits (4464) and brought down to 25; then up to R: 25 does not fit
    // six rows and comes down to the grid's bound.
    keys({KEY_TAB, KEY_UP, KEY_UP, '7', '0', '0', '0', '0', KEY_ENTER, KEY_UP, KEY_UP, KEY_UP,
          KEY_UP, '2', '5', KEY_ENTER, KEY_ESC});
    pollCommandKeys(false);
    EXPECT_EQ(experiment.params.particleCount, 25);
    EXPECT_DOUBLE_EQ(experiment.params.radius, radiusLimit(25));
}

TEST(ParameterBounds, RadiusLimitKeepsTheStartingGridInTheBox) {
    struct Case {
        int16_t n;
        double limit;
    };
    // (256 / cells - 1) / 2 cut to five decimals: 42.1666.. and 20.8333.. lose their tails.
    const Case cases[] = {{1, 63.5}, {2, 42.16666}, {3, 31.5},     {4, 25.1},
                          {5, 25.1}, {24, 25.1},    {25, 20.83333}};
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(radiusLimit(c.n), c.limit) << c.n;
        // The disk furthest up and right touches its wall lines at most by a rounding error.
        const double r = radiusLimit(c.n);
        GasDef def;
        def.radius = r;
        def.n = c.n;
        Gas gas;
        startGas(gas, def);
        for (int16_t i = 1; i <= c.n; ++i) {
            EXPECT_LE(gas.disks.posX[i], 256 - r + 1e-9) << c.n << " " << i;
            EXPECT_LE(gas.disks.posY[i], 256 - r + 1e-9) << c.n << " " << i;
        }
    }
    EXPECT_NEAR(radiusLimit(25), 20.83, 0.01);
}

TEST(ParameterBounds, RadiusBroughtToItsLimitReadsBackFromTheTableUnchanged) {
    // Enter on the R cell stores what the cell shows: a limit with more decimals than the
    // cell would change R again and restart the run a second time.
    for (int16_t n = PARTICLE_COUNT_MIN; n <= PARTICLE_COUNT_MAX; ++n) {
        const double r = radiusLimit(n);
        const auto [value, ok] = parseReal(formatReal(r, 8, 5));
        EXPECT_TRUE(ok) << n;
        EXPECT_EQ(value, r) << n;
    }
    const auto [value, ok] = parseReal(formatReal(RADIUS_MIN, 8, 5));
    EXPECT_TRUE(ok && value == RADIUS_MIN);
}

TEST(ParameterBounds, ValuesOutsideTheRangesAreBroughtToTheNearestBound) {
    struct Case {
        const char* what;
        int16_t n;
        double r, t, g;
        int16_t nAfter;
        double rAfter, tAfter, gAfter;
        bool changed;
    };
    const double r25 = radiusLimit(25), r5 = radiusLimit(5);
    const double nan = std::nan("");
    const Case cases[] = {
        {"defaults", 5, 20, 1.5, 1, 5, 20, 1.5, 1, false},
        {"n = 0", 0, 20, 1.5, 1, 1, 20, 1.5, 1, true},
        {"n negative", -7, 20, 1.5, 1, 1, 20, 1.5, 1, true},
        {"n = 26", 26, 20, 1.5, 1, 25, 20, 1.5, 1, true},
        {"n = 70000 stored as 4464", 4464, 20, 1.5, 1, 25, 20, 1.5, 1, true},
        {"R = 0", 5, 0, 1.5, 1, 5, RADIUS_MIN, 1.5, 1, true},
        {"R negative", 5, -3, 1.5, 1, 5, RADIUS_MIN, 1.5, 1, true},
        {"R too large for five columns", 5, 30, 1.5, 1, 5, r5, 1.5, 1, true},
        {"R fits five columns but not six rows", 25, 21, 1.5, 1, 25, r25, 1.5, 1, true},
        {"R huge", 25, 1e38, 1.5, 1, 25, r25, 1.5, 1, true},
        {"t negative", 5, 20, -2, 1, 5, 20, 0, 1, true},
        {"t = 0 stands", 5, 20, 0, 1, 5, 20, 0, 1, false},
        {"t huge", 5, 20, 1e30, 1, 5, 20, FRAME_TIME_MAX, 1, true},
        {"g = 0 and g < 0 stand", 5, 20, 1.5, -0.5, 5, 20, 1.5, -0.5, false},
        {"g huge", 5, 20, 1.5, 1e38, 5, 20, 1.5, GRAVITY_LIMIT, true},
        {"g hugely negative", 5, 20, 1.5, -1e38, 5, 20, 1.5, -GRAVITY_LIMIT, true},
        {"NaN", 5, nan, nan, nan, 5, RADIUS_MIN, 0, 0, true},
    };
    for (const Case& c : cases) {
        experiment.params.particleCount = c.n;
        experiment.params.radius = c.r;
        experiment.params.frameTime = c.t;
        experiment.params.gravity = c.g;
        EXPECT_EQ(enforceParameterBounds(), c.changed) << c.what;
        EXPECT_EQ(experiment.params.particleCount, c.nAfter) << c.what;
        EXPECT_DOUBLE_EQ(experiment.params.radius, c.rAfter) << c.what;
        EXPECT_DOUBLE_EQ(experiment.params.frameTime, c.tAfter) << c.what;
        EXPECT_DOUBLE_EQ(experiment.params.gravity, c.gAfter) << c.what;
    }
}

}  // namespace
}  // namespace gasbox

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "app/command_keys.h"
#include "app/distribution_charts.h"
#include "app/experiment.h"
#include "app/program.h"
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
#include "ui/text/font.h"
#include "ui/windows/window.h"

namespace gasbox {
namespace {

using platform::KeyCode;
using platform::readScreenPixel;
using namespace platform::keys;

using test::ProcessExit;

// The program started up as main starts it, on a fresh VGA machine, with the process end
// turned into an exception. FONTS.FNT lies beside the test.
class ProgramTest : public test::FreshMachine {
  protected:
    void SetUp() override {
        FreshMachine::SetUp();
        program.emplace(platform::machine());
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
    std::vector<uint8_t> valueCell(int row) const {
        const ParamTable& t = *program->layout.table;
        const TableRow& e = t.rows[static_cast<std::size_t>(row - 1)];
        const Window& w = *t.window;
        const int x = w.innerLeft + t.valueX, y = w.innerTop + e.y;
        return area(x, x + 8 * e.width + 9, y, y + 15);
    }

    // The text a user reads in table row `row` (1-based): its label, a space, its value, as
    // the glyphs of the program's font on the screen spell them; "?" for a cell that is no
    // glyph.
    std::string shownRow(int row) const {
        const ParamTable& t = *program->layout.table;
        const TableRow& e = t.rows[static_cast<std::size_t>(row - 1)];
        const Window& w = *t.window;
        const int y = w.innerTop + e.y + TEXT_MARGIN_Y;
        const int labelX = w.innerLeft + t.labelX;
        const int valueX = w.innerLeft + t.valueX + TEXT_MARGIN_X;
        std::string label = read(labelX, y, (valueX - labelX) / 8, t.labelColour);
        std::string value = read(valueX, y, e.width, inkOf(t.editableColours));
        const auto trim = [](std::string& s) {
            s.erase(0, s.find_first_not_of(' '));
            s.erase(s.find_last_not_of(' ') + 1);
        };
        trim(label);
        trim(value);
        return label + " " + value;
    }
    // count characters of ink from (x, y) on, one per 8 pixels.
    std::string read(int x, int y, int count, uint8_t ink) const {
        std::string out;
        for (int k = 0; k < count; ++k) {
            uint8_t rows[FONT_HEIGHT];
            for (int r = 0; r < FONT_HEIGHT; ++r) {
                rows[r] = 0;
                for (int b = 0; b < 8; ++b)
                    if (readScreenPixel(x + 8 * k + b, y + r) == ink)
                        rows[r] = static_cast<uint8_t>(rows[r] | (0x80 >> b));
            }
            char c = '?';
            for (int g = 32; g < 127 && c == '?'; ++g)
                if (std::equal(rows, rows + FONT_HEIGHT,
                               program->font.glyphs.begin() + g * FONT_HEIGHT))
                    c = static_cast<char>(g);
            out.push_back(c);
        }
        return out;
    }

    std::optional<Program> program;
};

// The table as a user meets it: six rows, each showing its parameter; a value typed in a row
// becomes that parameter of the experiment, and the row shows it.
TEST_F(ProgramTest, EachRowShowsItsParameterAndEditingItChangesThatParameter) {
    const std::vector<std::string> shownAtStart = {"R= 20.00000", "t= 1.50000", "g= 1.00000",
                                                   "n= 5",        "Sound= 0",   "ih= 0"};
    for (int row = 1; row <= 6; ++row)
        EXPECT_EQ(shownRow(row), shownAtStart[static_cast<std::size_t>(row - 1)]) << row;

    // A new value in every row, Enter moving on; the last row leads back to R, then Esc.
    const auto type = [](const char* text) {
        for (const char* c = text; *c; ++c) platform::pushKey(static_cast<uint8_t>(*c));
        platform::pushKey(KEY_ENTER);
    };
    keys({KEY_TAB});
    for (const char* text : {"12.5", "0.25", "2.75", "7", "1", "2"}) type(text);
    keys({KEY_ESC});
    pollCommandKeys(*program, false);
    EXPECT_FALSE(platform::keyWaiting());

    const ExperimentParams& p = program->experiment.params;
    EXPECT_EQ(p.radius, 12.5);
    EXPECT_EQ(p.frameTime, 0.25);
    EXPECT_EQ(p.gravity, 2.75);
    EXPECT_EQ(p.particleCount, 7);
    EXPECT_EQ(p.soundOn, 1);
    EXPECT_EQ(p.histMode, 2);
    const std::vector<std::string> shownAfter = {"R= 12.50000", "t= 0.25000", "g= 2.75000",
                                                 "n= 7",        "Sound= 1",   "ih= 2"};
    for (int row = 1; row <= 6; ++row)
        EXPECT_EQ(shownRow(row), shownAfter[static_cast<std::size_t>(row - 1)]) << row;
}

TEST_F(ProgramTest, StartUpLeavesTheTableShownAndTheDefaultsSet) {
    EXPECT_TRUE(program->layout.table->shown());
    EXPECT_EQ(&program->screen.current(), program->layout.mainWindow);
    EXPECT_EQ(program->commands.pollCount, 1);
    EXPECT_EQ(program->experiment.params.particleCount, 5);
    EXPECT_EQ(program->experiment.params.soundOn, 0);
    EXPECT_EQ(program->experiment.params.frameTime, 1.5);
    EXPECT_EQ(program->experiment.params.radius, 20);
    EXPECT_EQ(program->experiment.params.gravity, 1);
    EXPECT_EQ(program->experiment.params.histMode, 0);
    // Both histograms start with no step line to erase.
    EXPECT_EQ(program->charts.vxTrace.entry[0], 0);
    EXPECT_EQ(program->charts.yTrace.entry[0], 0);
    for (Window* w : {program->layout.boxWindow, program->layout.scatterWindow,
                      program->layout.vxHistWindow, program->layout.yHistWindow})
        EXPECT_FALSE(w->flags & WF_OPEN);
    for (Window* w :
         {program->layout.mainWindow, program->layout.tableWindow, program->layout.helpWindow})
        EXPECT_TRUE(w->flags & WF_OPEN);
}

TEST_F(ProgramTest, LayoutOfTheVgaScreen) {
    EXPECT_EQ(program->layout.helpHeight, 12);
    EXPECT_EQ(program->layout.mainBottom, 467);
    EXPECT_EQ(program->layout.mainRight, 467);
    struct Rect {
        Window* w;
        int16_t left, right, top, bottom;
        uint8_t fill, flags;
    };
    const Rect rects[] = {
        {program->layout.mainWindow, 0, 467, 0, 467, 0, 0},
        {program->layout.tableWindow, 467, 639, 0, 467, 1, WF_FILL},
        {program->layout.scatterWindow, 233, 465, 2, 233, 0, WF_CLEAR_ON_CLOSE},
        {program->layout.boxWindow, 2, 233, 2, 233, 0, WF_CLEAR_ON_CLOSE},
        {program->layout.yHistWindow, 233, 465, 233, 465, 0, WF_CLEAR_ON_CLOSE},
        {program->layout.vxHistWindow, 2, 233, 233, 465, 0, WF_CLEAR_ON_CLOSE},
        {program->layout.helpWindow, 0, 639, 467, 479, 1, WF_FILL | WF_CLEAR_ON_CLOSE},
    };
    for (const Rect& r : rects) {
        EXPECT_EQ(r.w->outerLeft, r.left);
        EXPECT_EQ(r.w->outerRight, r.right);
        EXPECT_EQ(r.w->outerTop, r.top);
        EXPECT_EQ(r.w->outerBottom, r.bottom);
        EXPECT_EQ(r.w->fillColour, r.fill);
        EXPECT_EQ(r.w->flags & ~(WF_OPEN | WF_CURRENT), r.flags);
    }
    EXPECT_EQ(program->layout.mainWindow->innerLeft, 3);  // double frame: line, gap, line
    EXPECT_EQ(program->layout.mainWindow->innerBottom, 464);
    EXPECT_EQ(program->layout.table->labelColour, 14);
    EXPECT_EQ(program->layout.table->editableColours, 0x0E01);
    EXPECT_EQ(program->layout.table->plainColours, 0x0E01);
    EXPECT_EQ(program->layout.table->editColours, 0x0B05);
}

TEST_F(ProgramTest, OtherAdaptersAreRefused) {
    for (gfx::Driver driver : {gfx::DRIVER_CGA, gfx::Driver{2}, gfx::Driver{8}}) {
        console.clear();
        try {
            paletteFor(driver);
            FAIL() << "driver " << static_cast<int>(driver) << " accepted";
        } catch (const ProcessExit& e) {
            EXPECT_EQ(e.code, 2);
        }
        EXPECT_FALSE(gfx::graphicsActive());
        EXPECT_EQ(console, "Имеющийся графический адаптер не поддерживается ZUV\n");
    }
}

TEST_F(ProgramTest, RunStart) {
    program->experiment.params.histMode = 3;
    program->startRun();
    EXPECT_EQ(program->experiment.params.histMode, 1);
    EXPECT_DOUBLE_EQ(program->charts.meanSquareSpeed, 13.75);
    EXPECT_EQ(program->experiment.gas.predictions.count, 0);
    EXPECT_EQ(program->experiment.view.drawnFlag, 0);
    EXPECT_TRUE(program->runLoop.runActive);
    EXPECT_EQ(program->runLoop.savedRadius, 20);
    EXPECT_EQ(program->runLoop.savedCount, 5);
    EXPECT_EQ(program->experiment.gas.observer, nullptr);
    EXPECT_EQ(&program->screen.current(), program->layout.vxHistWindow);
    EXPECT_EQ(program->experiment.gas.disks.posX[1], 62);
    EXPECT_EQ(program->experiment.gas.disks.posY[5], 62);
    const ChartScale& y = program->charts.yScale;
    EXPECT_DOUBLE_EQ(y.kx, 0.8984375);
    EXPECT_DOUBLE_EQ(y.ky, -0.23);
    EXPECT_DOUBLE_EQ(y.by, 230);
    EXPECT_DOUBLE_EQ(program->charts.boxScale.kx, 229.0 / 256);
    EXPECT_DOUBLE_EQ(program->charts.scatterScale.bx, 115);
    EXPECT_EQ(program->charts.vxSampleTotal, 0);
    EXPECT_EQ(program->charts.ySampleTotal, 0);

    // Sound set during a run waits for the next run start.
    program->experiment.params.soundOn = 1;
    program->runFrame();
    EXPECT_EQ(program->experiment.gas.observer, nullptr);
    program->startRun();
    EXPECT_EQ(program->experiment.gas.observer, &program->experiment.click);
}

TEST_F(ProgramTest, FramesAndTheRestartTest) {
    program->startRun();
    program->runFrame();
    EXPECT_TRUE(program->runLoop.runActive);
    EXPECT_EQ(program->experiment.view.drawnFlag, 1);
    EXPECT_EQ(program->experiment.gas.predictions.count, 5);
    EXPECT_EQ(program->charts.ySampleTotal, 5);
    EXPECT_EQ(program->charts.vxSampleTotal, 0);  // mode 1: no Maxwell curve
    EXPECT_EQ(&program->screen.current(), program->layout.mainWindow);

    program->experiment.params.histMode = 2;
    program->runFrame();
    EXPECT_EQ(program->experiment.params.histMode, 3);  // consumed by the height histogram
    EXPECT_EQ(program->charts.vxSampleTotal, 5);
    EXPECT_EQ(program->charts.ySampleTotal, 10);

    // Same values again: no restart; a new R or n: restart after this frame. New t and g
    // drive the next frame of the same run.
    program->experiment.params.radius = 20;
    program->experiment.params.frameTime = 0.5;
    program->experiment.params.gravity = 2;
    const double elapsed = program->experiment.gas.stats.elapsedTime;
    program->runFrame();
    EXPECT_TRUE(program->runLoop.runActive);
    EXPECT_EQ(program->experiment.gas.stats.elapsedTime, elapsed + 0.5);
    EXPECT_EQ(program->experiment.gas.gravity, 2);
    program->experiment.params.particleCount = 6;
    program->runFrame();
    EXPECT_FALSE(program->runLoop.runActive);
    program->startRun();
    program->experiment.params.radius = 19.5;
    program->runFrame();
    EXPECT_FALSE(program->runLoop.runActive);
}

TEST_F(ProgramTest, TheTableIsRedrawnEveryPeriodAndTheCountWraps) {
    const auto shown = valueCell(2);
    program->experiment.params.frameTime = 2.5;  // not on the screen until the next redraw

    program->commands.pollCount = 9999;
    pollCommandKeys(*program, false);
    EXPECT_EQ(valueCell(2), shown);
    EXPECT_EQ(program->commands.pollCount, 10000);
    pollCommandKeys(*program, false);
    EXPECT_NE(valueCell(2), shown);
    const auto redrawn = valueCell(2);

    program->experiment.params.frameTime = 1.5;
    program->commands.pollCount = 65535;
    pollCommandKeys(*program, false);  // 65535 is no multiple of 10000
    EXPECT_EQ(program->commands.pollCount, 0);
    EXPECT_EQ(valueCell(2), redrawn);
    pollCommandKeys(*program, false);  // 0 is
    EXPECT_EQ(valueCell(2), shown);
    EXPECT_EQ(&program->screen.current(), program->layout.mainWindow);

    // Forced: drawn whatever the count.
    program->experiment.params.frameTime = 2.5;
    program->commands.pollCount = 17;
    pollCommandKeys(*program, true);
    EXPECT_EQ(valueCell(2), redrawn);
}

// Left alone, the table is drawn again once every 10000 polls of the run loop, and no sooner:
// a value changed behind its back shows only then.
TEST_F(ProgramTest, TheTableIsRedrawnOnceEveryTenThousandPolls) {
    const std::string shown = shownRow(2);
    program->experiment.params.frameTime = 2.5;
    // Start-up has polled once; 9999 more polls redraw nothing.
    for (int i = 0; i < 9999; ++i) pollCommandKeys(*program, false);
    EXPECT_EQ(shownRow(2), shown);
    pollCommandKeys(*program, false);
    EXPECT_EQ(shownRow(2), "t= 2.50000");
}

TEST_F(ProgramTest, SpaceRedrawsAndOtherKeysAreUsedUp) {
    const auto shown = valueCell(2);
    program->experiment.params.frameTime = 2.5;
    // A letter at a redraw count: read and dropped, and the redraw of this poll is skipped.
    program->commands.pollCount = 0;
    keys({'a'});
    pollCommandKeys(*program, true);
    EXPECT_FALSE(platform::keyWaiting());
    EXPECT_EQ(valueCell(2), shown);
    EXPECT_EQ(program->commands.pollCount, 1);

    keys({KEY_SPACE});
    pollCommandKeys(*program, false);
    EXPECT_NE(valueCell(2), shown);
    EXPECT_EQ(&program->screen.current(), program->layout.mainWindow);
}

TEST_F(ProgramTest, DelBlacksOutTheExperimentAndClosesTheCharts) {
    program->startRun();
    program->runFrame();
    for (Window* w : {program->layout.boxWindow, program->layout.scatterWindow,
                      program->layout.vxHistWindow, program->layout.yHistWindow})
        ASSERT_TRUE(w->flags & WF_OPEN);
    const auto table = area(467, 639, 0, 479);
    keys({KEY_DEL});
    pollCommandKeys(*program, false);
    for (Window* w : {program->layout.boxWindow, program->layout.scatterWindow,
                      program->layout.vxHistWindow, program->layout.yHistWindow})
        EXPECT_FALSE(w->flags & WF_OPEN);
    // Everything inside the double frame is black, the chart frames included.
    const auto inside = area(3, 464, 3, 464);
    EXPECT_EQ(inside, std::vector<uint8_t>(inside.size(), 0));
    // The chart windows' outer lines lay on the main frame's inner line: closing them painted
    // it out; the outer line stays.
    EXPECT_EQ(readScreenPixel(0, 100), 14);
    EXPECT_EQ(readScreenPixel(2, 100), 0);
    EXPECT_EQ(area(467, 639, 0, 479), table);
    EXPECT_EQ(&program->screen.current(), program->layout.mainWindow);

    // The next frame brings them back framed.
    program->runFrame();
    EXPECT_EQ(readScreenPixel(2, 100), 14);
    EXPECT_EQ(readScreenPixel(233, 100), 14);
    EXPECT_EQ(readScreenPixel(100, 233), 14);
}

TEST_F(ProgramTest, EndClosesGraphicsAndExitsWithZero) {
    keys({KEY_END});
    try {
        pollCommandKeys(*program, false);
        FAIL() << "End returned";
    } catch (const ProcessExit& e) {
        EXPECT_EQ(e.code, 0);
    }
    EXPECT_FALSE(gfx::graphicsActive());
}

TEST_F(ProgramTest, TabEditsTheTableAndTheValueInEffectIsShown) {
    program->startRun();
    // R, t, g kept with Enter; n overwritten with "0" and Enter; Esc on Sound.
    keys({KEY_TAB, KEY_ENTER, KEY_ENTER, KEY_ENTER, '0', KEY_ENTER, KEY_ESC});
    pollCommandKeys(*program, false);
    EXPECT_EQ(program->experiment.params.particleCount, 1);  // brought up to the smallest count
    EXPECT_EQ(&program->screen.current(), program->layout.mainWindow);
    EXPECT_FALSE(platform::keyWaiting());
    // The cell shows 1, as a redraw with n = 1 would.
    const auto cell = valueCell(4);
    pollCommandKeys(*program, true);
    EXPECT_EQ(valueCell(4), cell);
    // The restart test sees the change.
    EXPECT_NE(program->experiment.params.particleCount, program->runLoop.savedCount);

    // Editing goes on at ih, the row after the one left with Esc. Up twice to n: 70000 is
    // stored as its low 16 bits (4464) and brought down to 25; then up to R: 25 does not fit
    // six rows and comes down to the grid's bound.
    keys({KEY_TAB, KEY_UP, KEY_UP, '7', '0', '0', '0', '0', KEY_ENTER, KEY_UP, KEY_UP, KEY_UP,
          KEY_UP, '2', '5', KEY_ENTER, KEY_ESC});
    pollCommandKeys(*program, false);
    EXPECT_EQ(program->experiment.params.particleCount, 25);
    EXPECT_DOUBLE_EQ(program->experiment.params.radius, radiusLimit(25));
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
        ExperimentParams params;
        params.particleCount = c.n;
        params.radius = c.r;
        params.frameTime = c.t;
        params.gravity = c.g;
        EXPECT_EQ(enforceParameterBounds(params), c.changed) << c.what;
        EXPECT_EQ(params.particleCount, c.nAfter) << c.what;
        EXPECT_DOUBLE_EQ(params.radius, c.rAfter) << c.what;
        EXPECT_DOUBLE_EQ(params.frameTime, c.tAfter) << c.what;
        EXPECT_DOUBLE_EQ(params.gravity, c.gAfter) << c.what;
    }
}

}  // namespace
}  // namespace gasbox

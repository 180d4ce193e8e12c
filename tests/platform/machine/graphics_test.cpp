// Graphics services against hand-computed pixels.

#include "platform/machine/graphics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/machine/font8x8.h"
#include "platform/machine/machine.h"
#include "platform/machine/video.h"
#include "tests/support/fresh_machine.h"

namespace {

using platform::Adapter;
using platform::PString;
using Pixel = std::pair<int, int>;
using PixelSet = std::set<Pixel>;

// A display that shows nothing and remembers what it was asked.
struct FakeDisplay : platform::StandalonePort {
    // Set before graphics start to make openDisplay fail; a refused call is not counted and
    // records no size.
    bool refuse = false;
    int opened = 0, closed = 0, width = 0, height = 0;
    double aspect = 0;
    platform::Result<void> openDisplay(int w, int h, double a) override {
        // This text must turn up inside the message for GR_NO_DISPLAY.
        if (refuse) return platform::refuse("no monitor here");
        ++opened;
        width = w;
        height = h;
        aspect = a;
        return {};
    }
    void closeDisplay() override { ++closed; }
};

// Connects the machine to a FakeDisplay for as long as it lives; the machine stands alone after.
struct FakeHostInstalled {
    // The machine is handed the address of this member, so the object must stay where it was
    // built. A copy would also disconnect the machine a second time, hence the deleted copy
    // operations.
    FakeDisplay display;
    FakeDisplay* host = &display;
    FakeHostInstalled() { platform::connectMachine(&display); }
    ~FakeHostInstalled() { platform::connectMachine(nullptr); }
    FakeHostInstalled(const FakeHostInstalled&) = delete;
    FakeHostInstalled& operator=(const FakeHostInstalled&) = delete;
};

// Resets the machine to the given adapter before starting, so no mode, picture or setting of an
// earlier start carries over. The driver and mode that were picked are dropped; a test that needs
// them calls initGraphics itself.
gfx::GraphicsResult start(Adapter adapter, gfx::Driver driver, gfx::Mode mode) {
    platform::resetMachine(adapter);
    return gfx::initGraphics({driver, mode}).result;
}

// Turns the code into a plain int so that a failure message can print it, even for a value with no
// name such as Driver{5}.
int number(gfx::Driver d) {
    return static_cast<int>(d);
}
int number(gfx::Mode m) {
    return static_cast<int>(m);
}

// Every pixel that is not 0, in absolute screen coordinates.
PixelSet litPixels() {
    // Pixels lie row by row, so on a 640 wide frame (5, 6) is at 6 * 640 + 5 = 3845. The set sorts
    // by x first and then y, which the bar test relies on to find corners.
    const platform::IndexedFrame f = platform::scanOut();
    PixelSet s;
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x)
            if (f.pixels[static_cast<std::size_t>(y * f.width + x)] != 0) s.insert({x, y});
    return s;
}

// Takes absolute screen coordinates, unlike the drawing calls, which count from the viewport's
// origin. Tests add that origin by hand before they look a pixel up.
uint8_t screenAt(int x, int y) {
    return platform::readScreenPixel(x, y);
}

class Graphics : public gasbox::test::FreshMachine {
  protected:
    void SetUp() override {
        FreshMachine::SetUp();
        // A fatal failure here makes the framework skip the test body, so no test draws without a
        // running 640 by 480 mode.
        ASSERT_EQ(start(Adapter::VGA, gfx::DRIVER_VGA, gfx::MODE_VGA_HI), gfx::GR_OK);
    }
    // As a member it is connected before SetUp opens the display, and disconnected after TearDown
    // has run.
    FakeHostInstalled fake;
};

// --- start-up -------------------------------------------------------------------------------

struct InitCase {
    Adapter adapter;
    gfx::Driver driver;
    gfx::Mode mode;
    gfx::GraphicsResult result;
    gfx::Driver gotDriver;
    gfx::Mode gotMode;
    // Zero where the start fails; they are not looked at then.
    int width, height;
};

TEST(GraphicsInit, DriversAndModesPerAdapter) {
    FakeHostInstalled fake;
    using namespace gfx;
    // With DRIVER_DETECT the mode passed in is ignored and the adapter's own choice comes back, so
    // Mode{0} on a VGA gives MODE_VGA_HI. A VGA also shows EGA and CGA modes and an EGA shows CGA
    // modes, but not the other way round. Failing rows expect the refused driver to be handed
    // back.
    const InitCase cases[] = {
        {Adapter::VGA, DRIVER_DETECT, Mode{0}, GR_OK, DRIVER_VGA, MODE_VGA_HI, 640, 480},
        {Adapter::EGA, DRIVER_DETECT, Mode{0}, GR_OK, DRIVER_EGA, MODE_EGA_HI, 640, 350},
        {Adapter::Hercules, DRIVER_DETECT, Mode{0}, GR_OK, DRIVER_HERCULES, MODE_HERCULES, 720,
         348},
        {Adapter::CGA, DRIVER_DETECT, Mode{0}, GR_OK, DRIVER_CGA, MODE_CGA_HI, 640, 200},
        {Adapter::VGA, DRIVER_EGA, MODE_EGA_LO, GR_OK, DRIVER_EGA, MODE_EGA_LO, 640, 200},
        {Adapter::EGA, DRIVER_EGA, MODE_EGA_LO, GR_OK, DRIVER_EGA, MODE_EGA_LO, 640, 200},
        {Adapter::VGA, DRIVER_CGA, MODE_CGA_C1, GR_OK, DRIVER_CGA, MODE_CGA_C1, 320, 200},
        {Adapter::EGA, DRIVER_CGA, MODE_CGA_HI, GR_OK, DRIVER_CGA, MODE_CGA_HI, 640, 200},
        {Adapter::CGA, DRIVER_CGA, MODE_CGA_C1, GR_OK, DRIVER_CGA, MODE_CGA_C1, 320, 200},
        // Modes the adapter cannot show.
        {Adapter::EGA, DRIVER_VGA, MODE_VGA_HI, GR_INVALID_MODE, DRIVER_VGA, MODE_VGA_HI, 0, 0},
        {Adapter::Hercules, DRIVER_VGA, MODE_VGA_HI, GR_INVALID_MODE, DRIVER_VGA, MODE_VGA_HI, 0,
         0},
        {Adapter::Hercules, DRIVER_EGA, MODE_EGA_LO, GR_INVALID_MODE, DRIVER_EGA, MODE_EGA_LO, 0,
         0},
        {Adapter::CGA, DRIVER_EGA, MODE_EGA_LO, GR_INVALID_MODE, DRIVER_EGA, MODE_EGA_LO, 0, 0},
        {Adapter::VGA, DRIVER_HERCULES, MODE_HERCULES, GR_INVALID_MODE, DRIVER_HERCULES, Mode{0}, 0,
         0},
        {Adapter::VGA, DRIVER_VGA, Mode{7}, GR_INVALID_MODE, DRIVER_VGA, Mode{7}, 0, 0},
        {Adapter::VGA, Driver{5}, Mode{0}, GR_INVALID_DRIVER, Driver{5}, Mode{0}, 0, 0},
    };
    for (const InitCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "adapter " << static_cast<int>(c.adapter) << " driver "
                                        << number(c.driver) << " mode " << number(c.mode));
        // A fresh machine for each row, since graphics left active by the row before would spoil
        // the check of graphicsActive after a failure.
        platform::resetMachine(c.adapter);
        const GraphicsStart got = initGraphics({c.driver, c.mode});
        EXPECT_EQ(got.result, c.result);
        // The result is available twice, in the returned record and from graphicsResult, and the
        // two must agree.
        EXPECT_EQ(graphicsResult(), c.result);
        EXPECT_EQ(got.driver, c.gotDriver);
        EXPECT_EQ(got.mode, c.gotMode);
        EXPECT_EQ(graphicsActive(), c.result == GR_OK);
        if (c.result == GR_OK) {
            // The limits are the last valid coordinates, one less than the size: 639 and 479 for
            // 640 by 480.
            EXPECT_EQ(maxX(), c.width - 1);
            EXPECT_EQ(maxY(), c.height - 1);
            EXPECT_EQ(currentDriver(), c.gotDriver);
        } else {
            EXPECT_FALSE(graphicsErrorMessage(c.result).empty());
            EXPECT_NE(graphicsErrorMessage(c.result), graphicsErrorMessage(GR_OK));
        }
    }
}

TEST(GraphicsInit, FailuresHaveTheirOwnMessages) {
    using namespace gfx;
    const GraphicsResult codes[] = {GR_NOT_DETECTED, GR_NO_DISPLAY, GR_INVALID_DRIVER,
                                    GR_INVALID_MODE};
    // Each pair is compared in both orders, which is redundant but keeps the loop simple; a code
    // is not compared with itself.
    for (GraphicsResult a : codes)
        for (GraphicsResult b : codes)
            if (a != b) {
                EXPECT_NE(graphicsErrorMessage(a), graphicsErrorMessage(b));
            }
}

TEST(GraphicsInit, HostWithoutDisplayFailsWithItsReason) {
    FakeHostInstalled fake;
    FakeDisplay* host = fake.host;
    // Must come before start, because the display is opened while graphics start up.
    host->refuse = true;
    EXPECT_EQ(start(Adapter::VGA, gfx::DRIVER_VGA, gfx::MODE_VGA_HI), gfx::GR_NO_DISPLAY);
    EXPECT_FALSE(gfx::graphicsActive());
    const std::string message(gfx::graphicsErrorMessage(gfx::GR_NO_DISPLAY).bytes());
    // A search and not an equality, as the host's reason is one part of a longer message.
    EXPECT_NE(message.find("no monitor here"), std::string::npos) << message;
}

TEST(GraphicsInit, HostGetsModeSizeAndAspectAndTheClose) {
    FakeHostInstalled fake;
    FakeDisplay* host = fake.host;
    ASSERT_EQ(start(Adapter::EGA, gfx::DRIVER_EGA, gfx::MODE_EGA_LO), gfx::GR_OK);
    // Exactly one open: the reset inside start must not open a display of its own.
    EXPECT_EQ(host->opened, 1);
    EXPECT_EQ(host->width, 640);
    EXPECT_EQ(host->height, 200);
    // Width over height of one pixel when 640 by 200 fills a 4:3 screen: 0.00625 / 0.015 =
    // 0.41667. The host gets the unrounded value, hence the narrow tolerance.
    EXPECT_NEAR(host->aspect, (4.0 / 640) / (3.0 / 200), 1e-12);
    gfx::closeGraphics();
    EXPECT_EQ(host->closed, 1);
    EXPECT_FALSE(gfx::graphicsActive());
}

TEST(GraphicsInit, AspectRatioSquareOnVgaAndTallPixelsElsewhere) {
    FakeHostInstalled fake;
    struct Case {
        Adapter adapter;
        gfx::Driver driver;
        gfx::Mode mode;
        // For 640 by 350 this is 10000 * 0.00625 / 0.0085714 = 7291.7, so 7292. For 720 by 348 it
        // is 6444.4, so 6444.
        uint16_t xasp;
    };
    // A 4:3 display: xasp = 10000 * (4 / width) / (3 / height), rounded.
    const Case cases[] = {
        {Adapter::VGA, gfx::DRIVER_VGA, gfx::MODE_VGA_HI, 10000},
        {Adapter::VGA, gfx::DRIVER_EGA, gfx::MODE_EGA_LO, 4167},
        {Adapter::EGA, gfx::DRIVER_EGA, gfx::MODE_EGA_HI, 7292},
        {Adapter::Hercules, gfx::DRIVER_HERCULES, gfx::MODE_HERCULES, 6444},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(start(c.adapter, c.driver, c.mode), gfx::GR_OK);
        const gfx::AspectRatio aspect = gfx::aspectRatio();
        EXPECT_EQ(aspect.x, c.xasp) << number(c.driver) << "," << number(c.mode);
        // The vertical part stays at 10000 in each mode, so the horizontal part alone carries the
        // ratio.
        EXPECT_EQ(aspect.y, 10000);
    }
}

TEST_F(Graphics, DefaultsAfterStart) {
    const gfx::ViewportSettings v = gfx::viewport();
    EXPECT_EQ(v.left, 0);
    EXPECT_EQ(v.top, 0);
    // The right and bottom edges belong to the viewport, so a full screen ends at 639 and 479 and
    // not at 640 and 480.
    EXPECT_EQ(v.right, 639);
    EXPECT_EQ(v.bottom, 479);
    EXPECT_TRUE(v.clip);
    // Several tests below draw without choosing a colour and then look for 15, so they depend on
    // this default.
    EXPECT_EQ(gfx::colour(), 15);
    EXPECT_EQ(gfx::writeMode(), gfx::COPY_WRITE);
    EXPECT_EQ(gfx::fillSettings().pattern, gfx::SOLID_FILL);
    const gfx::TextSettings t = gfx::textSettings();
    EXPECT_EQ(t.font, gfx::DEFAULT_FONT);
    EXPECT_EQ(t.direction, gfx::HORIZONTAL);
    EXPECT_EQ(t.size, 1);
    EXPECT_EQ(t.horizontal, gfx::LEFT_TEXT);
    EXPECT_EQ(t.vertical, gfx::TOP_TEXT);
    EXPECT_TRUE(litPixels().empty());
}

TEST_F(Graphics, ClosingKeepsThePictureForTheHost) {
    gfx::putPixel(5, 6, 12);
    const auto before = platform::scanOut();
    gfx::closeGraphics();
    const auto after = platform::scanOut();
    // The frame keeps its graphics size after the close, so the host can go on showing the last
    // picture.
    EXPECT_EQ(after.width, 640);
    EXPECT_EQ(after.pixels, before.pixels);
    // Nothing draws in text mode.
    gfx::putPixel(7, 6, 12);
    // The position was dark before the close, so a zero here shows that the late pixel did not
    // reach the kept picture.
    EXPECT_EQ(screenAt(7, 6), 0);
}

// --- lines ----------------------------------------------------------------------------------

struct LineCase {
    int x1, y1, x2, y2;
    // The complete set of lit pixels, the same for both drawing directions.
    PixelSet pixels;
};

TEST_F(Graphics, LinesCoverBothEndsAndTheSamePixelsEitherWay) {
    const LineCase cases[] = {
        {3, 4, 3, 4, {{3, 4}}},
        {0, 0, 4, 0, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}},
        {7, 2, 7, 5, {{7, 2}, {7, 3}, {7, 4}, {7, 5}}},
        {0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
        {3, 0, 0, 3, {{3, 0}, {2, 1}, {1, 2}, {0, 3}}},
        // Halfway rows are taken towards the first row: y = x / 2 at x = 1 and 3.
        {0, 0, 4, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}}},
        {0, 0, 1, 5, {{0, 0}, {0, 1}, {0, 2}, {1, 3}, {1, 4}, {1, 5}}},
        {10,
         10,
         2,
         13,
         {{2, 13}, {3, 13}, {4, 12}, {5, 12}, {6, 12}, {7, 11}, {8, 11}, {9, 10}, {10, 10}}},
    };
    for (const LineCase& c : cases) {
        for (bool reversed : {false, true}) {
            SCOPED_TRACE(testing::Message() << "line " << c.x1 << "," << c.y1 << " - " << c.x2
                                            << "," << c.y2 << (reversed ? " reversed" : ""));
            // A black bar over the whole screen wipes the previous line. It uses the fill colour,
            // so the pen colour has to be set separately below.
            gfx::setFillStyle(gfx::SOLID_FILL, 0);
            gfx::bar(0, 0, 639, 479);
            gfx::setColour(9);
            if (reversed)
                gfx::line(static_cast<int16_t>(c.x2), static_cast<int16_t>(c.y2),
                          static_cast<int16_t>(c.x1), static_cast<int16_t>(c.y1));
            else
                gfx::line(static_cast<int16_t>(c.x1), static_cast<int16_t>(c.y1),
                          static_cast<int16_t>(c.x2), static_cast<int16_t>(c.y2));
            // Comparing the whole screen also catches stray pixels away from the line.
            EXPECT_EQ(litPixels(), c.pixels);
            for (const auto& [x, y] : c.pixels) EXPECT_EQ(screenAt(x, y), 9);
        }
    }
}

TEST_F(Graphics, LineToDrawsFromAndMovesTheCurrentPosition) {
    gfx::setViewport(100, 50, 300, 200, true);
    EXPECT_EQ(gfx::currentX(), 0);
    EXPECT_EQ(gfx::currentY(), 0);
    // Positions count from the viewport's corner at (100, 50), so (10, 10) is the screen pixel
    // (110, 60).
    gfx::moveTo(10, 10);
    gfx::lineTo(20, 10);
    EXPECT_EQ(gfx::currentX(), 20);
    EXPECT_EQ(gfx::currentY(), 10);
    gfx::line(0, 0, 5, 0);  // line leaves the position alone
    EXPECT_EQ(gfx::currentX(), 20);
    EXPECT_EQ(screenAt(110, 60), 15);
    EXPECT_EQ(screenAt(120, 60), 15);
    // The end point (20, 10) is drawn, at column 120, and nothing after it.
    EXPECT_EQ(screenAt(121, 60), 0);
    EXPECT_EQ(screenAt(105, 50), 15);
    // A new viewport starts at its own origin.
    gfx::setViewport(0, 0, 639, 479, true);
    // The position was 20 before the change, so zero means it was reset and not merely left alone.
    EXPECT_EQ(gfx::currentX(), 0);
}

TEST_F(Graphics, XorLineTwiceRestoresTheScreen) {
    // A busy background so that every plane is exercised.
    for (int i = 0; i < 16; ++i) {
        // Sixteen stripes of 7 columns, colour i in columns 7i to 7i + 6. The last ends at 15 * 7
        // + 6 = 111, which is why the lines below stay within columns 0 to 111 and rows 0 to 120.
        gfx::setFillStyle(gfx::SOLID_FILL, static_cast<uint8_t>(i));
        gfx::bar(static_cast<int16_t>(i * 7), 0, static_cast<int16_t>(i * 7 + 6), 120);
    }
    const auto before = platform::scanOut().pixels;
    const int lines[][4] = {{0, 0, 111, 120}, {111, 3, 0, 50}, {5, 5, 5, 100},
                            {0, 60, 111, 60}, {3, 2, 90, 17},  {50, 119, 52, 0}};
    gfx::setWriteMode(gfx::XOR_WRITE);
    // A non-zero colour changes whatever it is XORed onto: 13 turns a 5 into an 8, and a second
    // pass turns the 8 back into 5. Colour 0 would change nothing and make the count below fail.
    gfx::setColour(13);
    for (const auto& l : lines) {
        SCOPED_TRACE(testing::Message() << l[0] << "," << l[1] << " - " << l[2] << "," << l[3]);
        const auto x1 = static_cast<int16_t>(l[0]), y1 = static_cast<int16_t>(l[1]);
        const auto x2 = static_cast<int16_t>(l[2]), y2 = static_cast<int16_t>(l[3]);
        gfx::line(x1, y1, x2, y2);
        const auto once = platform::scanOut().pixels;
        // Every pixel of the line changed, none twice (a pixel XORed twice would be unchanged).
        std::size_t changed = 0;
        for (std::size_t i = 0; i < once.size(); ++i) changed += once[i] != before[i];
        // A line has one pixel for each step along its longer axis, plus one for the first point:
        // 0,0 to 111,120 has 121.
        EXPECT_EQ(changed,
                  static_cast<std::size_t>(std::max(std::abs(x2 - x1), std::abs(y2 - y1)) + 1));
        // Drawn from the other end, so the erase works only if both directions choose the same
        // pixels, halfway cases included.
        gfx::line(x2, y2, x1, y1);
        EXPECT_EQ(platform::scanOut().pixels, before);
    }
    // Partly off the screen and the viewport.
    gfx::setViewport(20, 10, 90, 100, true);
    // Both ends are outside: with the viewport's corner added they are (0, -10) and (720, 510).
    // The part that shows must be the same in both passes, or the second would leave remains.
    gfx::line(-20, -20, 700, 500);
    // Proves that the line did cross the viewport; without it, a line that drew nothing would pass
    // the comparison below.
    EXPECT_NE(platform::scanOut().pixels, before);
    gfx::line(-20, -20, 700, 500);
    EXPECT_EQ(platform::scanOut().pixels, before);
}

// --- clipping -------------------------------------------------------------------------------

bool insideViewport(const Pixel& p) {
    // The edges are inclusive, so the area is 100 by 50 pixels.
    return p.first >= 100 && p.first <= 199 && p.second >= 100 && p.second <= 149;
}

// The viewport has to be widened first, because a bar is placed and clipped by the current one.
// The fill colour is left at 0, so a caller that draws bars must set it again; the pen colour is
// untouched.
void clearScreen() {
    gfx::setViewport(0, 0, 639, 479, true);
    gfx::setFillStyle(gfx::SOLID_FILL, 0);
    gfx::bar(0, 0, 639, 479);
}

// Each drawing is made twice in the viewport (100..199, 100..149): once clipped, once not.
// Clipped, it must show exactly the unclipped pixels that lie inside.
TEST_F(Graphics, ClippingAtEachEdgeOfTheViewport) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing. Their
        // coordinates count from the viewport's corner at (100, 100).
        void (*draw)();
        PixelSet known;  // absolute pixels worked out by hand that must show (may be partial)
    };
    // The line from -10 to 5 covers columns 90 to 105, of which 100 to 105 may show. The circle is
    // centred on (150, 125): its left and right points, 110 and 190, are inside, while its top and
    // bottom, 85 and 165, are cut off. The text rows list no known pixels, as those depend on the
    // font, and rest on the comparison with the unclipped drawing.
    const Case cases[] = {
        {"line across the left edge",
         [] { gfx::line(-10, 20, 5, 20); },
         {{100, 120}, {101, 120}, {102, 120}, {103, 120}, {104, 120}, {105, 120}}},
        {"line across the right edge",
         [] { gfx::line(95, 20, 130, 20); },
         {{195, 120}, {196, 120}, {197, 120}, {198, 120}, {199, 120}}},
        {"line across the top edge",
         [] { gfx::line(30, -40, 30, 3); },
         {{130, 100}, {130, 101}, {130, 102}, {130, 103}}},
        {"line across the bottom edge",
         [] { gfx::line(40, 45, 40, 90); },
         {{140, 145}, {140, 146}, {140, 147}, {140, 148}, {140, 149}}},
        {"diagonal through all", [] { gfx::line(-300, -300, 300, 300); }, {{100, 100}, {149, 149}}},
        {"bar over everything", [] { gfx::bar(-5, -5, 500, 500); }, {{100, 100}, {199, 149}}},
        {"circle larger than the viewport",
         [] { gfx::circle(50, 25, 40); },
         {{110, 125}, {190, 125}}},
        {"pixels on and off",
         [] {
             // The first four pixels lie one step outside the left, right, top and bottom edges;
             // the last is the bottom right corner, the furthest pixel still inside.
             gfx::putPixel(-1, 0, 15);
             gfx::putPixel(100, 0, 15);
             gfx::putPixel(0, -1, 15);
             gfx::putPixel(0, 50, 15);
             gfx::putPixel(99, 49, 15);
         },
         {{199, 149}}},
        {"text across the right edge", [] { gfx::outTextAt(90, 10, PString("MMMM")); }, {}},
        {"text across the left edge", [] { gfx::outTextAt(-4, 10, PString("MMMM")); }, {}},
        {"text across top and bottom",
         [] {
             // Each letter is 8 rows high and placed half outside: the first covers screen rows 96
             // to 103, the second 146 to 153.
             gfx::outTextAt(20, -4, PString("H"));
             gfx::outTextAt(40, 46, PString("H"));
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearScreen();
        // First pass without clipping. The viewport still moves the origin, so both passes draw at
        // the same place.
        gfx::setViewport(100, 100, 199, 149, false);
        gfx::setColour(15);
        gfx::setFillStyle(gfx::SOLID_FILL, 15);
        c.draw();
        PixelSet expected;
        bool spills = false;
        for (const Pixel& p : litPixels()) {
            if (insideViewport(p))
                expected.insert(p);
            else
                spills = true;
        }
        EXPECT_TRUE(spills) << "the case must cross the viewport's edge";

        clearScreen();
        gfx::setViewport(100, 100, 199, 149, true);
        // clearScreen left the fill colour at 0, so without this the bar would be drawn black and
        // the case would light nothing. The pen colour set in the first pass still holds.
        gfx::setFillStyle(gfx::SOLID_FILL, 15);
        c.draw();
        const PixelSet lit = litPixels();
        // Two empty sets would compare equal, so the clipped drawing must show something.
        EXPECT_FALSE(lit.empty());
        EXPECT_EQ(lit, expected);
        // The comparison above cannot notice a mistake that both passes share; the pixels worked
        // out by hand can.
        for (const Pixel& p : c.known) EXPECT_TRUE(lit.count(p)) << p.first << "," << p.second;
    }
}

TEST_F(Graphics, WithoutClippingTheViewportOnlyMovesTheOrigin) {
    gfx::setViewport(100, 100, 199, 149, false);
    // Runs from column 90 to column 250, beyond the viewport on both sides, and its last pixel is
    // drawn.
    gfx::line(-10, 0, 150, 0);
    EXPECT_EQ(screenAt(90, 100), 15);
    EXPECT_EQ(screenAt(250, 100), 15);
    EXPECT_EQ(screenAt(251, 100), 0);
    // The screen's edge still holds.
    gfx::line(-200, 10, 0, 10);
    // The line starts at column -100, so reaching column 0 shows that it was cut at the screen's
    // edge and not dropped as a whole.
    EXPECT_EQ(screenAt(0, 110), 15);
}

// --- circles --------------------------------------------------------------------------------

struct CircleCase {
    Adapter adapter;
    gfx::Driver driver;
    gfx::Mode mode;
    // The horizontal radius in pixels; the vertical one is this times the pixel aspect, rounded.
    uint16_t radius;
    int ry;  // vertical radius expected
};

TEST(GraphicsCircle, RadiiOnSquareAndTallPixels) {
    FakeHostInstalled fake;
    const CircleCase cases[] = {
        {Adapter::VGA, gfx::DRIVER_VGA, gfx::MODE_VGA_HI, 20, 20},
        {Adapter::VGA, gfx::DRIVER_VGA, gfx::MODE_VGA_HI, 1, 1},
        {Adapter::VGA, gfx::DRIVER_VGA, gfx::MODE_VGA_HI, 57, 57},
        {Adapter::VGA, gfx::DRIVER_EGA, gfx::MODE_EGA_LO, 20, 8},   // 20 * 0.4167 = 8.33
        {Adapter::VGA, gfx::DRIVER_EGA, gfx::MODE_EGA_LO, 30, 13},  // 12.5 -> 13
        {Adapter::VGA, gfx::DRIVER_EGA, gfx::MODE_EGA_LO, 1, 0},    // a flat line of 3
        {Adapter::EGA, gfx::DRIVER_EGA, gfx::MODE_EGA_HI, 20, 15},  // 14.58
        {Adapter::Hercules, gfx::DRIVER_HERCULES, gfx::MODE_HERCULES, 20, 13},  // 12.89
    };
    // With the largest radius, 57, the circle covers columns 43 to 157 and rows 33 to 147. That
    // fits on each screen in the table, the lowest being 200 rows high, so clipping never removes
    // a pixel.
    const int cx = 100, cy = 90;
    for (const CircleCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "mode " << number(c.driver) << "," << number(c.mode) << " r " << c.radius);
        ASSERT_EQ(start(c.adapter, c.driver, c.mode), gfx::GR_OK);
        // Colour 1 shows in the colour modes and on the one-colour Hercules alike.
        gfx::setColour(1);
        gfx::circle(cx, cy, c.radius);
        const PixelSet lit = litPixels();
        const int r = c.radius;
        // The four extreme points, and nothing beyond them.
        for (const Pixel& p :
             PixelSet{{cx + r, cy}, {cx - r, cy}, {cx, cy + c.ry}, {cx, cy - c.ry}})
            EXPECT_TRUE(lit.count(p)) << p.first << "," << p.second;
        for (const auto& [x, y] : lit) {
            EXPECT_LE(std::abs(x - cx), r);
            EXPECT_LE(std::abs(y - cy), c.ry);
            // Symmetric about both axes.
            EXPECT_TRUE(lit.count({2 * cx - x, y}));
            EXPECT_TRUE(lit.count({x, 2 * cy - y}));
            if (c.ry == r) {
                // Swapping the offsets mirrors a point in the diagonal, so (3, 1) from the centre
                // needs (1, 3). This holds only when both radii are equal.
                EXPECT_TRUE(lit.count({cx + (y - cy), cy + (x - cx)}));  // and the diagonal
                const double d = std::hypot(x - cx, y - cy);
                EXPECT_NEAR(d, r, 0.75);
            } else if (c.ry > 0) {
                // Close to the ellipse: within a pixel in the normalised distance.
                const double e = std::hypot(double(x - cx) / r, double(y - cy) / c.ry);
                EXPECT_NEAR(e, 1.0, 1.0 / c.ry);
            }
        }
        // An outline: connected with no gaps, one ring (each lit pixel has 2 neighbours in the
        // 8-neighbourhood at least).
        if (r > 1 && c.ry > 1) {
            for (const auto& [x, y] : lit) {
                // The smallest circles are left out: the flat one of radius 1 is a line of three
                // pixels, and each end of it has a single neighbour.
                int n = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        if ((dx || dy) && lit.count({x + dx, y + dy})) ++n;
                EXPECT_GE(n, 2) << x << "," << y;
            }
        }
    }
}

TEST_F(Graphics, SmallCirclesByHand) {
    // Radius 0 is a single pixel at the centre, not an empty drawing.
    gfx::circle(10, 10, 0);
    EXPECT_EQ(litPixels(), (PixelSet{{10, 10}}));
    // Redrawing the same circle in colour 0 erases it, so the next comparison sees its own circle
    // alone.
    gfx::setColour(0);
    gfx::circle(10, 10, 0);
    gfx::setColour(15);
    gfx::circle(10, 10, 1);
    // Four separate points; the centre stays dark, as a circle is an outline.
    EXPECT_EQ(litPixels(), (PixelSet{{11, 10}, {9, 10}, {10, 11}, {10, 9}}));
    gfx::setColour(0);
    gfx::circle(10, 10, 1);
    gfx::setColour(15);
    gfx::circle(10, 10, 3);
    // Sixteen pixels: a flat run of three at each side, joined by one pixel at each diagonal, such
    // as (12, 12).
    EXPECT_EQ(litPixels(), (PixelSet{{13, 10},
                                     {13, 11},
                                     {12, 12},
                                     {11, 13},
                                     {10, 13},
                                     {9, 13},
                                     {8, 12},
                                     {7, 11},
                                     {7, 10},
                                     {7, 9},
                                     {8, 8},
                                     {9, 7},
                                     {10, 7},
                                     {11, 7},
                                     {12, 8},
                                     {13, 9}}));
}

// --- bars and fills ------------------------------------------------------------------------

TEST_F(Graphics, BarCornersAreInclusive) {
    struct Case {
        // Any two opposite corners in either order: the second row below is the first with its
        // corners swapped.
        int l, t, r, b;
    };
    const Case cases[] = {
        {10, 20, 30, 40}, {30, 40, 10, 20}, {5, 5, 5, 5}, {3, 9, 17, 9}, {7, 1, 8, 33}};
    gfx::setViewport(50, 60, 400, 300, true);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.l << "," << c.t << "," << c.r << "," << c.b);
        gfx::setFillStyle(gfx::SOLID_FILL, 0);
        // Deliberately larger than the viewport; clipping trims it to exactly the area where the
        // bars under test can appear.
        gfx::bar(-50, -60, 600, 500);
        gfx::setFillStyle(gfx::SOLID_FILL, 4);
        gfx::bar(static_cast<int16_t>(c.l), static_cast<int16_t>(c.t), static_cast<int16_t>(c.r),
                 static_cast<int16_t>(c.b));
        // Expected screen bounds, with the viewport's corner added and the corners put in order.
        // Both 10,20,30,40 and 30,40,10,20 give columns 60 to 80 and rows 80 to 100, which is 21 *
        // 21 = 441 pixels.
        const int x0 = 50 + std::min(c.l, c.r), x1 = 50 + std::max(c.l, c.r);
        const int y0 = 60 + std::min(c.t, c.b), y1 = 60 + std::max(c.t, c.b);
        const PixelSet lit = litPixels();
        EXPECT_EQ(lit.size(), static_cast<std::size_t>((x1 - x0 + 1) * (y1 - y0 + 1)));
        // The set is ordered by column and then row, so its first element is the top left corner
        // and its last the bottom right one.
        EXPECT_EQ(*lit.begin(), (Pixel{x0, y0}));
        EXPECT_EQ(*lit.rbegin(), (Pixel{x1, y1}));
        EXPECT_EQ(screenAt(x0, y1), 4);
        EXPECT_EQ(screenAt(x1, y0), 4);
    }
}

TEST_F(Graphics, BarDrawsNoBorderAndKeepsTheColour) {
    gfx::setColour(14);
    gfx::setFillStyle(gfx::SOLID_FILL, 2);
    gfx::bar(1, 1, 9, 5);
    // Corner pixels in the fill colour 2, not the pen colour 14, show that no outline was drawn
    // around the bar.
    EXPECT_EQ(screenAt(1, 1), 2);
    EXPECT_EQ(screenAt(9, 5), 2);
    EXPECT_EQ(screenAt(0, 0), 0);
    EXPECT_EQ(gfx::fillSettings().colour, 2);
    EXPECT_EQ(gfx::colour(), 14);
}

// --- images ---------------------------------------------------------------------------------

TEST(GraphicsImage, SizeIsSixteenBitOrZero) {
    FakeHostInstalled fake;
    struct Case {
        Adapter adapter;
        gfx::Driver driver;
        gfx::Mode mode;
        int l, t, r, b;
        // Zero stands for an image whose size does not fit in 16 bits: 204 full VGA rows take
        // 65284 bytes and fit, 205 do not.
        uint16_t size;
    };
    // 4 bytes of header, then a row of (w + 7) / 8 bytes per plane.
    const Case cases[] = {
        {Adapter::VGA, gfx::DRIVER_VGA, gfx::MODE_VGA_HI, 0, 0, 0, 0, 4 + 4},
        {Adapter::VGA, gfx::DRIVER_VGA, gfx::MODE_VGA_HI, 0, 0, 7, 0, 4 + 4},
        {Adapter::VGA, gfx::DRIVER_VGA, gfx::MODE_VGA_HI, 0, 0, 8, 1, 4 + 2 * 4 * 2},
        {Adapter::VGA, gfx::DRIVER_VGA, gfx::MODE_VGA_HI, 10, 10, 0, 0, 4 + 11 * 4 * 2},
        {Adapter::VGA, gfx::DRIVER_VGA, gfx::MODE_VGA_HI, 0, 0, 639, 203, 4 + 204 * 320},
        {Adapter::VGA, gfx::DRIVER_VGA, gfx::MODE_VGA_HI, 0, 0, 639, 204, 0},  // 65604 bytes
        {Adapter::VGA, gfx::DRIVER_VGA, gfx::MODE_VGA_HI, 0, 0, 639, 479, 0},
        {Adapter::Hercules, gfx::DRIVER_HERCULES, gfx::MODE_HERCULES, 0, 0, 719, 347, 4 + 348 * 90},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(start(c.adapter, c.driver, c.mode), gfx::GR_OK);
        // A 9 by 2 area needs 2 bytes per row and plane, so 4 + 2 * 4 * 2 = 20. The row 10,10,0,0
        // has its corners reversed and must still count as 11 by 11. The Hercules has one plane,
        // so a full row is 720 / 8 = 90 bytes.
        EXPECT_EQ(gfx::imageSize(static_cast<int16_t>(c.l), static_cast<int16_t>(c.t),
                                 static_cast<int16_t>(c.r), static_cast<int16_t>(c.b)),
                  c.size)
            << c.l << "," << c.t << "," << c.r << "," << c.b;
    }
}

// A deterministic pattern of all 16 colours.
void paintPattern(int x0, int y0, int w, int h) {
    // A fixed seed gives the same picture on each run, so a failure can be repeated.
    uint32_t seed = 12345;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            seed = seed * 1103515245u + 12345u;
            // Takes bits 16 to 19 of the generator's state, because its lowest bits repeat after
            // very few steps and would show as regular stripes.
            gfx::putPixel(static_cast<int16_t>(x0 + x), static_cast<int16_t>(y0 + y),
                          static_cast<uint8_t>((seed >> 16) & 15));
        }
}

TEST(GraphicsImage, CaptureAndPutRoundTripExactly) {
    FakeHostInstalled fake;
    struct Case {
        Adapter adapter;
        gfx::Driver driver;
        gfx::Mode mode;
        // Where the picture is taken from, its size, and the place it is first put back.
        int x, y, w, h, toX, toY;
    };
    // Beyond the aligned first row, these cover odd positions and widths that do not fill whole
    // bytes, and a single pixel in the last corner of the screen. On the Hercules a 21 wide
    // picture at column 700 would end at 720, one past the last column, so its final column must
    // be dropped.
    const Case cases[] = {
        {Adapter::VGA, gfx::DRIVER_VGA, gfx::MODE_VGA_HI, 16, 8, 32, 10, 200, 100},
        {Adapter::VGA, gfx::DRIVER_VGA, gfx::MODE_VGA_HI, 3, 5, 13, 7, 301, 77},
        {Adapter::VGA, gfx::DRIVER_VGA, gfx::MODE_VGA_HI, 0, 0, 1, 1, 639, 479},
        {Adapter::VGA, gfx::DRIVER_EGA, gfx::MODE_EGA_LO, 7, 7, 29, 30, 90, 150},
        {Adapter::Hercules, gfx::DRIVER_HERCULES, gfx::MODE_HERCULES, 5, 9, 21, 11, 700, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "driver " << number(c.driver) << " at " << c.x << "," << c.y);
        ASSERT_EQ(start(c.adapter, c.driver, c.mode), gfx::GR_OK);
        paintPattern(c.x, c.y, c.w, c.h);
        const auto l = static_cast<int16_t>(c.x), t = static_cast<int16_t>(c.y);
        // Corners are inclusive, hence the -1: 13 columns from 3 end at 15.
        const auto r = static_cast<int16_t>(c.x + c.w - 1), b = static_cast<int16_t>(c.y + c.h - 1);
        // The buffer must be sized before the capture, as getImage receives a bare pointer and no
        // length. A size of zero would mean the picture is too large.
        std::vector<uint8_t> image(gfx::imageSize(l, t, r, b));
        ASSERT_FALSE(image.empty());
        gfx::getImage(l, t, r, b, image.data());
        // The reference is read back pixel by pixel from the screen, so the check does not depend
        // on how the image bytes are laid out.
        std::vector<uint8_t> original;
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) original.push_back(screenAt(c.x + x, c.y + y));

        // Put back over a cleared screen in another place: the same pixels, nothing else.
        gfx::setFillStyle(gfx::SOLID_FILL, 0);
        gfx::bar(0, 0, gfx::maxX(), gfx::maxY());
        gfx::putImage(static_cast<int16_t>(c.toX), static_cast<int16_t>(c.toY), image.data());
        std::vector<uint8_t> copied;
        // Stray pixels are counted and checked once, which avoids a separate failure for each of
        // several hundred thousand pixels.
        std::size_t litOutside = 0;
        const auto frame = platform::scanOut();
        for (int y = 0; y < frame.height; ++y)
            for (int x = 0; x < frame.width; ++x) {
                const bool inside = x >= c.toX && x < c.toX + c.w && y >= c.toY && y < c.toY + c.h;
                if (!inside)
                    litOutside += frame.pixels[static_cast<std::size_t>(y * frame.width + x)] != 0;
            }
        EXPECT_EQ(litOutside, 0u);
        // Pixels that fall off the screen are dropped; the rest match.
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                if (c.toX + x > gfx::maxX() || c.toY + y > gfx::maxY()) continue;
                EXPECT_EQ(screenAt(c.toX + x, c.toY + y),
                          original[static_cast<std::size_t>(y * c.w + x)])
                    << x << "," << y;
            }
        // And back where it came from: the whole screen as before the clear.
        gfx::bar(0, 0, gfx::maxX(), gfx::maxY());
        // The picture was cleared a second time just before, so whatever matches now came from the
        // buffer.
        gfx::putImage(l, t, image.data());
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                ASSERT_EQ(screenAt(c.x + x, c.y + y),
                          original[static_cast<std::size_t>(y * c.w + x)]);
    }
}

TEST_F(Graphics, PutImageIsViewportRelativeAndClipped) {
    // Painted while the viewport still covers the whole screen, so the pattern's pixels sit at
    // their own coordinates from 0 to 19.
    paintPattern(0, 0, 20, 20);
    std::vector<uint8_t> image(gfx::imageSize(0, 0, 19, 19));
    gfx::getImage(0, 0, 19, 19, image.data());
    // Ten by ten pixels for a picture of twenty by twenty, so three quarters of it must be cut
    // off.
    gfx::setViewport(300, 300, 309, 309, true);
    gfx::putImage(0, 0, image.data());
    const PixelSet lit = litPixels();
    for (const auto& [x, y] : lit)
        if (x >= 300) {
            // The test on x skips the original pattern, which is still lit in the top left corner
            // of the screen.
            EXPECT_LE(x, 309);
            EXPECT_LE(y, 309);
        }
    // Picture pixel (5, 4) lands at the viewport's corner plus (5, 4), and both places now hold
    // the same colour.
    EXPECT_EQ(screenAt(305, 304), screenAt(5, 4));
}

// --- text -----------------------------------------------------------------------------------

// The ink pixels of a string drawn with its top-left corner at (x, y).
PixelSet glyphPixels(const std::string& text, int x, int y) {
    PixelSet s;
    for (std::size_t k = 0; k < text.size(); ++k) {
        // Each character has 8 bytes, one per row from the top, with the highest bit leftmost. The
        // cast matters where char is signed: code 0x86 must give the offset 134 * 8 = 1072 and not
        // a negative one.
        const uint8_t* g = platform::FONT8X8.data() + 8 * static_cast<uint8_t>(text[k]);
        for (int row = 0; row < 8; ++row)
            for (int col = 0; col < 8; ++col)
                if ((g[row] >> (7 - col)) & 1)
                    s.insert({x + 8 * static_cast<int>(k) + col, y + row});
    }
    return s;
}

TEST_F(Graphics, TextPlacementFollowsTheJustification) {
    struct Case {
        int16_t h, v;
        int x0, y0;  // expected top-left of the text, for "AbZ" (24 x 8) at (100, 50)
    };
    // Centring moves the text left by half its width, 12, and right justification by the full 24,
    // giving 88 and 76. Vertically, bottom takes away 8 and centre 4, giving 42 and 46.
    const Case cases[] = {
        {gfx::LEFT_TEXT, gfx::TOP_TEXT, 100, 50},      {gfx::CENTRE_TEXT, gfx::TOP_TEXT, 88, 50},
        {gfx::RIGHT_TEXT, gfx::TOP_TEXT, 76, 50},      {gfx::LEFT_TEXT, gfx::BOTTOM_TEXT, 100, 42},
        {gfx::LEFT_TEXT, gfx::CENTRE_TEXT_V, 100, 46}, {gfx::RIGHT_TEXT, gfx::BOTTOM_TEXT, 76, 42},
    };
    gfx::setViewport(10, 20, 600, 400, true);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "justify " << c.h << "," << c.v);
        gfx::setFillStyle(gfx::SOLID_FILL, 0);
        // Reaches the viewport's far corner exactly: 600 - 10 = 590 and 400 - 20 = 380.
        gfx::bar(0, 0, 590, 380);
        gfx::setTextJustify(c.h, c.v);
        EXPECT_EQ(gfx::textSettings().horizontal, c.h);
        EXPECT_EQ(gfx::textSettings().vertical, c.v);
        gfx::outTextAt(100, 50, PString("AbZ"));
        // The glyph helper works in screen coordinates, so the viewport's corner (10, 20) is added
        // here.
        EXPECT_EQ(litPixels(), glyphPixels("AbZ", 10 + c.x0, 20 + c.y0));
    }
}

TEST_F(Graphics, TextInksOnlyAndMeasuresEightPerCharacter) {
    gfx::setFillStyle(gfx::SOLID_FILL, 1);
    gfx::bar(0, 0, 100, 20);
    gfx::setColour(14);
    gfx::outTextAt(3, 2, PString("Hi"));
    const PixelSet ink = glyphPixels("Hi", 3, 2);
    // Without any ink the loop below would merely check the background and prove nothing about the
    // text.
    ASSERT_FALSE(ink.empty());
    // Pixels between and inside the letters must keep the bar's colour 1: text paints its ink and
    // no background.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 100; ++x) EXPECT_EQ(screenAt(x, y), ink.count({x, y}) ? 14 : 1);
    EXPECT_EQ(gfx::textWidth(PString("Hi")), 16);
    EXPECT_EQ(gfx::textWidth(PString("")), 0);
    EXPECT_EQ(gfx::textHeight(PString("Hi")), 8);
    // A larger size scales both.
    gfx::setTextStyle(gfx::DEFAULT_FONT, gfx::HORIZONTAL, 2);
    EXPECT_EQ(gfx::textSettings().size, 2);
    EXPECT_EQ(gfx::textWidth(PString("Hi")), 32);
    EXPECT_EQ(gfx::textHeight(PString("Hi")), 16);
}

TEST_F(Graphics, KeyNamesDrawnOverTheirLineKeepBoth) {
    // Two texts at the same point: blanks of the second leave the first visible.
    gfx::setColour(14);
    // Three blanks here sit under the letters of the second text, whose own five blanks cover the
    // rest, so the two never put ink in the same character cell.
    gfx::outTextAt(2, 2, PString("   -exit"));
    gfx::setColour(11);
    gfx::outTextAt(2, 2, PString("Esc     "));
    for (const Pixel& p : glyphPixels("   -exit", 2, 2)) EXPECT_EQ(screenAt(p.first, p.second), 14);
    for (const Pixel& p : glyphPixels("Esc", 2, 2)) EXPECT_EQ(screenAt(p.first, p.second), 11);
}

TEST(GraphicsFont, EveryPrintableCodeHasAGlyph) {
    // Letters, digits, the Cyrillic alphabet and the box drawing: none is blank.
    for (int code = 0x21; code < 0xFF; ++code) {
        // Code 0x7F is the delete control character in ASCII, so no glyph is demanded of it; 0xFF
        // is left out by the loop's bound.
        if (code == 0x7F) continue;
        bool ink = false;
        for (int r = 0; r < 8; ++r)
            ink |= platform::FONT8X8[static_cast<std::size_t>(code * 8 + r)] != 0;
        EXPECT_TRUE(ink) << "code " << code;
    }
    // Space and code 0 are blank.
    for (int r = 0; r < 8; ++r) {
        // Placing one text over another depends on this: a space with ink would spoil the text
        // beneath it.
        EXPECT_EQ(platform::FONT8X8[static_cast<std::size_t>(0x20 * 8 + r)], 0);
        EXPECT_EQ(platform::FONT8X8[static_cast<std::size_t>(r)], 0);
    }
}

TEST_F(Graphics, CyrillicTextShows) {
    // "Ж" and "я" in code page 866.
    gfx::outTextAt(0, 0, PString("\x86\xEF"));
    const PixelSet lit = litPixels();
    // Both codes are above 0x7F, so this also checks that such characters are not taken as
    // negative when their glyph is looked up.
    EXPECT_EQ(lit, glyphPixels("\x86\xEF", 0, 0));
    // A blank or nearly blank glyph would equal its own expected set, so a minimum of ink is
    // required as well.
    EXPECT_GT(lit.size(), 15u);
    // Different letters look different.
    EXPECT_NE(glyphPixels("\x86", 0, 0), glyphPixels("\xEF", 0, 0));
}

// --- monochrome -----------------------------------------------------------------------------

TEST(GraphicsHercules, AnyColourButZeroLights) {
    FakeHostInstalled fake;
    ASSERT_EQ(start(Adapter::Hercules, gfx::DRIVER_HERCULES, gfx::MODE_HERCULES), gfx::GR_OK);
    gfx::setColour(14);
    // Lights the whole top row of 720 pixels.
    gfx::line(0, 0, 719, 0);
    gfx::putPixel(719, 347, 1);
    gfx::putPixel(5, 5, 0);
    const auto f = platform::scanOut();
    EXPECT_TRUE(f.monochrome);
    EXPECT_EQ(f.width, 720);
    EXPECT_EQ(f.height, 348);
    // Drawn with colour 14 yet read back as 1: with one bit per pixel, just lit or dark is kept.
    EXPECT_EQ(gfx::getPixel(719, 0), 1);
    EXPECT_EQ(gfx::getPixel(719, 347), 1);
    EXPECT_EQ(gfx::getPixel(5, 5), 0);
    // The 720 pixels of the line and the one in the far corner; the pixel put with colour 0 adds
    // none.
    EXPECT_EQ(litPixels().size(), 721u);
}

}  // namespace

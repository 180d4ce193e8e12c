/*
 * Brings up the screen on emulated display adapters and checks the mode, the window covering it,
 * the style registry and, where a start fails, the exit code and console line. The fixture holds
 * the screen and the captured console text. A test first sets the machine, through resetMachine or
 * through the environment and arguments handled by startHost, and then builds the screen on it
 * with emplace. StartupTest finds a screen already built; the other two fixtures turn that off so
 * that a test can choose the adapter first.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "machine_fixture.h"
#include "platform/host/host.h"
#include "platform/machine/machine.h"
#include "platform/machine/mouse.h"
#include "ui/windows/exit_codes.h"
#include "ui/windows/fatal_error.h"
#include "ui/windows/mouse.h"
#include "ui/windows/screen.h"

namespace gasbox {
namespace {

using test::exitCodeOf;
using test::MachineTest;

class StartupTest : public MachineTest {};

TEST_F(StartupTest, TheScreenWindowCoversTheScreenAndNothingIsDrawn) {
    EXPECT_EQ(screen->driver(), gfx::DRIVER_VGA);
    EXPECT_EQ(screen->mode(), gfx::MODE_VGA_HI);
    EXPECT_EQ(screen->maxX(), 639);
    EXPECT_EQ(screen->maxY(), 479);
    EXPECT_EQ(&screen->current(), &screen->whole());
    const Window& s = screen->whole();
    EXPECT_EQ(s.innerLeft, 0);
    EXPECT_EQ(s.innerRight, 639);
    EXPECT_EQ(s.innerTop, 0);
    EXPECT_EQ(s.innerBottom, 479);
    EXPECT_EQ(s.outerLeft, 0);
    EXPECT_EQ(s.outerRight, 639);
    EXPECT_EQ(s.outerTop, 0);
    EXPECT_EQ(s.outerBottom, 479);
    EXPECT_EQ(s.fillColour, 0);
    EXPECT_EQ(s.flags, WF_OPEN | WF_CURRENT);
    EXPECT_EQ(s.frameStyle->refCount, 1);
    EXPECT_EQ(s.frameStyle, screen->styles().first());
    EXPECT_EQ(screen->styles().first()->next, nullptr);
    const gfx::ViewportSettings vp = gfx::viewport();
    EXPECT_EQ(vp.left, 0);
    EXPECT_EQ(vp.top, 0);
    EXPECT_EQ(vp.right, 639);
    EXPECT_EQ(vp.bottom, 479);
    const platform::IndexedFrame frame = platform::scanOut();
    EXPECT_EQ(frame.width, 640);
    EXPECT_EQ(frame.height, 480);
    // ASSERT leaves the test at the first wrong pixel; EXPECT could report up to 640 * 480 =
    // 307200 failures.
    for (uint8_t p : frame.pixels) ASSERT_EQ(p, 0);
}

TEST_F(StartupTest, AStartEmptiesTheRegistryOfAnEarlierOne) {
    // Adds styles beyond the screen's own, so that an entry surviving the restart would show up in
    // the list checked below.
    screen->styles().line(14);
    screen->styles().doubleLine(1, 1, 1);
    platform::resetMachine(platform::Adapter::VGA);
    screen.emplace();
    ASSERT_NE(screen->styles().first(), nullptr);
    EXPECT_EQ(screen->styles().first()->next, nullptr);
    EXPECT_EQ(screen->styles().first(), screen->whole().frameStyle);
}

class StartupFailureTest : public MachineTest {
  protected:
    bool startsGraphics() const override { return false; }
};

TEST_F(StartupFailureTest, AnAdapterWithout640x480EndsWithCode1AndTheLibrarysMessage) {
    for (platform::Adapter a :
         {platform::Adapter::EGA, platform::Adapter::Hercules, platform::Adapter::CGA}) {
        SCOPED_TRACE(static_cast<int>(a));
        platform::resetMachine(a);
        console.clear();
        EXPECT_EQ(exitCodeOf([this] { screen.emplace(); }), EXIT_GRAPHICS_FAILED);
        const gfx::GraphicsResult code = gfx::graphicsResult();
        EXPECT_NE(code, gfx::GR_OK);
        const std::string message = platform::toUtf8(gfx::graphicsErrorMessage(code));
        EXPECT_FALSE(message.empty());
        EXPECT_EQ(console, message + "\n");
        EXPECT_FALSE(screen.has_value());
    }
}

TEST_F(StartupFailureTest, FatalErrorLeavesGraphicsThenWritesItsLine) {
    screen.emplace();
    ASSERT_TRUE(gfx::graphicsActive());
    // Starts as true so that the check below also fails if the sink is never called.
    bool graphicsWhenWritten = true;
    platform::setConsoleSink([&](std::string_view s) {
        graphicsWhenWritten = gfx::graphicsActive();
        console += s;
    });
    // The text goes in as code page 866 and is expected on the console as UTF-8, with the prefix
    // and a newline added.
    EXPECT_EQ(exitCodeOf([] { fatalError(platform::cp866("Таблица не входит по вертикали")); }),
              EXIT_FATAL_ERROR);
    EXPECT_EQ(console, "ОШИБКА: Таблица не входит по вертикали\n");
    EXPECT_FALSE(graphicsWhenWritten);
    EXPECT_FALSE(gfx::graphicsActive());
}

TEST_F(StartupTest, MouseProbeResetAndPointerFollowTheDriverStandIn) {
    struct Case {
        bool available;
        bool present;
        bool resetResult;
        uint16_t status;
    };
    // Without a driver the reset reports not done and status 0; with one, done and 0xFFFF. The
    // probe's answer is handed on to the two later calls, and showMousePointer has no check beyond
    // returning in both cases.
    for (const Case c : {Case{false, false, false, 0}, Case{true, true, true, 0xFFFF}}) {
        SCOPED_TRACE(c.available);
        platform::setMouseAvailable(c.available);
        const bool present = probeMouse();
        EXPECT_EQ(present, c.present);
        const MouseReset reset = resetMouse(present);
        EXPECT_EQ(reset.done, c.resetResult);
        EXPECT_EQ(reset.status, c.status);
        showMousePointer(present);
    }
    // The last round switched the mouse on, and that setting belongs to the machine, not to this
    // test.
    platform::setMouseAvailable(false);
}

// The command line through the machine's own start, as the program gets it.
class CommandLineTest : public MachineTest {
  protected:
    bool startsGraphics() const override { return false; }
    // The order matters: startWith sets both display variables again, so they are removed after
    // it, and the fixture's own cleanup comes last.
    void TearDown() override {
        startWith("vga", {});  // no arguments left for the tests that follow
        platform::installHost(nullptr);
        ::unsetenv("GASBOX_DISPLAY");
        ::unsetenv("GASBOX_ADAPTER");
        MachineTest::TearDown();
    }
    void startWith(const char* adapter, std::vector<std::string> args) {
        // Removed so that values from the shell running the tests cannot change the start.
        for (const char* v : {"GASBOX_PLAYBACK", "GASBOX_FRAMES", "GASBOX_HEAP", "GASBOX_SNAPSHOT"})
            ::unsetenv(v);
        ::setenv("GASBOX_DISPLAY", "headless", 1);
        ::setenv("GASBOX_ADAPTER", adapter, 1);
        args.insert(args.begin(), "gasbox");
        // The pointers are taken after the insertion above, because inserting moves the strings
        // and would leave earlier pointers dangling. The program name fills argv[0], so the first
        // word lands in argv[1].
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        platform::startHost(static_cast<int>(argv.size()), argv.data());
    }
};

TEST_F(CommandLineTest, TheFirstWordChoosesTheModeCaseSensitively) {
    struct Case {
        const char* adapter;
        std::vector<std::string> args;
        gfx::Driver driver;
        gfx::Mode mode;
        int16_t maxX, maxY;
    };
    // Without a word the start wants 640 x 480, a known lower-case word asks for its own mode, and
    // an unknown word takes a mode of the adapter: "CGA" on Hercules gives 719 x 347 as the
    // largest coordinates. In "egalo" followed by "cga" the second word has no effect.
    const Case cases[] = {
        {"vga", {}, gfx::DRIVER_VGA, gfx::MODE_VGA_HI, 639, 479},
        {"vga", {"egalo"}, gfx::DRIVER_EGA, gfx::MODE_EGA_LO, 639, 199},
        {"ega", {"egalo"}, gfx::DRIVER_EGA, gfx::MODE_EGA_LO, 639, 199},
        {"vga", {"cga"}, gfx::DRIVER_CGA, gfx::MODE_CGA_C1, 319, 199},
        {"vga", {"cgahi"}, gfx::DRIVER_CGA, gfx::MODE_CGA_HI, 639, 199},
        {"vga", {"egalo", "cga"}, gfx::DRIVER_EGA, gfx::MODE_EGA_LO, 639, 199},
        {"vga", {"CGA"}, gfx::DRIVER_VGA, gfx::MODE_VGA_HI, 639, 479},
        {"hercules", {"CGA"}, gfx::DRIVER_HERCULES, gfx::MODE_HERCULES, 719, 347},
        {"ega", {"--help"}, gfx::DRIVER_EGA, gfx::MODE_EGA_HI, 639, 349},
        {"cga", {"Egalo"}, gfx::DRIVER_CGA, gfx::MODE_CGA_HI, 639, 199},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.adapter) + " " + (c.args.empty() ? "-" : c.args[0]));
        startWith(c.adapter, c.args);
        screen.emplace();
        EXPECT_EQ(screen->driver(), c.driver);
        EXPECT_EQ(screen->mode(), c.mode);
        EXPECT_EQ(screen->maxX(), c.maxX);
        EXPECT_EQ(screen->maxY(), c.maxY);
        EXPECT_EQ(screen->whole().innerRight, c.maxX);
        EXPECT_EQ(screen->whole().outerBottom, c.maxY);
    }
}

TEST_F(CommandLineTest, AModeTheAdapterCannotShowEndsWithCode1) {
    struct Case {
        const char* adapter;
        std::vector<std::string> args;
    };
    // The EGA fails here without a word, although "--help" in the test above starts it with 639 x
    // 349 as its largest coordinates.
    const Case cases[] = {
        {"ega", {}}, {"hercules", {"egalo"}}, {"hercules", {"cga"}}, {"cga", {"egalo"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.adapter) + " " + (c.args.empty() ? "-" : c.args[0]));
        startWith(c.adapter, c.args);
        console.clear();
        EXPECT_EQ(exitCodeOf([this] { screen.emplace(); }), EXIT_GRAPHICS_FAILED);
        EXPECT_EQ(console,
                  platform::toUtf8(gfx::graphicsErrorMessage(gfx::graphicsResult())) + "\n");
    }
}

}  // namespace
}  // namespace gasbox

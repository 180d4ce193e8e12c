#include "platform/host/host.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/host/settings.h"
#include "platform/machine/adapter.h"
#include "platform/machine/graphics.h"
#include "platform/machine/keyboard.h"
#include "platform/machine/machine.h"
#include "platform/machine/mouse.h"
#include "platform/machine/speaker.h"
#include "platform/machine/video.h"
#include "tests/support/fresh_machine.h"
#include "tests/support/recording.h"

namespace {

using gasbox::test::emptyTestsUntilKey;
using gasbox::test::exitCodeOf;
using gasbox::test::recording;

// A host that keeps what it is asked, on a clock of its own.
class FakeHost : public platform::Host {
  public:
    explicit FakeHost(bool isHeadless, bool pointer = true)
        : headless_(isHeadless), pointer_(pointer) {}
    platform::Result<void> openDisplay(int, int, double) override { return {}; }
    void closeDisplay() override { ++displaysClosed; }
    void present(const platform::IndexedFrame& f) override {
        ++presents;
        lastWidth = f.width;
    }
    bool pumpEvents() override {
        ++pumps;
        return !userClosed;
    }
    void sleepMs(int ms) override {
        sleeps.push_back(ms);
        clock += ms;
    }
    void toneOn(uint16_t hz) override { tones.push_back(hz); }
    void toneOff() override { tones.push_back(0); }
    bool hasPointer() const override { return pointer_; }
    void showPointer() override { ++pointerShown; }
    double nowMs() override { return clock; }
    bool headless() const override { return headless_; }
    void shutdown(int code) override { shutdownCodes.push_back(code); }

    int presents = 0, lastWidth = 0, pumps = 0, pointerShown = 0, displaysClosed = 0;
    bool userClosed = false;
    double clock = 1000;
    std::vector<int> sleeps, shutdownCodes;
    std::vector<uint16_t> tones;

  private:
    bool headless_, pointer_;
};

// A fresh machine with no host and the settings at their defaults, before and after.
class HostTest : public gasbox::test::FreshMachine {
  protected:
    void SetUp() override {
        FreshMachine::SetUp();
        platform::installHost(nullptr);
        platform::setSettings(platform::Settings{});
    }
    // Host and settings go back before the base class tears down, the reverse of the order in
    // SetUp.
    void TearDown() override {
        platform::installHost(nullptr);
        platform::setSettings(platform::Settings{});
        FreshMachine::TearDown();
    }
    // The reference is taken before the move, because ownership passes to the platform. Read it
    // only until another host is installed.
    FakeHost& install(bool isHeadless, bool pointer = true) {
        auto h = std::make_unique<FakeHost>(isHeadless, pointer);
        FakeHost& ref = *h;
        platform::installHost(std::move(h));
        return ref;
    }
    // Starts from default settings, so a call replaces every other setting a test has made, not
    // just the frame limit.
    static void frames(uint64_t n) {
        platform::Settings s;
        s.frames = n;
        platform::setSettings(s);
    }
    // The reset comes first, since it gives a fresh machine and the 640 by 480 mode must be
    // entered on that one.
    static void graphicsScreen() {
        platform::resetMachine(platform::Adapter::VGA);
        platform::ModeInfo m;
        m.width = 640;
        m.height = 480;
        platform::enterGraphicsMode(m);
    }
};

TEST_F(HostTest, FrameLimitEndsTheRunWithCodeZero) {
    install(true);
    frames(3);
    // With a limit of 3, two frames pass and give -1. The third is counted before the run ends, so
    // framesDone() reads 3 afterwards.
    EXPECT_EQ(exitCodeOf([] {
                  platform::endOfFrame();
                  platform::endOfFrame();
              }),
              -1);
    EXPECT_EQ(platform::framesDone(), 2u);
    EXPECT_EQ(exitCodeOf([] { platform::endOfFrame(); }), 0);
    EXPECT_EQ(platform::framesDone(), 3u);
}

TEST_F(HostTest, HeadlessRunEndsWhenTheReplayHasRunOutAndNoLimitIsSet) {
    install(true);
    // The 0 means no empty key test comes before the 'a', so it can be read at once. Until it is
    // read, the end of a frame does not end the run.
    auto data = recording({{0, 'a'}});
    ASSERT_EQ(platform::startPlayback(data.data(), data.size()), 0u);
    EXPECT_EQ(exitCodeOf([] { platform::endOfFrame(); }), -1);  // the key is still to come
    ASSERT_TRUE(platform::keyPressed());
    platform::readChar();
    EXPECT_EQ(exitCodeOf([] { platform::endOfFrame(); }), 0);
}

// The same exhausted replay that ends a headless run leaves a window run going: the end of the
// frame returns, hence -1.
TEST_F(HostTest, WindowHostGoesOnWhenTheReplayHasRunOut) {
    install(false);
    auto data = recording({});
    ASSERT_EQ(platform::startPlayback(data.data(), data.size()), 0u);
    EXPECT_EQ(exitCodeOf([] { platform::endOfFrame(); }), -1);
}

TEST_F(HostTest, PresentsOnlyAChangedScreen) {
    graphicsScreen();
    FakeHost& h = install(false);
    platform::Settings s;
    s.fps = 0;
    platform::setSettings(s);
    platform::endOfFrame();
    EXPECT_EQ(h.presents, 1);
    EXPECT_EQ(h.lastWidth, 640);
    platform::endOfFrame();
    EXPECT_EQ(h.presents, 1);  // nothing drawn since
    platform::writeScreenPixel(5, 5, 14);
    platform::endOfFrame();
    EXPECT_EQ(h.presents, 2);
    // True presents even though nothing was drawn since the last present, so the count still rises
    // to 3.
    platform::presentScreen(true);
    EXPECT_EQ(h.presents, 3);
}

TEST_F(HostTest, PacesWindowFramesToTheFrameRate) {
    FakeHost& h = install(false);
    platform::Settings s;
    s.fps = 50;  // 20 ms a frame
    platform::setSettings(s);
    for (int i = 0; i < 5; ++i) {
        h.clock += 5;  // the frame's own work
        platform::endOfFrame();
    }
    // The first frame has no earlier one to measure from and sleeps the full 20 ms: 1000 + 5 + 20
    // = 1025. The next frame is due at 1045; its work brings the clock to 1030, which leaves 15,
    // and so on for the rest.
    EXPECT_EQ(h.sleeps, (std::vector<int>{20, 15, 15, 15, 15}));
    platform::setSettings(platform::Settings{});
    h.sleeps.clear();
    platform::endOfFrame();  // 60 by default on a window
    ASSERT_EQ(h.sleeps.size(), 1u);
}

TEST_F(HostTest, HeadlessRunsAreUnpacedUnlessAskedTo) {
    FakeHost& h = install(true);
    // The limit of 100 lies well above the five frames run here. With no limit, a headless run
    // that has no keys left would end at the end of a frame.
    frames(100);
    for (int i = 0; i < 5; ++i) platform::endOfFrame();
    EXPECT_TRUE(h.sleeps.empty());
    EXPECT_EQ(h.presents, 0);
}

TEST_F(HostTest, WindowBusyWaitSleepsAndKeepsTheScreenLive) {
    graphicsScreen();
    FakeHost& h = install(false);
    for (int i = 0; i < 100; ++i) EXPECT_FALSE(platform::keyPressed());
    // The events are pumped on all 100 tests, but the first empty one does not sleep, so a single
    // look at the keyboard costs no time.
    EXPECT_EQ(h.sleeps.size(), 99u);  // every empty test after the first
    EXPECT_GE(h.presents, 1);
    EXPECT_EQ(h.pumps, 100);
    platform::pushKey('x');
    EXPECT_TRUE(platform::keyPressed());
    EXPECT_EQ(h.sleeps.size(), 99u);
}

// Closing the window is an event the machine acts on as End does: graphics closed, code 0.
TEST_F(HostTest, ClosedWindowEndsTheProgramAsEndDoes) {
    FakeHost& h = install(false);
    gfx::initGraphics({gfx::DRIVER_DETECT, gfx::Mode{0}});
    ASSERT_TRUE(gfx::graphicsActive());
    EXPECT_FALSE(platform::keyPressed());
    EXPECT_EQ(h.displaysClosed, 0);
    // The fake reports the closing from now on, so each later keyboard call in this test ends the
    // run again.
    h.userClosed = true;
    EXPECT_EQ(exitCodeOf([] { platform::keyPressed(); }), 0);
    EXPECT_FALSE(gfx::graphicsActive());
    EXPECT_EQ(h.displaysClosed, 1);
    // The same from an editor's read and from the run loop's own look.
    EXPECT_EQ(exitCodeOf([] { platform::readChar(); }), 0);
    EXPECT_EQ(exitCodeOf([] { platform::keyWaiting(); }), 0);
}

TEST_F(HostTest, MouseFollowsThePointerOfTheHost) {
    FakeHost& h = install(false, true);
    EXPECT_TRUE(platform::mouseDriverInstalled());
    EXPECT_EQ(platform::mouseReset(), 0xFFFF);
    platform::mouseShowPointer();
    EXPECT_EQ(h.pointerShown, 1);
    FakeHost& none = install(false, false);
    EXPECT_FALSE(platform::mouseDriverInstalled());
    EXPECT_EQ(platform::mouseReset(), 0);
    platform::mouseShowPointer();
    EXPECT_EQ(none.pointerShown, 0);
    platform::installHost(*platform::makeHost("headless"));
    EXPECT_EQ(platform::mouseReset(), 0);
}

TEST_F(HostTest, SpeakerGoesToTheHost) {
    FakeHost& h = install(false);
    platform::sound(860);
    platform::delayMs(30);
    platform::noSound();
    EXPECT_EQ(h.tones, (std::vector<uint16_t>{860, 0}));
    EXPECT_EQ(h.sleeps, (std::vector<int>{30}));
    FakeHost& quiet = install(true);
    platform::delayMs(30);  // a headless run does not wait for its clicks
    EXPECT_TRUE(quiet.sleeps.empty());
}

TEST_F(HostTest, ClicksOfOneFrameBlockForABoundedTime) {
    FakeHost& h = install(false);
    platform::Settings s;
    s.fps = 0;  // no pacing sleeps: every sleep here is a click
    platform::setSettings(s);
    auto click = [] {
        platform::sound(860);
        platform::delayMs(30);
        platform::noSound();
    };
    for (int i = 0; i < 1000; ++i) click();
    // Integer division drops a click that would fit only in part. Each heard click leaves one
    // sleep and two tones, on and off.
    const int heard = static_cast<int>(platform::CLICK_MS_PER_FRAME / 30);
    EXPECT_EQ(h.sleeps, std::vector<int>(static_cast<std::size_t>(heard), 30));
    EXPECT_EQ(h.tones.size(), 2u * static_cast<std::size_t>(heard));  // the rest are silent
    platform::endOfFrame();
    h.sleeps.clear();
    click();  // the next frame's clicks are heard again
    EXPECT_EQ(h.sleeps, (std::vector<int>{30}));
    EXPECT_EQ(h.tones.back(), 0);
}

TEST_F(HostTest, MakeHostByName) {
    auto headless = platform::makeHost("headless");
    ASSERT_TRUE(headless);
    EXPECT_TRUE((*headless)->headless());
    EXPECT_FALSE((*headless)->hasPointer());
    EXPECT_TRUE((*headless)->openDisplay(640, 480, 1.0));

    const auto browser = platform::makeHost("browser");
    ASSERT_FALSE(browser);
    EXPECT_NE(browser.message().find("GASBOX_DISPLAY"), std::string::npos);

    platform::registerWindowHost(nullptr);
    auto window = platform::makeHost("window");
    ASSERT_TRUE(window);
    const platform::Result<void> opened = (*window)->openDisplay(640, 480, 1.0);
    EXPECT_FALSE(opened);
    EXPECT_NE(opened.message().find("no window"), std::string::npos) << opened.message();
    EXPECT_NE(opened.message().find("GASBOX_DISPLAY=headless"), std::string::npos)
        << opened.message();

    platform::registerWindowHost([]() -> platform::Result<std::unique_ptr<platform::Host>> {
        return std::make_unique<FakeHost>(false);
    });
    auto registered = platform::makeHost("window");
    ASSERT_TRUE(registered);
    EXPECT_FALSE((*registered)->headless());
    platform::registerWindowHost([]() -> platform::Result<std::unique_ptr<platform::Host>> {
        return platform::refuse("no display here");
    });
    const auto refused = platform::makeHost("window");
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.message(), "no display here");
    platform::registerWindowHost(nullptr);
}

TEST_F(HostTest, ExitHandlerStandsForTheProcessEnd) {
    FakeHost& h = install(true);
    // The handler stands for the process end; the host's shutdown runs only for real.
    EXPECT_EQ(exitCodeOf([] { platform::exitProcess(7); }), 7);
    EXPECT_TRUE(h.shutdownCodes.empty());
}

TEST_F(HostTest, LastDutiesRunOnceAndAFailedSnapshotIsNoSuccess) {
    FakeHost& h = install(true);
    EXPECT_EQ(platform::lastDuties(7), 7);
    // The second call hands back its own code, but shutdown is not called again, so the host has
    // seen just the 7.
    EXPECT_EQ(platform::lastDuties(0), 0);  // an end that is already ending does nothing more
    EXPECT_EQ(h.shutdownCodes, (std::vector<int>{7}));

    FakeHost& again = install(true);
    graphicsScreen();
    platform::Settings s;
    s.snapshot = "/nonexistent-folder/screen.png";
    platform::setSettings(s);
    testing::internal::CaptureStderr();
    platform::writeSnapshot();
    EXPECT_NE(testing::internal::GetCapturedStderr().find("GASBOX_SNAPSHOT"), std::string::npos);
    // The failed snapshot turns a successful end into EXIT_BAD_SETTING, while the host's shutdown
    // is still given the 0 that was passed in.
    EXPECT_EQ(platform::lastDuties(0), platform::EXIT_BAD_SETTING);
    EXPECT_EQ(again.shutdownCodes, (std::vector<int>{0}));
}

TEST_F(HostTest, SnapshotIsWrittenAtShutdownOfTheHeadlessHost) {
    namespace fs = std::filesystem;
    fs::path png =
        fs::temp_directory_path() / ("gasbox_snap_" + std::to_string(::getpid()) + ".png");
    fs::remove(png);
    platform::Settings s;
    s.snapshot = png.string();
    platform::setSettings(s);
    auto h = *platform::makeHost("headless");

    platform::resetMachine(platform::Adapter::VGA);
    testing::internal::CaptureStderr();
    h->shutdown(0);  // no graphics screen yet: said, and nothing written
    EXPECT_NE(testing::internal::GetCapturedStderr().find("нет графического экрана"),
              std::string::npos);
    EXPECT_FALSE(fs::exists(png));

    graphicsScreen();
    h->shutdown(0);
    ASSERT_TRUE(fs::exists(png));
    std::ifstream in(png, std::ios::binary);
    char sig[8];
    in.read(sig, 8);
    EXPECT_EQ(std::string(sig, 8), "\x89PNG\r\n\x1a\n");
    fs::remove(png);

    s.snapshot = "/nonexistent-dir/x.png";
    platform::setSettings(s);
    testing::internal::CaptureStderr();
    h->shutdown(0);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("/nonexistent-dir/x.png"),
              std::string::npos);
}

// The keyboard's waits on a real headless host.
class HostKeyWait : public HostTest {
  protected:
    // A failed ASSERT leaves only this helper, not the calling test, and it needs a function
    // returning void.
    static void play(const std::vector<uint8_t>& data) {
        ASSERT_EQ(platform::startPlayback(data.data(), data.size()), 0u);
    }
};

// With a real headless host installed, an editor waiting for a key that can never come ends
// the run with code 0.
TEST_F(HostKeyWait, HeadlessBusyWaitWithNoKeysLeftEndsTheRun) {
    platform::installHost(*platform::makeHost("headless"));
    play(recording({{3, 'k'}}));
    int code = exitCodeOf([] {
        EXPECT_EQ(emptyTestsUntilKey(10), 3);  // the replay still has a key to come
        EXPECT_EQ(platform::readChar(), 'k');
        EXPECT_FALSE(platform::keyPressed());  // first empty test after a key: not a wait yet
        platform::keyPressed();
    });
    EXPECT_EQ(code, 0);
}

TEST_F(HostKeyWait, OneEmptyTestPerFrameIsNoBusyWait) {
    platform::installHost(*platform::makeHost("headless"));
    platform::Settings s;
    s.frames = 100;
    platform::setSettings(s);
    int code = exitCodeOf([] {
        for (int frame = 0; frame < 20; ++frame) {
            EXPECT_FALSE(platform::keyPressed());
            platform::endOfFrame();
        }
    });
    EXPECT_EQ(code, -1);
    // Two empty tests within one frame: an editor's wait, and nothing can come.
    EXPECT_EQ(exitCodeOf([] {
                  platform::keyPressed();
                  platform::keyPressed();
              }),
              0);
}

// Headless, an editor's wait for the replay's next key is run through at once however long
// the recording makes it, and every test of it is counted; a window waits it out, a
// millisecond a test, since its user may type meanwhile.
TEST_F(HostKeyWait, HeadlessRunsALongWaitThroughAWindowWaitsItOut) {
    platform::installHost(*platform::makeHost("headless"));
    play(recording({{0xFFFFFFFFu, 'k'}}));
    const uint64_t before = platform::emptyKeyTests();
    int calls = 0;
    while (!platform::keyPressed() && calls < 10) ++calls;
    EXPECT_EQ(calls, 2);  // the second empty test is the busy one
    EXPECT_EQ(platform::emptyKeyTests() - before, 0xFFFFFFFFu);
    EXPECT_EQ(platform::readChar(), 'k');

    FakeHost& window = install(false);
    play(recording({{40, 'w'}}));
    calls = 0;
    while (!platform::keyPressed() && calls < 100) ++calls;
    EXPECT_EQ(calls, 40);
    EXPECT_EQ(window.sleeps, std::vector<int>(39, 1));  // every busy test after the first
    EXPECT_EQ(platform::readChar(), 'w');
}

TEST_F(HostKeyWait, HeadlessReadCharWithNoKeyPossibleEndsTheRun) {
    platform::installHost(*platform::makeHost("headless"));
    EXPECT_EQ(exitCodeOf([] { platform::readChar(); }), 0);
}

}  // namespace

#include "platform/browser/browser_host.h"

#include <emscripten.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/host/host.h"
#include "platform/host/settings.h"
#include "platform/host/typed_text.h"
#include "platform/machine/keyboard.h"
#include "platform/machine/machine.h"
#include "platform/machine/video.h"

// The page's side: Module.gasboxPage, handed over by web/gasbox-page.js when it makes the
// program's instance.

// clang-format off
EM_JS(void, pageOpenDisplay, (int width, int height, double pixelAspect), {
    Module.gasboxPage.openDisplay(width, height, pixelAspect);
});
EM_JS(void, pageCloseDisplay, (), {
    Module.gasboxPage.closeDisplay();
});
EM_JS(void, pageDraw,
      (const uint8_t* rgba, int width, int height, double frames, int replaying), {
    Module.gasboxPage.draw(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height,
                           frames, !!replaying);
});
// The next key from the page, or -1 when it has none: a key code, or a typed character's
// code point with TYPED_CHAR set, or PAUSE_KEY.
EM_JS(int, pageNextKey, (), {
    return Module.gasboxPage.nextKey();
});
EM_JS(void, pageTone, (int hz), {
    Module.gasboxPage.tone(hz);
});
// The page learns that the program halts for its Pause key, and that it goes on; a page that
// does not listen is fine.
EM_JS(void, pagePaused, (int on), {
    if (typeof Module.gasboxPage.paused === 'function') Module.gasboxPage.paused(!!on);
});
EM_JS(void, pageEnded, (int code), {
    Module.gasboxPage.ended(code);
});
// Gives the browser its turn until it paints the next display frame.
EM_ASYNC_JS(void, pageNextDisplayFrame, (), {
    await Module.gasboxPage.nextDisplayFrame();
});
// Gives the browser a turn in the middle of a frame, and goes on as soon as it has had it.
EM_ASYNC_JS(void, pageTurn, (), {
    await Module.gasboxPage.turn();
});
// The page knows of every wait of the program, so that it can tell a wait from an end.
EM_ASYNC_JS(void, pageSleep, (int ms), {
    await Module.gasboxPage.sleep(ms);
});
// clang-format on

namespace platform {

namespace {

constexpr int TYPED_CHAR = 0x1000000;
constexpr int PAUSE_KEY = 0x2000000;

// The longest the program keeps the page's thread in one go: a key is seen well within a
// tenth of a second even in a frame that works for half a second.
constexpr double TURN_EVERY_MS = 12.0;

class BrowserHost : public Host {
  public:
    Result<void> openDisplay(int width, int height, double pixelAspect) override {
        pageOpenDisplay(width, height, pixelAspect);
        return {};
    }
    void closeDisplay() override { pageCloseDisplay(); }

    // The picture goes to the canvas; the browser shows it when it has its turn, which is
    // right now: once per presented frame, paced by the display's refresh.
    void present(const IndexedFrame& frame) override {
        toRgba(frame, rgba_);
        pageDraw(reinterpret_cast<const uint8_t*>(rgba_.data()), frame.width, frame.height,
                 static_cast<double>(framesDone()), playbackActive() ? 1 : 0);
        nextDisplayFrame();
    }

    // Called at every key test, so it stays cheap: the page queues keys while it has its turn.
    bool pumpEvents() override {
        // A frame that changed nothing on the screen is not presented; the page still gets
        // its turn once a frame, or it would freeze and the run would race.
        if (framesDone() != yieldedAtFrame_) nextDisplayFrame();
        for (int k = pageNextKey(); k >= 0; k = pageNextKey()) {
            // Pausing changes nothing in a replay's course, so it works during one too.
            if (k == PAUSE_KEY) {
                pause();
                continue;
            }
            // A key of the user's takes the keyboard back from a replay, whose next key may be
            // years of empty key tests away: the rest of the recording is dropped and the key
            // goes to the program.
            if (playbackActive()) startPlayback(nullptr, 0);
            if (k & TYPED_CHAR) {
                typed_.clear();
                keysFromTypedChar(static_cast<char32_t>(k & ~TYPED_CHAR), typed_);
                for (KeyCode c : typed_) pushKey(c);
            } else {
                pushKey(static_cast<KeyCode>(k));
            }
        }
        return true;  // the page has no window to close
    }

    void sleepMs(int ms) override {
        pageSleep(ms > 0 ? ms : 0);
        turnAt_ = emscripten_get_now();
    }

    // A long frame lets the page in now and then; the program's state waits untouched.
    void workInFrame() override {
        if (emscripten_get_now() - turnAt_ < TURN_EVERY_MS) return;
        pageTurn();
        turnAt_ = emscripten_get_now();
    }

    void toneOn(uint16_t hz) override { pageTone(hz); }
    void toneOff() override { pageTone(0); }
    bool hasPointer() const override { return true; }
    void showPointer() override {}  // the page's own pointer stays over the canvas
    double nowMs() override { return emscripten_get_now(); }
    bool headless() const override { return false; }
    bool sharesThread() const override { return true; }
    void shutdown(int exitCode) override {
        writeSnapshot();
        pageEnded(exitCode);
    }

  private:
    // The old keyboard's Pause: everything halts until the next key, which goes nowhere.
    // Nothing runs meanwhile, so no empty key test is counted and a replay keeps its course.
    void pause() {
        pagePaused(1);
        for (;;) {
            nextDisplayFrame();
            if (pageNextKey() >= 0) break;
        }
        pagePaused(0);
    }

    void nextDisplayFrame() {
        pageNextDisplayFrame();
        yieldedAtFrame_ = framesDone();
        turnAt_ = emscripten_get_now();
    }

    std::vector<uint32_t> rgba_;
    std::vector<KeyCode> typed_;
    uint64_t yieldedAtFrame_ = 0;
    double turnAt_ = 0;  // when the page last had its turn
};

}  // namespace

void registerBrowserHost() {
    registerWindowHost([]() -> Result<std::unique_ptr<Host>> {
        // The display's refresh paces the frames (each present waits for it); a frame-rate
        // cap on top would only make frames miss their refresh.
        Settings s = settings();
        if (!s.fps) {
            s.fps = 0;
            setSettings(s);
        }
        return std::make_unique<BrowserHost>();
    });
}

}  // namespace platform

#include "platform/host.h"

#include <cstdio>

#include "platform/headless/headless_host.h"
#include "platform/keyboard.h"
#include "platform/language.h"
#include "platform/mouse.h"
#include "platform/process.h"
#include "platform/settings.h"
#include "platform/speaker.h"

namespace platform {

namespace {

// What "window" means in a build without the window host: nothing can be shown.
class NoWindowHost : public HeadlessHost {
  public:
    bool openDisplay(int, int, double, std::string& error) override {
        error =
            "no window can be opened: this gasbox was built without its window host; "
            "GASBOX_DISPLAY=headless runs without a display";
        return false;
    }
};

// The speaker's requests go to the host; a headless run does not wait for its clicks.
class HostSpeaker : public SpeakerSink {
  public:
    void toneOn(uint16_t hz) override { host().toneOn(hz); }
    void toneOff() override { host().toneOff(); }
    void wait(uint16_t ms) override {
        if (!host().headless()) host().sleepMs(ms);
    }
};

struct HostState {
    std::unique_ptr<Host> installed;
    uint64_t frames = 0;
    IndexedFrame frame;  // reused for every present
    bool presented = false;
    uint64_t presentedGeneration = 0;
    double nextFrameMs = 0;  // pacing deadline, 0 before the first paced frame
    bool snapshotFailed = false;
};

HostState state;
HostSpeaker hostSpeaker;
// Filled in by the window target; outlives every host.
HostFactory windowFactory;

// Used when nobody installed a host: unit tests.
Host& fallbackHost() {
    static HeadlessHost fallback;
    return fallback;
}

}  // namespace

Host& host() {
    return state.installed ? *state.installed : fallbackHost();
}

bool hostInstalled() {
    return state.installed != nullptr;
}

void installHost(std::unique_ptr<Host> h) {
    state = HostState{};
    state.installed = std::move(h);
    setMouseAvailable(state.installed && state.installed->hasPointer());
    setSpeakerSink(state.installed ? &hostSpeaker : nullptr);
}

void registerWindowHost(HostFactory factory) {
    windowFactory = std::move(factory);
}

std::unique_ptr<Host> makeHost(const std::string& display, std::string& error) {
    if (display == "headless") return makeHeadlessHost();
    if (display == "window") {
        if (windowFactory) return windowFactory(error);
        return std::make_unique<NoWindowHost>();
    }
    error = "GASBOX_DISPLAY=" + display + ": expected window or headless";
    return nullptr;
}

void presentScreen(bool force) {
    uint64_t generation = videoGeneration();
    if (!force && state.presented && generation == state.presentedGeneration) return;
    scanOut(state.frame);
    if (state.frame.width == 0) return;  // no graphics mode yet
    host().present(state.frame);
    state.presented = true;
    state.presentedGeneration = generation;
}

void endOfFrame() {
    ++state.frames;
    Host& h = host();
    const Settings& s = settings();
    if (!h.headless()) presentScreen();
    if (s.frames && state.frames >= *s.frames) exitProcess(0);
    // A headless run with no keys left to come could only run on for ever.
    if (h.headless() && !s.frames && !playbackActive() && hostInstalled()) {
        if (s.playback.empty())
            hintLine(
                "без окна, без GASBOX_FRAMES и без GASBOX_PLAYBACK прогон кончается после "
                "первого кадра: задайте GASBOX_FRAMES=600 (и GASBOX_SNAPSHOT=run.png для "
                "снимка экрана) или запись клавиш",
                "headless with neither GASBOX_FRAMES nor GASBOX_PLAYBACK, the run ends after "
                "its first frame: set GASBOX_FRAMES=600 (and GASBOX_SNAPSHOT=run.png for a "
                "picture of the screen) or give a key recording");
        exitProcess(0);
    }

    int fps = s.fps ? *s.fps : (h.headless() ? 0 : 60);
    if (fps <= 0) return;
    double period = 1000.0 / fps;
    double now = h.nowMs();
    // Start afresh after a long pause (an editor), rather than racing to catch up.
    if (state.nextFrameMs == 0 || now > state.nextFrameMs + 4 * period) state.nextFrameMs = now;
    state.nextFrameMs += period;
    double wait = state.nextFrameMs - now;
    if (wait >= 1.0) h.sleepMs(static_cast<int>(wait));
}

uint64_t framesDone() {
    return state.frames;
}

void writeSnapshot() {
    const std::string& path = settings().snapshot;
    if (path.empty()) return;
    IndexedFrame frame = scanOut();
    if (frame.width == 0 || frame.height == 0) {
        std::fprintf(stderr, "gasbox: GASBOX_SNAPSHOT=%s: no graphics screen to write\n",
                     path.c_str());
        return;
    }
    std::string error;
    if (!writePng(frame, path, error)) {
        std::fprintf(stderr, "gasbox: GASBOX_SNAPSHOT=%s: %s\n", path.c_str(), error.c_str());
        state.snapshotFailed = true;
    }
}

bool snapshotFailed() {
    return state.snapshotFailed;
}

}  // namespace platform

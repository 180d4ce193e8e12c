#include "platform/host/host.h"

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "platform/host/headless_host.h"
#include "platform/host/settings.h"
#include "platform/machine/console.h"
#include "platform/machine/data_files.h"
#include "platform/machine/files.h"
#include "platform/machine/heap.h"
#include "platform/machine/keyboard.h"
#include "platform/machine/language.h"
#include "platform/machine/machine.h"
#include "platform/machine/mouse.h"
#include "platform/machine/process.h"
#include "platform/machine/video.h"

namespace platform {

namespace {

// What "window" means in a build without the window host: nothing can be shown.
class NoWindowHost : public HeadlessHost {
  public:
    Result<void> openDisplay(int, int, double) override {
        return refuse(
            "no window can be opened: this gasbox was built without its window host; "
            "GASBOX_DISPLAY=headless runs without a display");
    }
};

// The machine's port on the host side: everything the machine sends out, and the rules that
// hold whichever backend shows it.
class HostPort final : public MachinePort {
  public:
    Result<void> openDisplay(int width, int height, double pixelAspect) override;
    void closeDisplay() override;
    void frameDone() override;
    bool pollKeys() override;
    void keyTestEmpty(bool busy, bool blocking) override;
    void toneOn(uint16_t hz) override;
    void toneOff() override;
    void delay(uint16_t ms) override;
    void pointerShown() override;
    bool wantsWorkInFrame() override;
    void workInFrame() override;
    [[noreturn]] void endProcess(int code) override;
};

struct HostState {
    std::unique_ptr<Host> installed;
    HostPort port;
    // The clicks of one frame block for about CLICK_MS_PER_FRAME at most: without a bound a
    // frame of hundreds of thousands of collisions would stop the program for hours. The
    // clicks past it in that frame are silent.
    uint32_t clickBlockedMs = 0;
    bool clickMuted = false;
    IndexedFrame frame;  // reused for every present
    bool presented = false;
    uint64_t presentedGeneration = 0;
    double nextFrameMs = 0;        // pacing deadline, 0 before the first paced frame
    double lastWaitPresentMs = 0;  // when a key wait last showed the screen
    bool snapshotFailed = false;
    bool ending = false;        // the last duties run once
    HostFactory windowFactory;  // filled in by the window target; outlives every host
    Settings settings;          // in force for the process; outlive every host too
};

HostState& state() {
    static HostState s;
    return s;
}

Host& backend() {
    return *state().installed;
}

// The one rule for a headless run whose keys are all used up: no key can ever come again,
// so a wait for one, or a run with no frame limit, could only go on for ever.
bool replayRanOut() {
    return backend().headless() && !playbackActive();
}

// Ctrl-C and SIGTERM end the program at once, wherever it is (a long frame, an editor's key
// wait, a click), with the conventional code. Every record of a recording is one write, so
// what was recorded so far stays whole. A reader that went away (SIGPIPE) is no reason to end:
// the write fails and the program's own exit code stands.
extern "C" void endBySignal(int sig) {
    ::_exit(128 + sig);
}

void endOnSignals() {
#ifndef __EMSCRIPTEN__
    struct sigaction action {};
    action.sa_handler = endBySignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
#endif
}

[[noreturn]] void startFailure(const std::string& message) {
    std::fprintf(stderr, "gasbox: %s\n", message.c_str());
    exitProcess(EXIT_BAD_SETTING);
}

Result<void> HostPort::openDisplay(int width, int height, double pixelAspect) {
    return backend().openDisplay(width, height, pixelAspect);
}

void HostPort::closeDisplay() {
    backend().closeDisplay();
}

void HostPort::frameDone() {
    HostState& st = state();
    st.clickBlockedMs = 0;
    Host& h = backend();
    const Settings& s = settings();
    if (!h.headless()) presentScreen();
    if (s.frames && framesDone() >= *s.frames) exitProcess(0);
    if (!s.frames && replayRanOut()) {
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
    if (st.nextFrameMs == 0 || now > st.nextFrameMs + 4 * period) st.nextFrameMs = now;
    st.nextFrameMs += period;
    double wait = st.nextFrameMs - now;
    if (wait >= 1.0) h.sleepMs(static_cast<int>(wait));
}

bool HostPort::pollKeys() {
    return backend().pumpEvents();
}

void HostPort::keyTestEmpty(bool busy, bool blocking) {
    if ((busy || blocking) && replayRanOut()) exitProcess(0);
    Host& h = backend();
    if (!busy) return;
    if (h.headless()) {
        // Headless, an editor's wait can end only by the replay's next key and shows nothing
        // until it comes: the tests due before it are made at once, however many the
        // recording says (up to 2^32 - 1, minutes of spinning one by one).
        skipPlaybackWait();
        return;
    }
    // An editor waits for a key: no core burnt, and the screen stays live.
    h.sleepMs(1);
    HostState& st = state();
    const double now = h.nowMs();
    if (now - st.lastWaitPresentMs >= 16.0) {
        st.lastWaitPresentMs = now;
        presentScreen();
    }
}

void HostPort::toneOn(uint16_t hz) {
    HostState& st = state();
    st.clickMuted = st.clickBlockedMs >= CLICK_MS_PER_FRAME;
    if (!st.clickMuted) backend().toneOn(hz);
}

void HostPort::toneOff() {
    HostState& st = state();
    if (!st.clickMuted) backend().toneOff();
    st.clickMuted = false;
}

void HostPort::delay(uint16_t ms) {
    // A headless run does not wait for its clicks.
    HostState& st = state();
    if (backend().headless() || st.clickMuted) return;
    st.clickBlockedMs += ms;
    backend().sleepMs(ms);
}

void HostPort::pointerShown() {
    backend().showPointer();
}

bool HostPort::wantsWorkInFrame() {
    return backend().sharesThread();
}

void HostPort::workInFrame() {
    backend().workInFrame();
}

void HostPort::endProcess(int code) {
    code = finishOutput(lastDuties(code));
    std::exit(code);
}

}  // namespace

void startHost(int argc, char** argv) {
    endOnSignals();
    Result<Settings> read = readSettings();
    if (!read) startFailure(read.message());
    const Settings& s = *read;
    setSettings(s);
    resetMachine(s.adapter);
    setHeapSize(s.heap);
    setLanguage(s.language);
    setCommandLine(argc, argv);

    Result<std::unique_ptr<Host>> h = makeHost(s.display);
    if (!h) startFailure(h.message());
    installHost(std::move(*h));

    if (!s.playback.empty()) {
        // A bare name is also looked for where the data lives, so the shipped demos play
        // from any directory: GASBOX_PLAYBACK=maxwell.dem.
        const bool bareName = s.playback.find('/') == std::string::npos;
        const std::string path = bareName ? findDataFile(s.playback) : s.playback;
        const std::string shown = shownValue(s.playback);
        const std::string looked =
            language() == Language::EN
                ? "; looked in " + describeDataDirectories()
                : "; искали в " + describeDataDirectories("текущем каталоге");
        Result<std::string> read =
            path.empty() ? refuse(std::string(localText("нет такого файла", "no such file")))
                         : readRegularFile(path, MAX_RECORDING_BYTES);
        if (!read) {
            const std::string error = read.message() + (path.empty() || bareName ? looked : "");
            const std::string record = std::to_string(RECORD_BYTES);
            const std::string cap = std::to_string(MAX_RECORDING_BYTES >> 20);
            startFailure(
                "GASBOX_PLAYBACK=" + shown + ": " +
                std::string(localText(
                    "запись клавиш не читается (" + error + "); запись клавиш - обычный файл из " +
                        record + "-байтовых записей, как UNKNOWN.DEM, не больше " + cap + " МиБ",
                    "the recording cannot be read (" + error +
                        "); a recording of keys is a regular file of " + record +
                        "-byte records, as UNKNOWN.DEM, of at most " + cap + " MiB")));
        }
        const std::string& data = *read;
        std::size_t torn =
            startPlayback(reinterpret_cast<const uint8_t*>(data.data()), data.size());
        if (torn != 0) {
            const std::string bytes = std::to_string(torn);
            const std::string whole = std::to_string(data.size() / RECORD_BYTES);
            consoleErrorLine(
                "gasbox: GASBOX_PLAYBACK=" + shown + ": " +
                std::string(localText("последние " + bytes +
                                          " байт - оборванная запись; играются целые записи "
                                          "перед ними, " +
                                          whole,
                                      "the last " + bytes + " bytes are a record cut short; the " +
                                          whole + " whole records before them are replayed")));
        }
    }
}

void installHost(std::unique_ptr<Host> h) {
    HostState& st = state();
    HostFactory factory = std::move(st.windowFactory);
    Settings kept = std::move(st.settings);
    st.installed.reset();
    st = HostState{};
    st.windowFactory = std::move(factory);
    st.settings = std::move(kept);
    st.installed = std::move(h);
    connectMachine(st.installed ? &st.port : nullptr);
    setMouseAvailable(st.installed && st.installed->hasPointer());
}

const Settings& settings() {
    return state().settings;
}

void setSettings(const Settings& s) {
    state().settings = s;
}

void registerWindowHost(HostFactory factory) {
    state().windowFactory = std::move(factory);
}

Result<std::unique_ptr<Host>> makeHost(const std::string& display) {
    if (display == "headless") return makeHeadlessHost();
    if (display == "window") {
        if (state().windowFactory) return state().windowFactory();
        return std::make_unique<NoWindowHost>();
    }
    return refuse("GASBOX_DISPLAY=" + display + ": expected window or headless");
}

void presentScreen(bool force) {
    HostState& st = state();
    if (!st.installed) return;
    const uint64_t generation = videoGeneration();
    if (!force && st.presented && generation == st.presentedGeneration) return;
    scanOut(st.frame);
    if (st.frame.width == 0) return;  // no graphics mode yet
    st.installed->present(st.frame);
    st.presented = true;
    st.presentedGeneration = generation;
}

void writeSnapshot() {
    const std::string& path = settings().snapshot;
    if (path.empty()) return;
    IndexedFrame frame = scanOut();
    const std::string shown = "gasbox: GASBOX_SNAPSHOT=" + shownValue(path) + ": ";
    if (frame.width == 0 || frame.height == 0) {
        consoleErrorLine(shown + std::string(localText("нет графического экрана для снимка",
                                                       "no graphics screen to write")));
        return;
    }
    if (const Result<void> written = writePng(frame, path); !written) {
        consoleErrorLine(shown + written.message());
        state().snapshotFailed = true;
    }
}

int finishOutput(int code) {
    const bool outLost = std::fflush(stdout) != 0 || std::ferror(stdout);
    const bool errLost = std::fflush(stderr) != 0 || std::ferror(stderr);
    if (!outLost && !errLost) return code;
    if (outLost)
        consoleErrorLine("gasbox: " + std::string(localText("стандартный вывод не записывается",
                                                            "the standard output cannot be "
                                                            "written")));
    return code == 0 ? 1 : code;
}

int lastDuties(int code) {
    HostState& st = state();
    if (st.ending) return code;
    st.ending = true;
    if (st.installed) st.installed->shutdown(code);
    return code == 0 && st.snapshotFailed ? EXIT_BAD_SETTING : code;
}

}  // namespace platform

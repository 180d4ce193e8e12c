#pragma once
// The host shows the emulated machine to the real world. It is the only code that does.
// A backend (headless, window, browser) does the real-world work; the host side around it
// implements the machine's port and keeps the rules every backend shares: presenting, pacing,
// the editors' key waits, the frame limit and the end of a headless replay.
// Kept small and free of threads so that a browser can stand behind it too: presenting,
// pumping events and sleeping are a backend's only blocking calls.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/base/result.h"
#include "platform/machine/scan_out.h"

namespace platform {

// The exit code of a bad setting (and of a snapshot that could not be written).
inline constexpr int EXIT_BAD_SETTING = 2;
// No recording of keys comes near this; a larger "recording" is refused unread.
inline constexpr std::size_t MAX_RECORDING_BYTES = 64u << 20;

class Host {
  public:
    virtual ~Host() = default;
    // A graphics mode begins: open (or resize) the display for this picture size.
    // Refused when no display can be shown (graphics initialisation then fails).
    virtual Result<void> openDisplay(int width, int height, double pixelAspect) = 0;
    // Back to text mode.
    virtual void closeDisplay() = 0;
    virtual void present(const IndexedFrame& frame) = 0;
    // Real keys into the keyboard buffer (pushKey). False once the user has closed the
    // display: the program then ends as End ends it.
    virtual bool pumpEvents() = 0;
    virtual void sleepMs(int ms) = 0;
    virtual void toneOn(uint16_t hz) = 0;
    virtual void toneOff() = 0;
    virtual bool hasPointer() const = 0;
    virtual void showPointer() = 0;
    // Wall clock in milliseconds, for pacing.
    virtual double nowMs() = 0;
    // Unpaced, keys only from playback.
    virtual bool headless() const = 0;
    // The process ends with this code; last duties happen here.
    virtual void shutdown(int exitCode) = 0;
    // A backend on its user's thread (the page) hears of a frame's work as it goes, and may
    // let the user in then.
    virtual bool sharesThread() const { return false; }
    virtual void workInFrame() {}
};

// Called first by main: reads the environment settings, starts a fresh machine with the
// command line, and connects it to the host GASBOX_DISPLAY names, with the recording of
// GASBOX_PLAYBACK as its keyboard. Bad settings end the process with a message and code 2.
void startHost(int argc, char** argv);

// Connects the machine to this backend (nullptr: the machine stands alone again).
void installHost(std::unique_ptr<Host> h);
// The host GASBOX_DISPLAY names (window, headless).
Result<std::unique_ptr<Host>> makeHost(const std::string& display);

// A click starts only while the clicks of the frame have blocked the program for less than
// this many milliseconds: eight clicks of 30 ms are heard as they are, and the keys are still
// read four times a second whatever the frame holds.
inline constexpr uint32_t CLICK_MS_PER_FRAME = 240;

// Presents the screen through the host now if video memory changed since the last present
// (always with force). The frame boundary and the editors' key waits call it.
void presentScreen(bool force = false);
// The window host's maker: the window target registers it; makeHost("window") calls it.
using HostFactory = std::function<Result<std::unique_ptr<Host>>()>;
void registerWindowHost(HostFactory factory);
// Writes the current screen to GASBOX_SNAPSHOT when that is set; failures go to stderr.
// Hosts call it from shutdown.
void writeSnapshot();
// The host's last duties (its shutdown: the snapshot, the window closed), run once; returns the
// exit code to end with. A snapshot asked for that could not be written turns 0 into the code
// of a bad setting, so no script takes a missing picture for success.
int lastDuties(int code);

// The code to end with once the output is out: a success whose standard output (or error)
// could not be written, as on a full disk, is none: it says so and gives 1.
int finishOutput(int code);

// Writes the screen as an 8-bit indexed PNG with the standard palette; refused on failure.
// The picture goes to a temporary file beside path, reaches the disk and is renamed over
// path, so a full disk or a kill leaves the old file whole and no torn one. A link is
// followed to the file it names; a device or a fifo is written as it is.
Result<void> writePng(const IndexedFrame& frame, const std::string& path);
// The same for a name of our own: whatever path is (a link too) is replaced, never followed.
Result<void> replaceWithPng(const IndexedFrame& frame, const std::string& path);

}  // namespace platform

#pragma once
// The host shows the emulated machine to the real world. It is the only code that does.
// Kept small and free of threads so that a browser host can stand behind it too: presenting,
// pumping events and sleeping are its only blocking calls.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/video.h"

namespace platform {

class Host {
public:
    virtual ~Host() = default;
    // A graphics mode begins: open (or resize) the display for this picture size.
    // False when no display can be shown (graphics initialisation then fails).
    virtual bool openDisplay(int width, int height, double pixelAspect, std::string& error) = 0;
    // Back to text mode.
    virtual void closeDisplay() = 0;
    virtual void present(const IndexedFrame& frame) = 0;
    // Real keys into the keyboard buffer (pushKey); window closing ends the program.
    virtual void pumpEvents() = 0;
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
};

Host& host();
void installHost(std::unique_ptr<Host> h);
// The host GASBOX_DISPLAY names (window, headless).
std::unique_ptr<Host> makeHost(const std::string& display, std::string& error);

// The run loop's frame boundary, once per frame after the restart test: presents the screen,
// paces to GASBOX_FPS, and ends the process (code 0, snapshot written) after GASBOX_FRAMES
// frames, or at once when a replay has run out and no frame limit is set.
void endOfFrame();
// A click starts only while the clicks of the frame have blocked the program for less than
// this many milliseconds: eight clicks of 30 ms are heard as they are, and the keys are still
// read four times a second whatever the frame holds.
inline constexpr uint32_t CLICK_MS_PER_FRAME = 240;
uint64_t framesDone();

// Presents the screen through the host now if video memory changed since the last present
// (always with force). endOfFrame and the editors' key waits call it.
void presentScreen(bool force = false);
// Whether a host was installed (startMachine does). The default host that unit tests get
// without one never ends the process on its own.
bool hostInstalled();
// The window host's maker: the window target registers it; makeHost("window") calls it.
using HostFactory = std::function<std::unique_ptr<Host>(std::string& error)>;
void registerWindowHost(HostFactory factory);
// Writes the current screen to GASBOX_SNAPSHOT when that is set; failures go to stderr.
// Hosts call it from shutdown.
void writeSnapshot();
// Whether the snapshot asked for could not be written: a run that would end with 0 ends with
// the code of a bad setting instead, so no script takes a missing picture for success.
bool snapshotFailed();

// Writes the screen as an 8-bit indexed PNG with the standard palette; false on failure.
bool writePng(const IndexedFrame& frame, const std::string& path, std::string& error);

}  // namespace platform

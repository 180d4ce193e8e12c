#pragma once
// The host without a display: keys only from playback, the screen only as a PNG at the end.

#include <memory>

#include "platform/host/host.h"

namespace platform {

class HeadlessHost : public Host {
  public:
    Result<void> openDisplay(int width, int height, double pixelAspect) override;
    void closeDisplay() override {}
    void present(const IndexedFrame&) override {}
    bool pumpEvents() override { return true; }
    void sleepMs(int ms) override;
    void toneOn(uint16_t) override {}
    void toneOff() override {}
    bool hasPointer() const override { return false; }
    void showPointer() override {}
    double nowMs() override;
    bool headless() const override { return true; }
    // Writes GASBOX_SNAPSHOT.
    void shutdown(int exitCode) override;
};

std::unique_ptr<Host> makeHeadlessHost();

}  // namespace platform

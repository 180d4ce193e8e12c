#pragma once
// The gas's events on their way to the click, where the host wants to hear of a frame's work:
// each one also tells the machine that the frame is still being worked on, so that a host
// sharing its thread with its user (the web page) can let the user in during a frame of
// hundreds of thousands of events. It only listens.

#include <cstdint>

#include "platform/machine/machine.h"
#include "sim/gas_observer.h"

namespace gasbox {

class FrameWork final : public GasObserver {
  public:
    // The click while Sound is on, else nullptr.
    GasObserver* click = nullptr;

    void wallHit(int16_t disk, int16_t wall, double normalBefore, double normalAfter) override {
        if (click != nullptr) click->wallHit(disk, wall, normalBefore, normalAfter);
    }
    void pairCollision(int16_t a, int16_t b) override {
        if (click != nullptr) click->pairCollision(a, b);
    }
    void afterEvent() override {
        if (click != nullptr) click->afterEvent();
        // The machine hears of every 64th: a call out for each event would slow the frame.
        if ((++events_ & 63) == 0) platform::frameWorkGoesOn();
    }

  private:
    uint32_t events_ = 0;
};

}  // namespace gasbox

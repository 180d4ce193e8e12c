#pragma once
// The speaker's tone through SDL's sound: samples queued for the time the tone is on.

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "platform/sdl/square_wave.h"

namespace platform {

class SdlTone {
  public:
    static constexpr int SAMPLE_RATE = 48000;

    // The sound device, opened at the first tone; false (said once on stderr) without one.
    bool open();
    void on(uint16_t hz, double nowMs);
    void off(double nowMs);
    // Time that passes with the tone on is sound: queued before a wait, so it plays meanwhile.
    void beforeWait(int ms);
    void afterWait(double nowMs);
    // The clicks still queued are heard to the end.
    void drain();
    void close();
    bool tried() const { return tried_; }

  private:
    void queue(double ms);

    bool tried_ = false;
    SDL_AudioDeviceID device_ = 0;
    SquareWave wave_{SAMPLE_RATE};
    std::vector<int16_t> samples_;
    bool on_ = false;
    uint16_t hz_ = 0;
    double queuedToMs_ = 0;  // wall time up to which the tone's samples are queued
};

}  // namespace platform

#pragma once
// The speaker's tone as samples: a square wave that keeps its phase from one piece to the next,
// and a clock that turns milliseconds into whole samples without losing the fractions.

#include <cstddef>
#include <cstdint>

namespace platform {

class SquareWave {
  public:
    explicit SquareWave(int sampleRate) : rate_(sampleRate) {}
    void setFrequency(double hz) { hz_ = hz; }
    // A new tone starts its wave afresh, as the speaker's timer does when it is set.
    void restart() { phase_ = 0; }
    // Samples for this many milliseconds of sound (fractions carried to the next call).
    std::size_t samplesFor(double ms);
    void generate(int16_t* out, std::size_t count, int16_t amplitude);
    int sampleRate() const { return rate_; }

  private:
    int rate_;
    double hz_ = 0;
    double phase_ = 0;  // in periods, 0 <= phase < 1
    double carry_ = 0;  // samples owed by earlier calls
};

}  // namespace platform

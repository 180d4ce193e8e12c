/*
 * Makes square-wave samples for a given frequency, and keeps the phase and the leftover fraction
 * of a sample between calls so that pieces join without a break.
 */
#include "platform/sdl/square_wave.h"

#include <cmath>

namespace platform {

std::size_t SquareWave::samplesFor(double ms) {
    // The negated test turns away NaN as well as zero and negative times.
    if (!(ms > 0)) return 0;
    carry_ += ms * rate_ / 1000.0;
    const double whole = std::floor(carry_);
    carry_ -= whole;
    return static_cast<std::size_t>(whole);
}

void SquareWave::generate(int16_t* out, std::size_t count, int16_t amplitude) {
    const double step = rate_ > 0 ? hz_ / rate_ : 0;
    for (std::size_t i = 0; i < count; ++i) {
        out[i] = phase_ < 0.5 ? amplitude : static_cast<int16_t>(-amplitude);
        phase_ += step;
        phase_ -= std::floor(phase_);
    }
}

}  // namespace platform

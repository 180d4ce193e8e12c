#pragma once
// What only the prediction and the advance need: the thresholds of the exact dynamics and the
// guards that end what it cannot finish.

#include <cstdint>

#include "sim/gas.h"

namespace gasbox {

// At or below this a horizontal (or, without gravity, vertical) velocity counts as zero,
// and a squared relative speed counts as no relative motion.
inline constexpr double EPS = 1e-13;

// An event this close after the previous one lets no time pass, for the guards.
inline constexpr double GUARD_STALL_TIME = 1e-12;
// A fly-back (negative event time) longer than this is carried out at once instead.
inline constexpr double GUARD_MAX_FLY_BACK = 1000.0;
// Once the run has jammed (GUARD_JAM_EVENTS), disks overlapping by more than this fraction of
// the squared contact distance pass through each other.
inline constexpr double GUARD_DEEP_OVERLAP = 1e-6;
// A floor reflection that would leave the disk unable to rise this far above its floor line
// means the disk lies on (or in) the floor; it is set on the line with a small bounce.
inline constexpr double GUARD_FLOOR_MIN_RISE = 1e-9;
inline constexpr double GUARD_FLOOR_KICK_RISE = 1e-6;

// A disk number the per-disk arrays hold.
constexpr bool validDisk(int16_t i) {
    return i >= 1 && i <= MAX_PARTICLES;
}

}  // namespace gasbox

#pragma once
// How large the disks may be for the starting grid of n disks to fit the box.

#include <cstdint>
#include <string>

#include "platform/base/result.h"

namespace gasbox {

// The largest R whose starting grid for n disks stays inside the box ((2R + 1) times the
// number of rows and of columns the grid uses is at most 256), in whole 10^-5; n is taken
// as 1..25.
double radiusLimit(int16_t n);

// The exact gas's own start limits, refused with the value named as the face spells it ("--n"
// or "n"): a count outside 1..MAX_PARTICLES ("<name> must be 1..25", then `more`), and a radius
// above the starting grid's limit for n (1..MAX_PARTICLES) disks.
platform::Result<void> checkExactCount(long n, const std::string& name, const std::string& more);
platform::Result<void> checkExactRadius(double radius, long n, const std::string& name);

}  // namespace gasbox

#pragma once
// How large the disks may be for the starting grid of n disks to fit the box.

#include <cstdint>

namespace gasbox {

// The largest R whose starting grid for n disks stays inside the box ((2R + 1) times the
// number of rows and of columns the grid uses is at most 256), in whole 10^-5; n is taken
// as 1..25.
double radiusLimit(int16_t n);

}  // namespace gasbox

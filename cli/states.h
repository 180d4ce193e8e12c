#pragma once
// The disks' states in extended XYZ, for viewers and analysis tools that read molecular
// trajectories: one frame is the count, a line of keys (the box as a lattice, the columns, the
// time), then one line per disk with z = 0.

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace gasbox::cli {

struct FrameStates {
    size_t n = 0;
    const double *x = nullptr, *y = nullptr, *vx = nullptr, *vy = nullptr;  // n each
    double width = 0.0, height = 0.0;  // the box [0, width] x [0, height]
    double time = 0.0;
    const unsigned char* kind = nullptr;  // each disk's kind, or none with one kind
};

// False when a write failed.
bool writeXyzFrame(std::FILE* out, const FrameStates& frame);

}  // namespace gasbox::cli

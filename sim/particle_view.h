#pragma once
// The disks in the box window: circle outlines, animated by overdrawing each disk's previous
// circle in the window's colour before drawing the new one.

#include <cstdint>

#include "charts/charts.h"
#include "sim/sim_state.h"

namespace gasbox {

// Draws disks 1..n into the current window. drawnFlag 0 marks the first drawing of a run:
// the pixel radius and the centre bounds are computed then, and the flag set to 1.
void drawParticles(int16_t n, const DiskReals& posX, const DiskReals& posY, int16_t& drawnFlag,
                   ChartScale scale);

}  // namespace gasbox

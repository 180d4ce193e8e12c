#pragma once
// The disks in the box window: circle outlines, animated by overdrawing each disk's previous
// circle in the window's colour before drawing the new one.

#include <cstdint>

#include "charts/charts.h"
#include "sim/gas.h"

namespace gasbox {

// What the view keeps between frames, and across runs: the screen keeps the circles too.
struct ParticleView {
    DiskInts colour;
    // Where each disk's circle was last drawn; a new run erases its disks from there.
    DiskInts screenX, screenY;
    // Fixed at the first drawing of a run.
    int16_t pixelRadius = 0;
    // 0 until the first drawing of the current run.
    int16_t drawnFlag = 0;

    // The colour of disk i is ((i + 7) mod 15) + 1; nothing drawn yet.
    ParticleView();
};

// Draws disks 1..n of the gas through `scale` into the current viewport, erasing the previous
// circles in eraseColour (the window's own colour). The first drawing of a run (drawnFlag 0)
// fixes the pixel radius and sets the flag.
void drawParticles(ParticleView& view, const Gas& gas, ChartScale scale, uint8_t eraseColour);

}  // namespace gasbox

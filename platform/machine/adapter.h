#pragma once
// The adapter side the graphics services drive: switching modes and the pixel interface.
// Pixels written here follow the same rule as the ports: a planar pixel takes the low four
// bits of the colour, a monochrome pixel is lit by any colour but 0.

#include <cstdint>

#include "platform/machine/video_adapter.h"

namespace platform {

// Switches to a graphics mode: memory cleared, registers at their power-on values.
void enterGraphicsMode(const ModeInfo& mode);
// Back to text mode; the picture stays for the host.
void leaveGraphicsMode();
bool inGraphicsMode();
// The graphics mode in use, or the last one (width 0 when none since the reset).
const ModeInfo& screenMode();

// Absolute pixel access; off-screen positions are ignored.
void xorScreenPixel(int x, int y, uint8_t colour);
// A run of pixels x0..x1 (inclusive) of row y in one colour, clamped to the screen.
void fillScreenSpan(int x0, int x1, int y, uint8_t colour);

}  // namespace platform

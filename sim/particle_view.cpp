#include "sim/particle_view.h"

#include <algorithm>

#include "platform/machine/graphics.h"
#include "ui/windows/window.h"

namespace gasbox {

void drawParticles(int16_t n, const DiskReals& posX, const DiskReals& posY, int16_t& drawnFlag,
                   ChartScale scale) {
    SimState& s = sim;
    const uint8_t erase = currentWindow->fillColour;
    n = activeDiskCount(n);

    if (drawnFlag == 0) {
        // The box starts at x = 0, so the pixel x of world x = R is the radius in pixels.
        s.pixelRadius = std::max<int16_t>(0, truncClamped(scale.kx * s.radius + scale.bx));
        drawnFlag = 1;
        s.centreXMin = s.boxXMin + s.radius;
        s.centreXMax = s.boxXMax - s.radius;
        s.centreYMin = s.boxYMin + s.radius;
        s.centreYMax = s.boxYMax - s.radius;
    }

    // Positions that cannot be pixels (a disk flown off to nowhere) land far off the window.
    DiskInts sx, sy;
    for (int16_t i = 1; i <= n; ++i) {
        sx[i] = truncClamped(scale.kx * posX[i] + scale.bx);
        sy[i] = truncClamped(scale.ky * posY[i] + scale.by);
    }
    const auto r = static_cast<uint16_t>(s.pixelRadius);
    for (int16_t i = 1; i <= n; ++i) {
        gfx::setColour(erase);
        gfx::circle(s.screenX[i], s.screenY[i], r);
        gfx::setColour(static_cast<uint8_t>(s.colour[i]));
        gfx::circle(sx[i], sy[i], r);
    }
    for (int16_t i = 1; i <= n; ++i) {
        s.screenX[i] = sx[i];
        s.screenY[i] = sy[i];
    }
}

}  // namespace gasbox

#include "view/particle_view.h"

#include <algorithm>

#include "platform/machine/graphics.h"

namespace gasbox {

ParticleView::ParticleView() {
    for (int16_t i = 1; i <= MAX_PARTICLES; ++i)
        colour[i] = static_cast<int16_t>(((i + 7) % 15) + 1);
}

void drawParticles(ParticleView& view, const Gas& gas, ChartScale scale, uint8_t eraseColour) {
    const int16_t n = activeDiskCount(gas.n);

    if (view.drawnFlag == 0) {
        // The box starts at x = 0, so the pixel x of world x = R is the radius in pixels.
        view.pixelRadius = std::max<int16_t>(0, truncClamped(scale.kx * gas.radius + scale.bx));
        view.drawnFlag = 1;
    }

    // Positions that cannot be pixels (a disk flown off to nowhere) land far off the window.
    DiskInts sx, sy;
    for (int16_t i = 1; i <= n; ++i) {
        sx[i] = truncClamped(scale.kx * gas.disks.posX[i] + scale.bx);
        sy[i] = truncClamped(scale.ky * gas.disks.posY[i] + scale.by);
    }
    const auto r = static_cast<uint16_t>(view.pixelRadius);
    for (int16_t i = 1; i <= n; ++i) {
        gfx::setColour(eraseColour);
        gfx::circle(view.screenX[i], view.screenY[i], r);
        gfx::setColour(static_cast<uint8_t>(view.colour[i]));
        gfx::circle(sx[i], sy[i], r);
    }
    for (int16_t i = 1; i <= n; ++i) {
        view.screenX[i] = sx[i];
        view.screenY[i] = sy[i];
    }
}

}  // namespace gasbox

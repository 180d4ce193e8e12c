#include "sim/sim_state.h"

namespace gasbox {

SimState sim;

int16_t activeDiskCount(int16_t n) {
    // The arrays hold MAX_PARTICLES disks: a larger count runs that many, a count below 1 none.
    if (n < 0) return 0;
    if (n > MAX_PARTICLES) return MAX_PARTICLES;
    return n;
}

void initSimulation() {
    sim = SimState{};
    for (int16_t i = 1; i <= MAX_PARTICLES; ++i) {
        sim.mass[i] = 1.0;
        sim.colour[i] = static_cast<int16_t>(((i + 7) % 15) + 1);
    }
    sim.clickEnabled = false;
    sim.radius = 20.0;
    sim.gravity = 1.0;
    sim.boxXMin = 0.0;
    sim.boxXMax = 256.0;
    sim.boxYMin = 0.0;
    sim.boxYMax = 256.0;
    sim.flightPosX = &sim.posX;
    sim.flightPosY = &sim.posY;
    sim.flightVelX = &sim.velX;
    sim.flightVelY = &sim.velY;
}

void placeParticles() {
    const double r = sim.radius;
    const int16_t n = activeDiskCount(sim.particleCount);
    for (int16_t i = 1; i <= n; ++i) {
        const int column = (i % 5) + 1;
        const int row = (i / 5) + 1;
        sim.posX[i] = (2 * r + 1) * column - r;
        sim.posY[i] = (2 * r + 1) * row - r;
        sim.velX[i] = i;
        sim.velY[i] = 0.5 * i;
    }
}

}  // namespace gasbox
